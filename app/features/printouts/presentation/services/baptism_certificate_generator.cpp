/*
 * Builds the printouts around a baptism: certificate, office card, Ad Sacra extract, godparent and
 * preparation cards, and the consent for baptism in another parish. Each generate() hands
 * certificate_skeleton::generate a lambda holding its own copy of the record; given a Context, the
 * lambda builds the Document. The helpers form layers: a labelled value box, a card or list of
 * rows, then mainColumn with header and signature. Single documents end in singlePage, while the
 * paired cards are framed in twoCards and added to the page directly. Wording that depends on the
 * document language goes through Context::pick, Polish first and Latin second.
 */
#include "features/printouts/presentation/services/baptism_certificate_generator.h"

#include "core/domain/parish_place.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/register_document_blocks.h"

using namespace pdf;
using namespace certificate_skeleton;
using baptisms::Baptism;

namespace {

const QColor ink(0x1E, 0x29, 0x3B);
const QColor grey(0x75, 0x75, 0x75);
// Stands for a missing value wherever orDash is used. The maiden name and the Ad Sacra fields use
// a plain hyphen instead.
const QString emDash = QStringLiteral("—");

// Dates and hours are printed in the computer's time zone, which can move the day: 23:30 UTC on 4
// May is 01:30 on 5 May in Warsaw. Date, hour and register year should all be taken from this
// converted value, or they could disagree.
QDateTime local(const db::DateTime &dt) { return dt.toQDateTime().toLocalTime(); }

// Trimming removes the space left over when one part is empty, so "Anna" and "" give "Anna", and
// two empty parts give an empty string that orDash can recognise.
QString joined(const QString &a, const QString &b) { return (a + QLatin1Char(' ') + b).trimmed(); }
// Text made of blanks counts as missing, and other text loses its outer blanks.
QString orDash(const QString &v) { return v.trimmed().isEmpty() ? emDash : v.trimmed(); }

// The place of birth the office entered (never the church, see birthPlaceOf) and the date.
QString birthLine(const Context &c, const Baptism &b, bool dateFirst)
{
    const QString place = birthPlaceOf(b.birthPlace, c.configuration);
    // The date is optional and must be checked before it is dereferenced below. With neither date
    // nor place the result is an empty string, and the field that shows it decides what to print.
    if (!b.birthDate)
        return place;
    const QString date = dateText(local(*b.birthDate));
    if (place.isEmpty())
        return date;
    // Both parts are present here, so the comma never stands alone. The flag lets the order follow
    // the label: place first on the certificate, date first in the Ad Sacra extract.
    return dateFirst ? date + QStringLiteral(", ") + place : place + QStringLiteral(", ") + date;
}

// The label row of the compact fields: label at the left, sub-label at the right edge.
NodePtr labelRow(const Context &c, const QString &label, const QString &subLabel, qreal labelSize)
{
    TextStyle sub = printoutStyle(c.regular, 6.5, grey);
    sub.italic = true;
    // The label takes the remaining width and may wrap, while the sub-label stays on one line at
    // its natural width. Aligning to the end keeps the sub-label at the bottom when the label
    // needs two lines.
    return row({expanded(text(label, printoutStyle(c.bold, labelSize, ink))), gap(4),
                text(subLabel, sub, {.wrap = false})},
               CrossAlign::end);
}

// Passing minHeight lets the box grow with its content, and passing height fixes it. officeField
// uses the first, adSacraField the second and cardField neither, so its box follows the text.
NodePtr valueBox(qreal radius, const Insets &padding, NodePtr content, std::optional<qreal> minHeight = std::nullopt,
                 std::optional<qreal> height = std::nullopt)
{
    BoxStyle s;
    s.borderWidth = 0.5;
    s.borderColor = QColor(0xBD, 0xBD, 0xBD);
    s.radius = radius;
    s.padding = padding;
    s.minHeight = minHeight;
    s.height = height;
    return box(s, std::move(content));
}

// ---- certificate ----

NodePtr certificateContent(const Context &c, const Baptism &b, bool includeNotes)
{
    // The maiden name is optional and is dereferenced only when present; without one the field
    // shows "-".
    const QString maiden = b.mother.maidenName ? *b.mother.maidenName : QStringLiteral("-");
    // The labels here are Polish with English sub-labels and do not go through pick, so this list
    // stays the same whatever the document language. The confirmation field is given an empty
    // value, as nothing in it is taken from the record.
    QList<NodePtr> rows{
        gap(20),
        field(c, QStringLiteral("Imię (imiona) i nazwisko Ochrzczonego"), QStringLiteral("Name and Surname of the Baptized"),
              b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName),
        gap(14),
        fieldRow({{field(c, QStringLiteral("Imię ojca"), QStringLiteral("Father's Name"), b.father.firstName), 3},
                  {field(c, QStringLiteral("Wyznanie ojca"), QStringLiteral("Father's Religion"), b.father.religion), 2}},
                 14),
        gap(14),
        row({expanded(field(c, QStringLiteral("Imię matki"), QStringLiteral("Mother's Name"), b.mother.firstName), 2), gap(10),
             expanded(field(c, QStringLiteral("z domu"), QStringLiteral("Maiden Name"), maiden), 2), gap(10),
             expanded(field(c, QStringLiteral("Wyznanie"), QStringLiteral("Religion"), b.mother.religion), 1)}),
        gap(14),
        field(c, QStringLiteral("Miejsce i data urodzenia"), QStringLiteral("Place and Date of Birth"), birthLine(c, b, false)),
        gap(14),
        field(c, QStringLiteral("Miejsce chrztu, data"), QStringLiteral("Place of Baptism, Date"),
              c.configuration.name + QStringLiteral(", ") + dateText(local(b.baptismDate))),
        gap(14),
        field(c, QStringLiteral("Miejsce Bierzmowania, data"), QStringLiteral("Place of Confirmation, Date"), QString()),
    };
    // The notes come last, together with their gap, so leaving them out does not change the
    // position of the fields above.
    if (includeNotes)
        rows << gap(14) << register_document_blocks::notesField(c, b.notes);
    return column(rows, CrossAlign::stretch);
}

// ---- office card and Ad Sacra ----

struct Label {
    // A pair of texts for each language: pl with plSub in a Polish document, la with laSub in a
    // Latin one. Usually the two swap places, as in "Godzina" with "Hora" and the reverse. Labels
    // are filled by position and all four are strings, so a wrong order compiles and shows up only
    // in print.
    QString pl, plSub, la, laSub;
};

// The card is one A5 page: a value keeps to its lines (cut with "…"), so nothing runs off it.
NodePtr officeField(const Context &c, const Label &l, const QString &value, qreal minHeight = 20, int maxLines = 2)
{
    // A missing value becomes an em dash here, so callers pass the record's text as it is. The box
    // starts at minHeight and grows up to maxLines; the notes ask for 28 and four lines in place
    // of the usual 20 and two.
    return column({labelRow(c, c.pick(l.pl, l.la), c.pick(l.plSub, l.laSub), 8.5), gap(2),
                   valueBox(3, Insets::only(6, 3, 6, 3),
                            text(orDash(value), printoutStyle(c.regular, 9, QColor(0x21, 0x21, 0x21)), {.maxLines = maxLines}),
                            minHeight)},
                  CrossAlign::stretch);
}

// Unlike officeField, the box has a fixed height and its text does not wrap, so a long name cannot
// push the rows below it down the low landscape page.
NodePtr adSacraField(const Context &c, const Label &l, const QString &value, qreal height)
{
    // Blank input is replaced here, which also covers a birth line with neither place nor date.
    const QString shown = value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed();
    // The empty optional fills the minHeight slot so that the height lands in the last parameter;
    // with one argument fewer it would become a minimum and the box could grow.
    return column({labelRow(c, c.pick(l.pl, l.la), c.pick(l.plSub, l.laSub), 8.5), gap(2),
                   valueBox(3, Insets::only(6, 2.5, 6, 2.5),
                            text(shown, printoutStyle(c.regular, 8.5, QColor(0x21, 0x21, 0x21)), {.wrap = false}),
                            std::nullopt, height)},
                  CrossAlign::stretch);
}

const PageSetup officePage{PageFormat::a5(), Insets::all(12), 180, 0.06, false, Insets::only(16, 12, 16, 10)};
// The extract uses A5 turned on its side, which is why its fields stand in pairs and its rows are
// lower than those of the upright office card.
const PageSetup adSacraPage{PageFormat::a5().landscape(), Insets::all(12), 200, 0.06, false, Insets::only(16, 12, 16, 10)};

// ---- godparent and preparation cards ----

const PageSetup cardPage{PageFormat::a4(), Insets::only(14, 12, 14, 12), 0, 0, false, Insets::only(16, 10, 16, 8)};

// Prints the value exactly as given, so callers have to pass text through orDash where it may be
// missing. The single unwrapped line keeps the two cards of a page equally tall.
NodePtr cardField(const Context &c, const Label &l, const QString &value)
{
    return column({labelRow(c, c.pick(l.pl, l.la), c.pick(l.plSub, l.laSub), 8), gap(1.5),
                   valueBox(3, Insets::only(6, 2.5, 6, 2.5),
                            text(value, printoutStyle(c.regular, 8.5, QColor(0x21, 0x21, 0x21)), {.wrap = false}))},
                  CrossAlign::stretch);
}

// The small justified paragraph of the godparent and preparation cards. The consent form has a
// titled declaration box of its own from register_document_blocks.
NodePtr declaration(const Context &c, const QString &t)
{
    TextStyle s = printoutStyle(c.regular, 7.2, ink);
    s.lineHeight = 1.25;
    return noteBox(text(t, s, {.align = TextAlign::justify}), 0.5, 3, Insets::only(6, 4, 6, 4));
}

NodePtr scissorLine(const Context &c)
{
    // The scissors and 83 times " -" make a fixed string of 167 characters. It does not follow the
    // page width, so another page format, margin or font size calls for a new count.
    const QString line = QStringLiteral("✂") + QStringLiteral(" -").repeated(83);
    return sized(std::nullopt, 14,
                 row({text(line, printoutStyle(c.regular, 6.5, QColor(0x9E, 0x9E, 0x9E)), {.wrap = false, .shrinkFloor = 1})},
                     CrossAlign::center));
}

// A page of two cards with the cutting line between them.
NodePtr twoCards(const Context &c, NodePtr upper, NodePtr lower)
{
    // The cutting line takes its 14 first and the two expanded cards share the rest equally: of
    // 814 each would get 400. That puts the cut in the middle however long the texts are. The
    // frames are built here, one around each card, because these pages do not go through
    // singlePage.
    return column({expanded(PrintoutFrameStyles::buildCertificateFrame(upper, cardPage.framePadding)), scissorLine(c),
                   expanded(PrintoutFrameStyles::buildCertificateFrame(lower, cardPage.framePadding))},
                  CrossAlign::stretch);
}

// The flag chooses the title and the grammatical gender of the declaration; it is not derived from
// g. The caller has to pair it with the right person, or a godfather would be described in the
// feminine.
NodePtr godparentCard(const Context &c, const baptisms::Godparent &g, bool godmother)
{
    const QString declarationText =
        godmother ? c.pick(QStringLiteral("Wymieniona wyżej jest wierzącą i praktykującą katoliczką, ukończyła 16. rok życia i "
                                          "przyjęła Sakrament Bierzmowania; może pełnić funkcję matki chrzestnej zgodnie z "
                                          "wymogami Kodeksu Prawa Kanonicznego (kan. 874 § 1 KPK)."),
                           QStringLiteral("Supra dicta persona est fidelis catholica, vitam congruam ducit, decimum sextum "
                                          "aetatis annum explevit et Sacramento Confirmationis munita est; munus matrinae "
                                          "suscipere valet ad normam can. 874 § 1 CIC."))
                  : c.pick(QStringLiteral("Wymieniony wyżej jest wierzącym i praktykującym katolikiem, ukończył 16. rok życia i "
                                          "przyjął Sakrament Bierzmowania; może pełnić funkcję ojca chrzestnego zgodnie z "
                                          "wymogami Kodeksu Prawa Kanonicznego (kan. 874 § 1 KPK)."),
                           QStringLiteral("Supra dictus est fidelis catholicus, vitam congruam ducit, decimum sextum aetatis "
                                          "annum explevit et Sacramento Confirmationis munitus est; munus patrini suscipere "
                                          "valet ad normam can. 874 § 1 CIC."));
    // Both titles are passed in either language, Latin first, so no pick is needed. The number is
    // left empty, as this card attests the godparent and not the entry in the register.
    NodePtr head = godmother ? header(c, QStringLiteral("Testimonium Matrinae"), QStringLiteral("ŚWIADECTWO MATKI CHRZESTNEJ"),
                                      std::nullopt, 36)
                             : header(c, QStringLiteral("Testimonium Patrini"), QStringLiteral("ŚWIADECTWO OJCA CHRZESTNEGO"),
                                      std::nullopt, 36);
    // Nomen et cognomen appears twice on purpose of position: as the sub-label in Polish and as
    // the main label in Latin.
    const Label name{QStringLiteral("Imię i nazwisko"), QStringLiteral("Nomen et cognomen"), QStringLiteral("Nomen et cognomen"),
                     QStringLiteral("Imię i nazwisko")};
    const Label address{QStringLiteral("Adres zamieszkania"), QStringLiteral("Domicilium"), QStringLiteral("Domicilium"),
                        QStringLiteral("Adres zamieszkania")};
    // Name and address are replaced by a dash at this point because cardField does not do it, so a
    // godparent missing from the record still yields a complete card with dashes.
    return mainColumn(c, head,
                      {gap(6), cardField(c, name, orDash(joined(g.firstName, g.lastName))), gap(4),
                       cardField(c, address, orDash(g.address)), gap(5), declaration(c, declarationText)},
                      c.pick(QStringLiteral("Podpis duszpasterza"), QStringLiteral("Parochus")), 4);
}

// Takes plain names and not a person, so parents and godparents can share it. Both roles are
// needed in each language, since the badge shows the two together.
NodePtr preparationCard(const Context &c, const QString &firstName, const QString &lastName, const QString &latinRole,
                        const QString &polishRole, const QString &baptismDay)
{
    // The document's language leads and the other follows in brackets: the father's badge reads
    // "OJCIEC DZIECKA (PATER INFANTIS)" in Polish and the reverse in Latin. Roles are passed in
    // normal case and raised here.
    const QString badge = c.latin() ? latinRole.toUpper() + QStringLiteral(" (") + polishRole.toUpper() + QLatin1Char(')')
                                    : polishRole.toUpper() + QStringLiteral(" (") + latinRole.toUpper() + QLatin1Char(')');
    BoxStyle bar;
    bar.fill = ink;
    bar.radius = 3;
    bar.padding = Insets::only(8, 3, 8, 3);
    NodePtr badgeNode = box(bar, text(badge, printoutStyle(c.bold, 8.5, Qt::white, 0.5), {.align = TextAlign::center}));
    const Label name{QStringLiteral("Imię i nazwisko"), QStringLiteral("Nomen et cognomen"), QStringLiteral("Nomen et cognomen"),
                     QStringLiteral("Imię i nazwisko")};
    const Label date{QStringLiteral("Planowana data chrztu świętego"), QStringLiteral("Dies baptismi"),
                     QStringLiteral("Dies baptismi"), QStringLiteral("Data chrztu")};
    // One text serves all four people: the Polish speaks of a person and the Latin carries both
    // endings in "dictum(am)", so unlike godparentCard no gender flag is needed.
    const QString declarationText =
        c.pick(QStringLiteral("Zaświadcza się, że wyżej wymieniona osoba odbyła kanoniczną katechezę przedchrzcielną i jest "
                              "przygotowana do uczestnictwa w Sakramencie Chrztu Świętego."),
               QStringLiteral("Testamur supra dictum(am) catechesim praebaptismalem rite ac devote complevisse atque ad "
                              "celebrationem paratum(am) esse."));
    // The baptism day goes in without orDash, because the record's baptism date is not optional
    // and the caller has already formatted it.
    return mainColumn(c,
                      header(c, QStringLiteral("Testimonium Praeparationis ad Baptismum"),
                             QStringLiteral("PRZYGOTOWANIE DO CHRZTU ŚWIĘTEGO"), std::nullopt, 36),
                      {gap(5), badgeNode, gap(5), cardField(c, name, orDash(joined(firstName, lastName))), gap(4),
                       cardField(c, date, baptismDay), gap(5), declaration(c, declarationText)},
                      c.pick(QStringLiteral("Podpis katechety / duszpasterza"), QStringLiteral("Catecheta / Parochus")), 4,
                      false);
}

} // namespace

