#include "features/printouts/presentation/services/family_card_generator.h"

#include "core/providers/current_parish_provider.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/register_document_blocks.h"

#include <QDateTime>

namespace {

QString day(const QVariant &value)
{
    const QDateTime dt = value.toDateTime();
    return dt.isValid() ? dt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—");
}

QString person(const QVariantMap &m)
{
    const QString name = (m.value(QStringLiteral("firstName")).toString() + QLatin1Char(' ') +
                          m.value(QStringLiteral("lastName")).toString())
                             .trimmed();
    return name.isEmpty() ? QStringLiteral("—") : name;
}

QColor styleColour(const PdfStyle &style)
{
    const QColor c(style.primaryColor);
    return c.isValid() ? c : QColor(0x10, 0x2C, 0x57);
}

// A table of people: name, birth date and the function in the household.
pdf::NodePtr peopleTable(const certificate_skeleton::Context &c, const QColor &accent, const QString &firstHeader,
                         const QList<std::pair<QString, QVariantMap>> &people)
{
    using namespace pdf;
    const TextStyle head{c.bold, 9, QColor(Qt::white)};
    const TextStyle body{c.regular, 9.5};
    Table t;
    t.columns = {TableColumn::fixedWidth(70), TableColumn::flexWidth(3), TableColumn::flexWidth(1.4), TableColumn::flexWidth(2)};
    t.header = TableRow{{cell(firstHeader, head), cell(QStringLiteral("Imię i nazwisko"), head),
                         cell(QStringLiteral("Data urodzenia"), head), cell(QStringLiteral("Funkcja"), head)},
                        accent};
    for (const auto &[role, m] : people)
        t.rows.append(TableRow{{cell(role, body), cell(person(m), body), cell(day(m.value(QStringLiteral("dateOfBirth"))), body),
                                cell(m.value(QStringLiteral("function")).toString(), body)},
                               {}});
    if (people.isEmpty())
        t.rows.append(TableRow{{cell(QStringLiteral("—"), body), cell(QString(), body), cell(QString(), body), cell(QString(), body)}, {}});
    return table(t);
}

pdf::NodePtr sectionTitle(const certificate_skeleton::Context &c, const QString &text, const QColor &accent)
{
    return pdf::text(text.toUpper(), pdf::TextStyle{c.bold, 10, accent, 0.6});
}

pdf::Document familyCard(const certificate_skeleton::Context &c, const QVariantMap &data, const QColor &accent)
{
    using namespace pdf;
    using namespace certificate_skeleton;
    const QVariantList couples = data.value(QStringLiteral("couples")).toList();
    const QVariantMap couple = couples.isEmpty() ? QVariantMap() : couples.first().toMap();
    QList<std::pair<QString, QVariantMap>> heads;
    if (!couple.value(QStringLiteral("husband")).isNull())
        heads.append({QStringLiteral("Mąż"), couple.value(QStringLiteral("husband")).toMap()});
    if (!couple.value(QStringLiteral("wife")).isNull())
        heads.append({QStringLiteral("Żona"), couple.value(QStringLiteral("wife")).toMap()});
    QList<std::pair<QString, QVariantMap>> children;
    int n = 0;
    for (const QVariant &child : couple.value(QStringLiteral("children")).toList())
        children.append({QString::number(++n) + QLatin1Char('.'), child.toMap()});
    QList<std::pair<QString, QVariantMap>> others;
    n = 0;
    for (const QVariant &other : data.value(QStringLiteral("otherResidents")).toList())
        others.append({QString::number(++n) + QLatin1Char('.'), other.toMap()});

    const QVariant wedding = couple.value(QStringLiteral("weddingDate"));
    QList<NodePtr> rows{
        gap(16),
        fieldRow({{field(c, QStringLiteral("Nazwisko rodziny"), QStringLiteral("Family Name"),
                         register_document_blocks::orEmDash(data.value(QStringLiteral("surname")).toString())),
                   3},
                  {field(c, QStringLiteral("Data wizyty"), QStringLiteral("Visit Date"),
                         day(data.value(QStringLiteral("visitDate")))),
                   2}},
                 14),
        gap(10),
        fieldRow({{field(c, QStringLiteral("Adres"), QStringLiteral("Address"),
                         register_document_blocks::orEmDash(data.value(QStringLiteral("address")).toString()), 2),
                   3},
                  {field(c, QStringLiteral("Telefon"), QStringLiteral("Phone"),
                         register_document_blocks::orEmDash(data.value(QStringLiteral("phone")).toString())),
                   2}},
                 14),
        gap(16),
        sectionTitle(c, QStringLiteral("Małżonkowie"), accent),
        gap(6),
        peopleTable(c, accent, QStringLiteral("Rola"), heads),
        gap(4),
        text(QStringLiteral("Data ślubu: ") + (wedding.isNull() ? QStringLiteral("—") : day(wedding)), TextStyle{c.regular, 9.5}),
        gap(14),
        sectionTitle(c, QStringLiteral("Dzieci"), accent),
        gap(6),
        peopleTable(c, accent, QStringLiteral("Lp."), children),
        gap(14),
        sectionTitle(c, QStringLiteral("Pozostali domownicy"), accent),
        gap(6),
        peopleTable(c, accent, QStringLiteral("Lp."), others),
        gap(14),
        field(c, QStringLiteral("Notatki"), QStringLiteral("Notes"),
              register_document_blocks::orEmDash(data.value(QStringLiteral("notes")).toString()), 4),
    };
    NodePtr content = mainColumn(c, header(c, QStringLiteral("Charta Familiae"), QStringLiteral("KARTA RODZINY")),
                                 {column(rows, CrossAlign::stretch)}, QStringLiteral("Podpis duszpasterza"), 10, false);
    return singlePage(c, PageSetup{}, content);
}

} // namespace

QFuture<QByteArray> FamilyCardGenerator::generate(const QVariantMap &data, const PdfStyle &style,
                                                  const ParishConfiguration &configuration)
{
    const QColor accent = styleColour(style);
    return certificate_skeleton::generate(configuration, QStringLiteral("pl"), [data, accent](const certificate_skeleton::Context &c) {
        return familyCard(c, data, accent);
    });
}

QFuture<QByteArray> FamilyCardGenerator::generateFamilyCard(const QVariantMap &data, const PdfStyle &style)
{
    const auto &parish = currentParishProvider(m_container).state();
    if (!parish)
        return QtFuture::makeExceptionalFuture<QByteArray>(
            std::make_exception_ptr(std::runtime_error("Brak skonfigurowanej parafii do wydruku karty rodziny.")));
    return generate(data, style, *parish);
}
