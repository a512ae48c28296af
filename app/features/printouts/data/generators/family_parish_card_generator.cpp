/*
 * Turns a family's loose QVariantMap into its parish card as PDF. generate calls document, which
 * adds one fixed page per entry of "couples", and each page's builder runs buildPage to stack the
 * header, family line, spouse blocks, tables, notes and footer. Fonts, colour and map travel down
 * as arguments, so nothing is kept between calls. Entries of the map may be missing or null: the
 * text, name and date helpers turn those into empty text, while the frames and lines around them
 * are still drawn.
 */
#include "features/printouts/data/generators/family_parish_card_generator.h"

#include "features/printouts/domain/printout_value_rules.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"

#include <QDateTime>

using namespace pdf;

namespace {

const QColor headerFill(0xE0, 0xE0, 0xE0);
const QColor footerGrey(0x75, 0x75, 0x75);

// Typed dates are taken before the value is read as text, so only text goes through parsing. A
// missing, null or blank value gives nullopt, which yearOf and fmtDate turn into empty text.
std::optional<QDateTime> dateValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // A bare day becomes its start in local time, so the later toLocalTime in fmtDate leaves the
    // day unchanged.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Year-month-day, optionally with a time; the date part alone decides when no time parses.
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        // "2024-05-01 noon" has no readable time, but its first ten characters are a date and a
        // space follows, so it gives 1 May 2024; "2024-05-0199" is refused because a digit
        // follows. text[10] is read only in longer text: shorter text yields no valid date, and
        // the size test comes first.
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid() && (text.size() == 10 || text[10] == QLatin1Char('T') || text[10] == QLatin1Char(' ')))
            dt = d.startOfDay();
    }
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