QFuture<QByteArray> BaptismCertificateGenerator::generate(const Baptism &baptism, const ParishConfiguration &configuration,
                                                          const QString &documentLanguage, bool includeNotes)
{
    // The record is captured by value because the document is delivered through a future and the
    // caller's reference may be gone by the time the lambda runs. The other generators below rely
    // on the same rule.
    return certificate_skeleton::generate(configuration, documentLanguage, [baptism, includeNotes](const Context &c) {
        NodePtr content = mainColumn(
            c, header(c, QStringLiteral("Testimonium Baptismatis"), QStringLiteral("ŚWIADECTWO CHRZTU ŚWIĘTEGO")),
            {certificateContent(c, baptism, includeNotes)}, std::nullopt, 14);
        // The certificate takes the default page setup; the office card, the extract and the
        // consent bring their own.
        return singlePage(c, PageSetup{}, content);
    });
}

QFuture<QByteArray> BaptismOfficeCardGenerator::generate(const Baptism &b, const ParishConfiguration &configuration,
                                                         const QString &documentLanguage)
{
    return certificate_skeleton::generate(configuration, documentLanguage, [b](const Context &c) {
        // Converted once, so the day and the hour shown side by side come from the same local time
        // and cannot fall on different dates.
        const QDateTime when = local(b.baptismDate);
        TextStyle request = printoutStyle(c.regular, 7.5, ink);
        request.lineHeight = 1.25;
        BoxStyle requestBox;
        requestBox.fill = QColor(0xF8, 0xFA, 0xFC);
        requestBox.borderColor = QColor(0xCB, 0xD5, 0xE1);
        requestBox.borderWidth = 0.6;
        requestBox.radius = 4;
        requestBox.padding = Insets::only(8, 6, 8, 6);
        // The request is addressed to the family and closes the card. It sits in its own coloured
        // box outside officeField, so it wraps freely without a line limit; a longer text takes
        // height from the single A5 page.
        const QString requestText = c.pick(
            QStringLiteral("Prosimy o przybycie do kościoła 15 min przed Mszą Świętą i przyniesienie białej szaty, świecy "
                           "oraz niniejszej karty."),
            QStringLiteral("Quaesumus ut ad ecclesiam 15 minutis ante Missam veniatis, vestem albam, cereum atque hanc "
                           "chartam afferentes."));
        // Values are passed raw, since officeField puts the dash for empty ones; missing notes
        // become an empty string for the same reason. Day and hour share a row in the proportion 3
        // to 2.
        QList<NodePtr> rows{
            gap(10),
            officeField(c, {QStringLiteral("Nr aktu chrztu"), QStringLiteral("Numerus actorum"), QStringLiteral("Numerus actorum"),
                            QStringLiteral("Nr aktu chrztu")},
                        b.baptismNumber),
            gap(6),
            officeField(c, {QStringLiteral("Imię (imiona) dziecka"), QStringLiteral("Nomen infantis"),
                            QStringLiteral("Nomen infantis"), QStringLiteral("Imię dziecka")},
                        b.baptizedFirstName),
            gap(6),
            officeField(c, {QStringLiteral("Nazwisko dziecka"), QStringLiteral("Cognomen infantis"),
                            QStringLiteral("Cognomen infantis"), QStringLiteral("Nazwisko dziecka")},
                        b.baptizedLastName),
            gap(6),
            fieldRow({{officeField(c, {QStringLiteral("Chrzest święty dnia"), QStringLiteral("Dies baptismi"),
                                       QStringLiteral("Dies baptismi"), QStringLiteral("Data chrztu")},
                                   dateText(when)),
                       3},
                      {officeField(c, {QStringLiteral("Godzina"), QStringLiteral("Hora"), QStringLiteral("Hora"),
                                       QStringLiteral("Godz.")},
                                   when.toString(QStringLiteral("HH:mm"))),
                       2}},
                     8),
            gap(6),
            officeField(c, {QStringLiteral("Uwagi i adnotacje duszpasterskie"), QStringLiteral("Adnotationes"),
                            QStringLiteral("Adnotationes"), QStringLiteral("Uwagi")},
                        b.notes.value_or(QString()), 28, 4),
            gap(8),
            box(requestBox, text(requestText, request, {.align = TextAlign::center})),
        };
        // The act number is printed twice, in the header and in the first field, both straight
        // from baptismNumber.
        NodePtr content = mainColumn(c,
                                     header(c, QStringLiteral("Charta Officii Baptismatis"),
                                            QStringLiteral("KANCELARYJNA KARTA CHRZTU ŚWIĘTEGO"), b.baptismNumber, 42),
                                     rows, c.pick(QStringLiteral("Podpis proboszcza"), QStringLiteral("Parochus")), 6);
        return singlePage(c, officePage, content);
    });
}

