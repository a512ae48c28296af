#include "features/first_communions/presentation/widgets/first_communion_preview_dialog.h"

#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"

#include <QPointer>

using first_communions::FirstCommunion;

namespace {

QString day(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }
QString dayOrDash(const std::optional<db::DateTime> &dt) { return dt ? day(*dt) : QStringLiteral("—"); }
QString textOf(const std::optional<QString> &v) { return v.value_or(QString()); }

const QColor badgeBlue{0x1E, 0x88, 0xE5};
const QColor badgeGreen{0x10, 0xB9, 0x81};
const QColor badgeOrange{0xF5, 0x9E, 0x0B};

} // namespace

QString FirstCommunionPreviewDialog::title(const FirstCommunion &c)
{
    const QString name = c.fullName();
    return name.isEmpty() ? QStringLiteral("Akt I Komunii Świętej") : name;
}

QString FirstCommunionPreviewDialog::schoolBadge(const FirstCommunion &c)
{
    if (textOf(c.schoolName).trimmed().isEmpty())
        return {};
    QString badge = *c.schoolName;
    if (c.className)
        badge += QStringLiteral(" (kl. ") + *c.className + QLatin1Char(')');
    return badge;
}

QString FirstCommunionPreviewDialog::schoolField(const FirstCommunion &c)
{
    if (!c.schoolName)
        return QStringLiteral("—");
    QString field = *c.schoolName;
    if (c.className)
        field += QStringLiteral(", kl. ") + *c.className;
    return field;
}

RecordPreviewModal *FirstCommunionPreviewDialog::build(const FirstCommunion &c, std::function<void()> onEdit,
                                                      std::function<void()> onPrint)
{
    const QString communion = day(c.communionDate);
    QList<QWidget *> badges{
        new RecordBadgePill(QStringLiteral("Zaświadczenie nr: ") + c.certificateNumber, QStringLiteral("receipt"), badgeBlue),
        new RecordBadgePill(QStringLiteral("I Komunia: ") + communion, QStringLiteral("calendar_month"), record_preview::navy)};
    if (const QString school = schoolBadge(c); !school.isEmpty())
        badges << new RecordBadgePill(school, QStringLiteral("school"), record_preview::gold);
    badges << (c.isSynced ? new RecordBadgePill(QStringLiteral("Zsynchronizowano"), QStringLiteral("cloud_done"), badgeGreen)
                          : new RecordBadgePill(QStringLiteral("Lokalny"), QStringLiteral("cloud_queue"), badgeOrange));

    auto field = [](const QString &label, const QString &value, const QString &icon, bool copyable = false,
                    bool emphasized = false) -> QWidget * {
        return new RecordPreviewField(label, value.trimmed().isEmpty() ? QStringLiteral("—") : value, icon, copyable,
                                      emphasized);
    };
    const QColor accent = record_preview::navy;
    QList<QWidget *> sections{
        new RecordPreviewSection(
            QStringLiteral("Dane dziecka"), QStringLiteral("child_care"), accent,
            {field(QStringLiteral("Imię i nazwisko"), title(c), QStringLiteral("badge"), true, true),
             field(QStringLiteral("Data I Komunii Świętej"), communion, QStringLiteral("calendar_month")),
             field(QStringLiteral("Miejsce uroczystości"), textOf(c.placeOfCommunion), QStringLiteral("church")),
             field(QStringLiteral("Data urodzenia"), dayOrDash(c.birthDate), QStringLiteral("calendar_today")),
             field(QStringLiteral("Miejsce urodzenia"), textOf(c.birthPlace), QStringLiteral("location_on")),
             field(QStringLiteral("Szkoła i klasa"), schoolField(c), QStringLiteral("school")),
             field(QStringLiteral("Szafarz / Celebrans"), textOf(c.celebrantName), QStringLiteral("person"))},
            2),
        new RecordPreviewSection(QStringLiteral("Rodzice dziecka"), QStringLiteral("family_restroom"), accent,
                                 {field(QStringLiteral("Ojciec"), textOf(c.fatherName), QStringLiteral("person"), true),
                                  field(QStringLiteral("Matka"), textOf(c.motherName), QStringLiteral("person_outline"), true),
                                  field(QStringLiteral("Nazwisko panieńskie matki"), textOf(c.motherMaidenName),
                                        QStringLiteral("person_outline"))},
                                 2),
        new RecordPreviewSection(QStringLiteral("Weryfikacja Chrztu Świętego"), QStringLiteral("water_drop"), accent,
                                 {field(QStringLiteral("Data Chrztu"), dayOrDash(c.baptismDate), QStringLiteral("calendar_today")),
                                  field(QStringLiteral("Parafia Chrztu"), textOf(c.baptismParish), QStringLiteral("church"), true),
                                  field(QStringLiteral("Numer aktu chrztu"), textOf(c.baptismActNumber), QStringLiteral("receipt"))},
                                 2),
        new RecordPreviewSection(QStringLiteral("Rejestracja w księdze metrykalnej"), QStringLiteral("menu_book"), accent,
                                 {field(QStringLiteral("Numer księgi"), textOf(c.bookNumber), QStringLiteral("menu_book")),
                                  field(QStringLiteral("Strona w księdze"), textOf(c.pageNumber), QStringLiteral("description")),
                                  field(QStringLiteral("Pozycja / Nr wpisu"), textOf(c.entryNumberInBook),
                                        QStringLiteral("format_list_numbered"))},
                                 2)};
    if (!textOf(c.notes).trimmed().isEmpty())
        sections << new RecordPreviewSection(
            QStringLiteral("Uwagi i adnotacje"), QStringLiteral("edit"), accent,
            {new RecordPreviewNotes(c.notes, QStringLiteral("Adnotacje metrykalne i uwagi"), QStringLiteral("short_text"))}, 1);

    RecordPreviewModal::Options o;
    o.title = title(c);
    o.subtitle = QStringLiteral("Zaświadczenie I Komunii Świętej nr ") + c.certificateNumber + QStringLiteral(" • Data: ") +
                 communion;
    o.leading = new IhsIcon(24, record_preview::gold);
    o.accentColor = record_preview::gold;
    o.badges = badges;
    o.sections = sections;
    o.onEdit = std::move(onEdit);
    o.editLabel = QStringLiteral("Edytuj wpis");
    o.onPrint = std::move(onPrint);
    o.printLabel = QStringLiteral("Pamiątka / Zaświadczenie");
    return new RecordPreviewModal(o);
}

QFuture<void> FirstCommunionPreviewDialog::open(QWidget *context, const FirstCommunion &record, std::function<void()> onEdit,
                                                std::function<void()> onPrint)
{
    auto card = std::make_shared<QPointer<RecordPreviewModal>>();
    RecordPreviewModal *modal = build(
        record,
        [card, onEdit] {
            if (*card)
                (*card)->closeDialog();
            if (onEdit)
                onEdit();
        },
        std::move(onPrint));
    *card = modal;
    return showPremiumDialog<bool>(context, modal).then([](std::optional<bool>) {});
}