// A key that is not in a map gives an invalid QVariant, which also counts as null, so callers look
// keys up without checking for them.
QString textOf(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

struct Fonts {
    PdfFont regular, bold;
    TextStyle body() const { return TextStyle{regular, 9.5, Qt::black}; }
    TextStyle head() const { return TextStyle{bold, 9.5, Qt::black}; }
};

TableCell bodyCell(const Fonts &f, const QString &text, bool centred = false)
{
    return cell(text, f.body(), centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
}

TableRow headerRow(const Fonts &f, const QStringList &titles)
{
    TableRow r;
    for (const QString &t : titles)
        r.cells << cell(t, f.head(), Qt::AlignCenter);
    r.fill = headerFill;
    return r;
}

Table cardTable(QList<TableColumn> columns)
{
    Table t;
    t.columns = std::move(columns);
    t.border = TableBorder::all;
    t.borderWidth = 1;
    t.borderColor = Qt::black;
    t.cellPadding = Insets::only(4, 3, 4, 3);
    return t;
}

// The text on a writing line: a 0.7 pt rule 2 pt below it.
NodePtr writingLine(const Fonts &f, const QString &text)
{
    return column({pdf::text(text, TextStyle{f.regular, 10, Qt::black}, TextOptions{TextAlign::left, 1, false}), gap(2),
                   rule(0.7, Qt::black)},
                  CrossAlign::stretch);
}

// A null person leaves name and year empty, yet both writing lines are drawn for filling in by
// hand. The spacer drives the captions apart, "imię" under the name line and "rok urdz." under the
// 70 pt year line.
NodePtr spouseBlock(const Fonts &f, const QString &label, const QVariant &person)
{
    const QVariantMap p = person.toMap();
    const QString name = FamilyParishCardGenerator::personName(person);
    const QString year = person.isNull() ? QString() : FamilyParishCardGenerator::yearOf(p.value(QStringLiteral("dateOfBirth")));
    BoxStyle labelBox;
    labelBox.borderWidth = 1;
    labelBox.borderColor = Qt::black;
    // Only the right edge is drawn, since the outer box already frames the other three sides.
    labelBox.sides = Side::right;
    labelBox.width = 48;
    labelBox.align = Qt::AlignCenter;
    const TextStyle small{f.regular, 8, Qt::black};
    NodePtr lines = column({row({expanded(writingLine(f, name)), gap(10), sized(70, std::nullopt, writingLine(f, year))},
                                CrossAlign::end),
                            row({pdf::text(QStringLiteral("imię"), small), spacer(), pdf::text(QStringLiteral("rok urdz."), small)})},
                           CrossAlign::stretch, MainAlign::spaceBetween);
    BoxStyle outer;
    outer.borderWidth = 1;
    outer.borderColor = Qt::black;
    outer.height = 46;
    return box(outer, row({box(labelBox, pdf::text(label, TextStyle{f.regular, 9, Qt::black})),
                           expanded(padding(Insets::all(6), lines))},
                          CrossAlign::stretch));
}

// Surname, address and phone come from the family and the wedding year from the couple, so in this
// table the pages of two couples differ only in that year.
NodePtr familyLine(const Fonts &f, const QVariantMap &family, const QVariantMap &couple)
{
    QVariant surname = family.value(QStringLiteral("surname"));
    if (surname.isNull() || !surname.isValid())
        surname = family.value(QStringLiteral("familyName"));
    Table t = cardTable({TableColumn::flexWidth(2.2), TableColumn::flexWidth(2.7), TableColumn::fixedWidth(92),
                         TableColumn::fixedWidth(52), TableColumn::fixedWidth(52), TableColumn::fixedWidth(52)});
    t.header = headerRow(f, {QStringLiteral("nazwisko"), QStringLiteral("adres"), QStringLiteral("telefon"),
                             QStringLiteral("ślub (rok)"), QStringLiteral("chrzest"), QStringLiteral("pogrzeb")});
    // The baptism and funeral cells get empty text whatever the map holds, leaving them for
    // handwriting.
    t.rows << TableRow{{bodyCell(f, textOf(surname)), bodyCell(f, textOf(family.value(QStringLiteral("address")))),
                        bodyCell(f, textOf(family.value(QStringLiteral("phone")))),
                        bodyCell(f, FamilyParishCardGenerator::yearOf(couple.value(QStringLiteral("weddingDate"))), true),
                        bodyCell(f, QString()), bodyCell(f, QString())},
                       {}};
    BoxStyle frame;
    frame.borderWidth = 1;
    frame.borderColor = Qt::black;
    return box(frame, table(t));
}

// Numbered people with their year of birth, always `lines` lines long.
NodePtr peopleTable(const Fonts &f, const QString &title, const QVariantList &people, int lines, bool sacramentColumns)
{
    QList<TableColumn> columns{TableColumn::fixedWidth(26), TableColumn::flexWidth(1), TableColumn::fixedWidth(55)};
    QStringList titles{QStringLiteral("Lp"), title, QStringLiteral("Rok urdz.")};
    // Widths and titles grow together here, and the loop below adds two cells under the same flag.
    // All three must change together, as only position ties a cell to its title.
    if (sacramentColumns) {
        columns << TableColumn::fixedWidth(48) << TableColumn::fixedWidth(55);
        titles << QStringLiteral("chrztu") << QStringLiteral("I Komunii");
    }
    Table t = cardTable(columns);
    t.header = headerRow(f, titles);
    for (int i = 0; i < lines; ++i) {
        // With two children and six lines, rows 1 and 2 carry a person and rows 3 to 6 just their
        // number, because an invalid QVariant gives an empty name and year. Entries past the last
        // line are not drawn.
        const QVariant person = i < people.size() ? people[i] : QVariant();
        const QVariantMap p = person.toMap();
        TableRow r{{bodyCell(f, QString::number(i + 1), true), bodyCell(f, FamilyParishCardGenerator::personName(person)),
                    bodyCell(f, person.isNull() ? QString() : FamilyParishCardGenerator::yearOf(p.value(QStringLiteral("dateOfBirth"))),
                             true)},
                   {}};
        // The baptism the parish's register holds is marked, as the card on the screen shows it;
        // the first communion stays for handwriting.
        if (sacramentColumns)
            r.cells << bodyCell(f, p.value(QStringLiteral("baptized")).toBool() ? QStringLiteral("✓") : QString(), true)
                    << bodyCell(f, QString());
        t.rows << r;
    }
    return table(t);
}

// The box has a fixed height and the notes expand between the title and the visit date, so the
// date stays at the bottom however short the notes are.
NodePtr notesBox(const Fonts &f, const QVariantMap &family)
{
    BoxStyle s;
    s.borderWidth = 1;
    s.borderColor = Qt::black;
    s.height = 240;
    s.padding = Insets::all(6);
    const TextStyle body{f.regular, 9.5, Qt::black};
    // This first span exists even without notes, so notes.first() below always has an element to
    // read.
    QList<Span> notes{{textOf(family.value(QStringLiteral("notes"))).trimmed(), body}};
    // The last pastoral visit's note, as the card on the screen shows it.
    const QString year = textOf(family.value(QStringLiteral("visitYear")));
    const QString visit = textOf(family.value(QStringLiteral("visitNotes"))).trimmed();
    // Notes "Schody", year "2024" and visit note "Obecni" give "Schody", a line break and "Kolęda
    // 2024: Obecni", the head in bold. The break is added only after existing notes and the colon
    // only before a visit note, so a year alone reads "Kolęda 2024".
    if (!year.isEmpty() || !visit.isEmpty()) {
        if (!notes.first().text.isEmpty())
            notes.first().text += QStringLiteral("\n");
        const QString head = year.isEmpty() ? QStringLiteral("Kolęda") : QStringLiteral("Kolęda ") + year;
        notes << Span{head + (visit.isEmpty() ? QString() : QStringLiteral(": ")), TextStyle{f.bold, 9.5, Qt::black}}
              << Span{visit, body};
    }
    return box(s, column({pdf::text(QStringLiteral("ADNOTACJE"), TextStyle{f.bold, 10, Qt::black}), gap(6),
                          expanded(pdf::richText(notes)), gap(6),
                          pdf::text(QStringLiteral("Data wizyty: ") + FamilyParishCardGenerator::fmtDate(family.value(QStringLiteral("visitDate"))),
                                    body)},
                         CrossAlign::stretch));
}

// The parish of the map's "parish" entry; none without a name.
std::optional<ParishConfiguration> parishOf(const QVariantMap &family)
{
    const QVariantMap p = family.value(QStringLiteral("parish")).toMap();
    // Blank text counts as absent, so an optional field is either unset or holds something to
    // print. Capturing p by reference works because the lambda is used only within this function.
    const auto optionalText = [&p](const char *key) -> std::optional<QString> {
        const QString v = textOf(p.value(QLatin1String(key))).trimmed();
        return v.isEmpty() ? std::nullopt : std::optional<QString>(v);
    };
    ParishConfiguration c;
    c.name = textOf(p.value(QStringLiteral("name"))).trimmed();
    if (c.name.isEmpty())
        return std::nullopt;
    c.addressStreet = optionalText("street");
    c.addressPostalCode = optionalText("postalCode");
    c.addressCity = optionalText("city");
    c.phoneNumber = optionalText("phone");
    c.email = optionalText("email");
    c.website = optionalText("website");
    return c;
}

// The product line and the page's number, as the other documents end their pages.
NodePtr pageFooter(const Fonts &f, const PageInfo &page)
{
    const TextStyle small{f.regular, 7, footerGrey, 0.3};
    return row({expanded(pdf::text(PrintoutFooterStyles::productLine(), small, TextOptions{TextAlign::center})),
                pdf::text(QStringLiteral("Strona %1 z %2").arg(page.number).arg(page.count), small)},
               CrossAlign::end);
}

// The couple supplies the wedding year, spouses and children; family and others are the same for
// each couple, so address, notes and other residents repeat on each page.
NodePtr buildPage(const Fonts &f, const QVariantMap &couple, const QVariantMap &family, const QVariantList &others,
                  const QColor &colour, const PageInfo &page)
{
    QList<NodePtr> head;
    // The parish header of the other documents: whose card file this page is.
    if (const auto parish = parishOf(family))
        head << PrintoutHeaderStyles::buildParishLines(f.bold, f.regular, *parish) << gap(6) << rule(0.8, colour) << gap(8);
    // The children's table and the notes split the width 3 to 2 and align at the top, so neither
    // is stretched to the other's height. The last spacer takes the height left over and so holds
    // the footer at the bottom.
    return column(head + QList<NodePtr>{center(pdf::text(QStringLiteral("KARTOTEKA PARAFIALNA"), TextStyle{f.bold, 14, colour})), gap(10),
                   familyLine(f, family, couple), gap(6),
                   spouseBlock(f, QStringLiteral("żona"), couple.value(QStringLiteral("wife"))),
                   spouseBlock(f, QStringLiteral("mąż"), couple.value(QStringLiteral("husband"))), gap(10),
                   row({expanded(peopleTable(f, QStringLiteral("Dzieci (imiona)"), couple.value(QStringLiteral("children")).toList(), 6, true), 3),
                        gap(10), expanded(notesBox(f, family), 2)},
                       CrossAlign::start),
                   gap(10), peopleTable(f, QStringLiteral("Inni mieszkańcy"), others, 2, false), gap(8), spacer(),
                   pageFooter(f, page)},
                  CrossAlign::stretch);
}

} // namespace

// Trimming the parts and then the joined text means that a lone last name gives "Lis" without a
// leading space, and a map with neither name gives empty text.
QString FamilyParishCardGenerator::personName(const QVariant &person)
{
    if (person.isNull() || !person.isValid())
        return {};
    const QVariantMap p = person.toMap();
    return (textOf(p.value(QStringLiteral("firstName"))).trimmed() + QLatin1Char(' ')
            + textOf(p.value(QStringLiteral("lastName"))).trimmed())
        .trimmed();
}

// "1975-03-02" gives "1975", but the text "1975" alone gives nothing, as dateValue needs a whole
// date.
QString FamilyParishCardGenerator::yearOf(const QVariant &value)
{
    const auto dt = dateValue(value);
    return dt ? QString::number(dt->date().year()) : QString();
}

// Local time is applied before the day is taken: 2024-05-01T22:30Z prints as 02.05.2024 where the
// clock is two hours ahead of UTC.
QString FamilyParishCardGenerator::fmtDate(const QVariant &value)
{
    const auto dt = dateValue(value);
    return dt ? printout_rules::formatDate(dt->toLocalTime().date()) : QString();
}

Document FamilyParishCardGenerator::document(const QVariantMap &family, const PdfStyle &style, const PdfFont &regular,
                                            const PdfFont &bold)
{
    const QColor colour = printout_rules::hexToColor(style.primaryColor);
    QVariantList couples = family.value(QStringLiteral("couples")).toList();
    const QVariantList others = family.value(QStringLiteral("otherResidents")).toList();
    // An empty couple still makes a page, so a family without couples gets a card with blank
    // spouse and children lines.
    if (couples.isEmpty())
        couples << QVariantMap();
    const Fonts f{regular, bold};
    const Insets margins = Insets::only(style.marginLeft, style.marginTop, style.marginRight, style.marginBottom);
    Document doc;
    // The builders capture copies because the returned Document holds them after the locals here
    // are gone, and perhaps the caller's map too. Qt's containers share their data implicitly, so
    // the copies cost little.
    for (const QVariant &couple : couples)
        doc.addPage(FixedPage{PageFormat::a4(), margins, [f, couple = couple.toMap(), family, others, colour](const PageInfo &page) {
                                  return buildPage(f, couple, family, others, colour, page);
                              }});
    return doc;
}

QByteArray FamilyParishCardGenerator::generate(const QVariantMap &family, const PdfStyle &style, const PdfFont &regular,
                                               const PdfFont &bold)
{
    return document(family, style, regular, bold).toPdf();
}