QFuture<QByteArray> BaptismAdSacraGenerator::generate(const Baptism &b, const ParishConfiguration &configuration,
                                                      const QString &documentLanguage)
{
    return certificate_skeleton::generate(configuration, documentLanguage, [b](const Context &c) {
        const QDateTime when = local(b.baptismDate);
        // The register year is that of the baptism in local time, not of the birth or of the day
        // of printing.
        const QString year = QString::number(when.date().year());
        // Year and act number form the register reference: 2024 and 15 give "2024 / 15". Without a
        // number the year stands alone, so no loose slash is printed.
        const QString book = b.baptismNumber.isEmpty() ? year : year + QStringLiteral(" / ") + b.baptismNumber;
        // Three rows of fixed height: 20 for the name and 18 for the two pairs. The pairs are
        // weighted 3 to 4 and then 4 to 3, giving the wider half to the field that joins a date
        // with a place or parish. The birth line is asked for date first to match its label.
        QList<NodePtr> rows{
            gap(8),
            adSacraField(c, {QStringLiteral("Imię (imiona) i nazwisko"), QStringLiteral("Nomen et cognomen"),
                             QStringLiteral("Nomen et cognomen"), QStringLiteral("Imię i nazwisko")},
                         b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName, 20),
            gap(5),
            fieldRow({{adSacraField(c, {QStringLiteral("Imiona rodziców"), QStringLiteral("Nomina parentum"),
                                        QStringLiteral("Nomina parentum"), QStringLiteral("Imiona rodziców")},
                                    b.father.firstName + QStringLiteral(" i ") + b.mother.firstName, 18),
                       3},
                      {adSacraField(c, {QStringLiteral("Data i miejsce urodzenia"), QStringLiteral("Dies et locus nativitatis"),
                                        QStringLiteral("Dies et locus nativitatis"), QStringLiteral("Data i miejsce urodzenia")},
                                    birthLine(c, b, true), 18),
                       4}},
                     8),
            gap(5),
            fieldRow({{adSacraField(c, {QStringLiteral("Data i parafia chrztu"), QStringLiteral("Dies et locus baptismi"),
                                        QStringLiteral("Dies et locus baptismi"), QStringLiteral("Data i parafia chrztu")},
                                    dateText(when) + QStringLiteral(", ") + c.configuration.name, 18),
                       4},
                      {adSacraField(c, {QStringLiteral("Rok i numer z księgi ochrzczonych"), QStringLiteral("Liber baptizatorum"),
                                        QStringLiteral("Liber baptizatorum"), QStringLiteral("Księga ochrzczonych")},
                                    book, 18),
                       3}},
                     8),
        };
        NodePtr content = mainColumn(c,
                                     header(c, QStringLiteral("Extractum ex Libro Baptizatorum (Ad Sacra)"),
                                            QStringLiteral("WYCIĄG Z AKTU CHRZTU (AD SACRA)"), b.baptismNumber, 40),
                                     rows, c.pick(QStringLiteral("Podpis duszpasterza"), QStringLiteral("Parochus")), 6);
        // Uses the landscape setup, for which the fixed row heights above are chosen; changing one
        // calls for a look at the other.
        return singlePage(c, adSacraPage, content);
    });
}

QFuture<QByteArray> GodparentCertificateGenerator::generate(const Baptism &b, const ParishConfiguration &configuration,
                                                            const QString &documentLanguage)
{
    return certificate_skeleton::generate(configuration, documentLanguage, [b](const Context &c) {
        Document doc;
        // The godmother is above and the godfather below, each with the matching flag. Both cards
        // are printed whether or not the names are filled in, because twoCards needs two halves to
        // keep the cut in the middle.
        doc.addPage(cardPage.format, cardPage.margins,
                    twoCards(c, godparentCard(c, b.godmother, true), godparentCard(c, b.godfather, false)));
        return doc;
    });
}

QFuture<QByteArray> BaptismPreparationCertificateGenerator::generate(const Baptism &b,
                                                                     const ParishConfiguration &configuration,
                                                                     const QString &documentLanguage)
{
    return certificate_skeleton::generate(configuration, documentLanguage, [b](const Context &c) {
        // Formatted once and shared by the four cards, so they carry the same day.
        const QString day = dateText(local(b.baptismDate));
        Document doc;
        // The first sheet is for the parents, father above mother. The role arguments go Latin
        // first and Polish second; both are strings, so a swap would compile and turn the badge
        // round.
        doc.addPage(cardPage.format, cardPage.margins,
                    twoCards(c,
                             preparationCard(c, b.father.firstName, b.father.lastName, QStringLiteral("Pater infantis"),
                                             QStringLiteral("Ojciec dziecka"), day),
                             preparationCard(c, b.mother.firstName, b.mother.lastName, QStringLiteral("Mater infantis"),
                                             QStringLiteral("Matka dziecka"), day)));
        // The second sheet is for the godparents, with the godfather above, whereas the godparent
        // certificates put the godmother there.
        doc.addPage(cardPage.format, cardPage.margins,
                    twoCards(c,
                             preparationCard(c, b.godfather.firstName, b.godfather.lastName, QStringLiteral("Patrinus"),
                                             QStringLiteral("Ojciec chrzestny"), day),
                             preparationCard(c, b.godmother.firstName, b.godmother.lastName, QStringLiteral("Matrina"),
                                             QStringLiteral("Matka chrzestna"), day)));
        return doc;
    });
}

// Joins the two addresses into one line for the consent form, naming the parents separately only
// when they really differ. The result is empty when neither address is filled in.
QString BaptismConsentGenerator::parentsAddress(const Baptism &b)
{
    const QString father = b.father.address.trimmed();
    const QString mother = b.mother.address.trimmed();
    // This comes first so that the later branches can count on a father's address. It also wins
    // over the same-address flag: with the flag set but the father's field blank, the mother's
    // address is still used.
    if (father.isEmpty())
        return mother;
    // The flag takes precedence over whatever stands in the mother's field, so a leftover older
    // address there is ignored. Without the flag the comparison is exact after trimming, and a
    // difference in case or spelling counts as two addresses.
    if (b.isMotherAddressSameAsFather || mother.isEmpty() || mother == father)
        return father;
    // Reached with two different addresses, for example "ojciec: Polna 1; matka: Leśna 4".
    return QStringLiteral("ojciec: ") + father + QStringLiteral("; matka: ") + mother;
}

QFuture<QByteArray> BaptismConsentGenerator::generate(const Baptism &b, const ParishConfiguration &configuration,
                                                      const QString &documentLanguage)
{
    return certificate_skeleton::generate(configuration, documentLanguage, [b](const Context &c) {
        // The declaration is built ahead of the rows because it opens the page, above the data of
        // the child it refers to.
        NodePtr declaration = register_document_blocks::declarationBox(
            c, c.pick(QStringLiteral("OŚWIADCZENIE I ZEZWOLENIE"), QStringLiteral("DECLARATIO ET LICENTIA")),
            c.pick(QStringLiteral("Niniejszym zaświadczam i wyrażam zgodę, aby wyżej wymienione dziecko, zamieszkujące na "
                                  "terenie tutejszej parafii, przyjęło Sakrament Chrztu Świętego poza własną parafią "
                                  "zamieszkania (zgodnie z kan. 857 § 2 Kodeksu Prawa Kanonicznego)."),
                   QStringLiteral("Hisce litteris testamur atque licentiam libenter concedimus, ut infans supra dictus(a), in "
                                  "finibus huius paroeciae domicilium habens, Sacramentum Baptismatis extra paroeciam "
                                  "propriam rite ac legitime recipere valeat ad normam can. 857 § 2 CIC.")));
        // Picks the label pair by language in the same order as Label, but feeds the larger
        // field() of the certificate. It does not replace empty values, hence the orDash around
        // the names below. Capturing c by reference is sound because the helper is used up before
        // the enclosing lambda returns.
        auto labelled = [&c](const QString &pl, const QString &plSub, const QString &la, const QString &laSub,
                             const QString &value) { return field(c, c.pick(pl, la), c.pick(plSub, laSub), value); };
        // The destination parish is not read from the record: its field gets 196 dots as a line to
        // write on. That count is fixed, so it has to be adjusted if the field's width or font
        // changes. Father and mother share their row equally.
        QList<NodePtr> rows{
            gap(16),
            declaration,
            gap(14),
            labelled(QStringLiteral("Imię i nazwisko dziecka"), QStringLiteral("Nomen infantis"), QStringLiteral("Nomen infantis"),
                     QStringLiteral("Imię i nazwisko dziecka"), orDash(joined(b.baptizedFirstName, b.baptizedLastName))),
            gap(10),
            fieldRow({{labelled(QStringLiteral("Ojciec"), QStringLiteral("Pater"), QStringLiteral("Pater"), QStringLiteral("Ojciec"),
                                orDash(joined(b.father.firstName, b.father.lastName))),
                       1},
                      {labelled(QStringLiteral("Matka"), QStringLiteral("Mater"), QStringLiteral("Mater"), QStringLiteral("Matka"),
                                orDash(joined(b.mother.firstName, b.mother.lastName))),
                       1}},
                     12, CrossAlign::center),
            gap(10),
            labelled(QStringLiteral("Adres zamieszkania rodziców"), QStringLiteral("Domicilium"),
                     QStringLiteral("Domicilium parentum"), QStringLiteral("Adres zamieszkania"), parentsAddress(b)),
            gap(10),
            labelled(QStringLiteral("Parafia sprawowania chrztu świętego"), QStringLiteral("Paroecia destinationis"),
                     QStringLiteral("Paroecia destinationis"), QStringLiteral("Parafia docelowa"), QString(196, QLatin1Char('.'))),
        };
        NodePtr content = mainColumn(c,
                                     header(c, QStringLiteral("Licentia Baptizandi Extra Paroeciam"),
                                            QStringLiteral("ZGODA NA CHRZEST POZA PARAFIĄ"), std::nullopt, 56),
                                     rows, c.pick(QStringLiteral("Podpis proboszcza"), QStringLiteral("Parochus")), 10);
        // The page setup stands inline, as no other printout here uses it: A4 like the certificate
        // cards, but with its own margins and frame padding.
        return singlePage(c, PageSetup{PageFormat::a4(), Insets::all(16), 380, 0.06, false, Insets::only(22, 18, 22, 16)}, content);
    });
}
