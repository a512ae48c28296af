/*
 * Lays out two single-page marriage documents: a certificate made of labelled fields, and a
 * notification with a comparison table and a return coupon. Each public generate() copies the
 * record into a callback and passes it to certificate_skeleton, which calls back with a context
 * holding fonts, parish configuration, assets and language. The page functions turn the record
 * into a node tree and give it to singlePage(). They treat missing data differently: the
 * certificate prints a hyphen or a default value, while the notification prints dots that can be
 * filled in by hand.
 */
#include "features/printouts/presentation/services/marriage_certificate_generator.h"

#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/record_values.h"
#include "features/printouts/presentation/services/register_document_blocks.h"

#include <array>

namespace {

// Collects the fields from top to bottom in one list of rows and wraps them in the shared column
// and header. The field labels are passed in Polish and English whatever the document language is.
pdf::Document marriageCertificate(const certificate_skeleton::Context &c, const marriages::Marriage &r, bool includeNotes)
{
    using namespace pdf;
    using namespace certificate_skeleton;
    using namespace register_document_blocks;
    using namespace record_values;
    // A record without a religion is printed as "Rzymskokatolickie", not as a hyphen like other
    // missing fields, so the reader cannot tell the default from a recorded value.
    auto religion = [](const auto &v) {
        const std::optional<QString> t = optionalText(v);
        return t ? *t : QStringLiteral("Rzymskokatolickie");
    };
    // Generic, so it accepts whatever date type dayOf() can read. A date of 5 March 1990 prints as
    // "05.03.1990", a missing one as "-".
    auto birthDay = [](const auto &d) {
        const std::optional<QDate> day = dayOf(d);
        return day ? day->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
    };
    // Without a recorded place the marriage is taken to have been held in the issuing parish, and
    // the parish name follows the date instead.
    const std::optional<QString> recordedPlace = optionalText(r.marriagePlace);
    const QString place = recordedPlace ? *recordedPlace : c.configuration.name;
    // Puts two fields on one line, each with a label, a sublabel, a value and a weight for its
    // share of the width. Weights 3 and 2 favour the name over the religion; the birth rows use 2
    // and 3 to favour the place.
    auto pair = [&c](const QString &l1, const QString &s1, const QString &v1, int w1, const QString &l2, const QString &s2,
                     const QString &v2, int w2) {
        return fieldRow({{field(c, l1, s1, v1), w1}, {field(c, l2, s2, v2), w2}}, 14);
    };
    QList<NodePtr> rows{
        gap(18),
        pair(QStringLiteral("Imię (imiona) i nazwisko męża"), QStringLiteral("Name and Surname of the Husband"),
             textOf(r.husbandFirstName) + QLatin1Char(' ') + textOf(r.husbandLastName), 3, QStringLiteral("Wyznanie"),
             QStringLiteral("Religion"), religion(r.husbandReligion), 2),
        gap(10),
        pair(QStringLiteral("Data urodzenia męża"), QStringLiteral("Husband's Date of Birth"), birthDay(r.husbandBirthDate), 2,
             QStringLiteral("Miejsce urodzenia męża"), QStringLiteral("Husband's Place of Birth"),
             orHyphen(optionalText(r.husbandBirthPlace)), 3),
        gap(14),
        pair(QStringLiteral("Imię (imiona) i nazwisko żony"), QStringLiteral("Name and Surname of the Wife"),
             textOf(r.wifeFirstName) + QLatin1Char(' ') + textOf(r.wifeLastName), 3, QStringLiteral("Wyznanie"),
             QStringLiteral("Religion"), religion(r.wifeReligion), 2),
        gap(10),
        pair(QStringLiteral("Data urodzenia żony"), QStringLiteral("Wife's Date of Birth"), birthDay(r.wifeBirthDate), 2,
             QStringLiteral("Miejsce urodzenia żony"), QStringLiteral("Wife's Place of Birth"),
             orHyphen(optionalText(r.wifeBirthPlace)), 3),
        gap(14),
        field(c, QStringLiteral("Data i miejsce ślubu"), QStringLiteral("Date and Place of Marriage"),
              dayText(r.marriageDate) + QStringLiteral(", ") + place),
        gap(10),
        field(c, QStringLiteral("Kapłan asystujący"), QStringLiteral("Assisting Priest"), orHyphen(optionalText(r.priestPerforming))),
        gap(10),
        pair(QStringLiteral("Świadek męża"), QStringLiteral("Husband's Witness"), orHyphen(optionalText(r.husbandWitnessName)), 1,
             QStringLiteral("Świadek żony"), QStringLiteral("Wife's Witness"), orHyphen(optionalText(r.wifeWitnessName)), 1),
        gap(10),
    };
    // The notes come last so that leaving them out moves no other field. With the flag set the
    // field is added even when the record has no notes; notesField() then receives an empty
    // optional.
    if (includeNotes)
        rows << notesField(c, optionalText(r.notes));
    // The rows go in as a single stretched column, which lets the paired fields use the full width
    // of the page's main column.
    NodePtr content = mainColumn(c, header(c, QStringLiteral("Testimonium Matrimonii"), QStringLiteral("ŚWIADECTWO ŚLUBU")),
                                 {column(rows, CrossAlign::stretch)}, std::nullopt, 14);
    return singlePage(c, PageSetup{}, content);
}

// Fills in what the marriage record knows and leaves dots for what the receiving parish has to
// add. Texts that depend on the language go through pick(), with the Polish wording first and the
// Latin one second; swapping the arguments would swap the languages.
pdf::Document marriageNotification(const certificate_skeleton::Context &c, const marriages::Marriage &r)
{
    using namespace pdf;
    using namespace certificate_skeleton;
    using namespace record_values;
    const QColor ink(0x1E, 0x29, 0x3B);
    // Two lengths of blank: 40 dots for table cells and the coupon's date, 17 for the coupon's
    // volume, page and entry number, which are short.
    const QString dots = QString(40, QLatin1Char('.'));
    const QString shortDots = QString(17, QLatin1Char('.'));
    auto dateOrDots = [&dots](const auto &d) {
        const std::optional<QDate> day = dayOf(d);
        return day ? day->toString(QStringLiteral("dd.MM.yyyy")) : dots;
    };
    // Works on strings, so a value that is already dotted passes through unchanged: dateOrDots()
    // may return the dots and valueCell() leaves them as they are.
    auto valueOrDots = [&dots](const QString &v) { return v.isEmpty() ? dots : v; };

    const TextStyle headStyle = printoutStyle(c.bold, 8.5, ink);
    const TextStyle labelStyle = printoutStyle(c.bold, 8, QColor(0x33, 0x41, 0x55));
    const TextStyle valueStyle = printoutStyle(c.regular, 8.5, QColor(0x21, 0x21, 0x21));
    auto headCell = [&](const QString &t) {
        return TableCell{text(t, headStyle, {.align = TextAlign::center}), Insets::only(6, 4, 6, 4), Qt::AlignCenter, {}};
    };
    // Label cells bring their own pale fill, while value cells and their rows set none, so the
    // first column stands out from the data.
    auto labelCell = [&](const QString &t) {
        return TableCell{text(t, labelStyle), Insets::only(6, 3.5, 6, 3.5), Qt::AlignLeft | Qt::AlignVCenter,
                         QColor(0xF8, 0xFA, 0xFC)};
    };
    auto valueCell = [&](const QString &t) {
        return TableCell{text(valueOrDots(t), valueStyle), Insets::only(6, 3.5, 6, 3.5), Qt::AlignLeft | Qt::AlignVCenter, {}};
    };
    // The weights 2.2, 3 and 3 add up to 8.2, which gives the label column about 27% of the width
    // and each spouse about 37%.
    Table couple;
    couple.columns = {TableColumn::flexWidth(2.2), TableColumn::flexWidth(3), TableColumn::flexWidth(3)};
    couple.borderWidth = 0.6;
    couple.borderColor = QColor(0xCB, 0xD5, 0xE1);
    couple.header = TableRow{{headCell(c.pick(QStringLiteral("DANE KANONICZNE"), QStringLiteral("NOTITIA"))),
                              headCell(c.pick(QStringLiteral("MĄŻ / SPONSUS"), QStringLiteral("SPONSUS (MĄŻ)"))),
                              headCell(c.pick(QStringLiteral("ŻONA / SPONSA"), QStringLiteral("SPONSA (ŻONA)")))},
                             QColor(0xF1, 0xF5, 0xF9)};
    // The wedding day is the same for both spouses, so it is formatted once and repeated in the
    // two columns.
    const QString marriageDay = dayText(r.marriageDate);
    // Each entry holds a label, the husband's value and the wife's value, in the order of the
    // table's columns. Names are trimmed because two empty parts still leave the joining space,
    // and that space would count as a value and suppress the dots. The two baptism rows pass empty
    // strings on purpose of being printed as dots.
    const QList<std::array<QString, 3>> rows{
        {c.pick(QStringLiteral("Imię i nazwisko"), QStringLiteral("Nomen et cognomen")),
         (textOf(r.husbandFirstName) + QLatin1Char(' ') + textOf(r.husbandLastName)).trimmed(),
         (textOf(r.wifeFirstName) + QLatin1Char(' ') + textOf(r.wifeLastName)).trimmed()},
        {c.pick(QStringLiteral("Data urodzenia"), QStringLiteral("Dies nativitatis")), dateOrDots(r.husbandBirthDate),
         dateOrDots(r.wifeBirthDate)},
        {c.pick(QStringLiteral("Data i miejsce chrztu"), QStringLiteral("Dies et locus baptismi")), QString(), QString()},
        {c.pick(QStringLiteral("Nr aktu chrztu"), QStringLiteral("Numerus actorum bapt.")), QString(), QString()},
        {c.pick(QStringLiteral("Data zawarcia ślubu"), QStringLiteral("Dies celebrationis matr.")), marriageDay, marriageDay},
    };
    for (const auto &row : rows)
        couple.rows << TableRow{{labelCell(row[0]), valueCell(row[1]), valueCell(row[2])}, {}};

    // The style is made upright and then switched to italic through its flag, using the regular
    // font; it is not const for that reason.
    TextStyle request = printoutStyle(c.regular, 9, QColor(0x42, 0x42, 0x42));
    request.italic = true;
    const TextStyle captionStyle = printoutStyle(c.regular, 7, QColor(0x75, 0x75, 0x75));
    // Only the bottom border is drawn, so the box appears as a line with 30 units of height above
    // it for the signature.
    BoxStyle signLine;
    signLine.width = 140;
    signLine.height = 30;
    signLine.borderWidth = 0.6;
    signLine.borderColor = QColor(0x9E, 0x9E, 0x9E);
    signLine.sides = Side::bottom;
    BoxStyle coupon;
    coupon.padding = Insets::all(8);
    coupon.fill = QColor(0xFA, 0xFA, 0xFA);
    coupon.borderWidth = 0.6;
    coupon.borderColor = QColor(0xE2, 0xE8, 0xF0);
    coupon.radius = 4;
    // The two-argument arg() replaces the markers in one pass, and each %2 receives the same short
    // dots. The date gets the 40 dots, while volume, page and number get 17 each. Chained single
    // calls would work here too, but the marker numbers must stay as they are in both languages.
    const QString annotated = c.latin()
        ? QStringLiteral("In Libro Baptizatorum adnotatum est die: %1, Tomus: %2, Pagina: %2, Nr: %2").arg(dots, shortDots)
        : QStringLiteral("Odnotowano w Księdze Ochrzczonych dnia: %1, Tom: %2, Strona: %2, Poz.: %2").arg(dots, shortDots);
    // The coupon carries its own stamp place and signature line because it is returned separately,
    // after the receiving parish has noted the marriage. The signature block higher up belongs to
    // the sending parish.
    NodePtr couponBox = box(
        coupon,
        column({text(annotated, printoutStyle(c.regular, 8, QColor(0x21, 0x21, 0x21)), {.align = TextAlign::center}), gap(8),
                row({column({PrintoutStampStyles::lsStamp(c.regular, 7), gap(2),
                             text(c.pick(QStringLiteral("Pieczęć parafii"), QStringLiteral("Sigillum paroeciae")), captionStyle)},
                            CrossAlign::center),
                     column({box(signLine), gap(2),
                             text(c.pick(QStringLiteral("Podpis proboszcza"), QStringLiteral("Subscriptio Parochi")), captionStyle)},
                            CrossAlign::center)},
                    CrossAlign::start, MainAlign::spaceEvenly)},
               CrossAlign::stretch));
    // Marks where the coupon is cut off. It is laid out below with wrapping turned off, inside a
    // box of fixed height, since a second line would not fit there.
    const QString cut = QStringLiteral("✂ - - - - - - - - - - - - - - - - - - - ODCINEK ZWROTNY POTWIERDZENIA ADNOTACJI - - - - - - - "
                                       "- - - - - - - - - - - -");
    // The order matters for the paper form: the letter and its signature stand above the cut line,
    // the coupon below it. The spacer after the coupon takes up the remaining height and pushes
    // the footer to the bottom of the page.
    QList<NodePtr> content{
        header(c, QStringLiteral("Notificatio de Matrimonio Contracto (can. 1122 CIC)"),
               QStringLiteral("ZAWIADOMIENIE O ZAWARCIU MAŁŻEŃSTWA"), std::nullopt, 52),
        gap(12),
        text(c.pick(QStringLiteral("Uprzejmie zawiadamiam, że w tutejszej parafii zostało zawarte małżeństwo kanoniczne przez "
                                   "następujące osoby (zgodnie z kan. 1122 KPK):"),
                    QStringLiteral("Reverendo Domino Parocho notum facimus in hac paroecia matrimonium canonicum contractum esse "
                                   "inter personas infra scriptas (ad normam can. 1122 CIC):")),
             printoutStyle(c.regular, 9.5, ink)),
        gap(10),
        table(couple),
        gap(10),
        text(c.pick(QStringLiteral("Uprzejmie proszę o wpisanie stosownej adnotacji w Księdze Ochrzczonych oraz o zwrotne "
                                   "odesłanie poniższego odcinka z potwierdzeniem dokonania wpisu."),
                    QStringLiteral("Quaesumus ut adnotationem debitam in Libro Baptizatorum inscribere et huius rei "
                                   "confirmationem remittere dignemini.")),
             request, {.align = TextAlign::center}),
        gap(10),
        PrintoutSignatureStyles::buildSignatureSection(c.regular, c.configuration, c.assets.signature,
                                                       c.pick(QStringLiteral("Podpis proboszcza"), QStringLiteral("Parochus"))),
        gap(8),
        sized(std::nullopt, 14,
              row({text(cut, printoutStyle(c.regular, 7, QColor(0x9E, 0x9E, 0x9E)), {.wrap = false, .shrinkFloor = 1})}, CrossAlign::center)),
        gap(6),
        couponBox,
        spacer(),
        PrintoutFooterStyles::buildOfficialSorviaFooter(c.bold, c.regular, c.configuration),
    };
    return singlePage(c, PageSetup{PageFormat::a4(), Insets::all(16), 380, 0.06, false, Insets::only(22, 18, 22, 16)},
                      column(content, CrossAlign::stretch));
}

} // namespace

// The record and the flag are captured by value, so the callback does not depend on the caller's
// objects still existing when it runs. The parish configuration reaches the page function through
// the context.
QFuture<QByteArray> MarriageCertificateGenerator::generate(const marriages::Marriage &marriage,
                                                           const ParishConfiguration &configuration,
                                                           const QString &documentLanguage, bool includeNotes)
{
    return certificate_skeleton::generate(configuration, documentLanguage,
                                          [marriage, includeNotes](const certificate_skeleton::Context &c) {
                                              return marriageCertificate(c, marriage, includeNotes);
                                          });
}

// Follows the same path as the certificate but has no notes switch; the notes of the record are
// not printed in the notification.
QFuture<QByteArray> MarriageNotificationGenerator::generate(const marriages::Marriage &marriage,
                                                            const ParishConfiguration &configuration,
                                                            const QString &documentLanguage)
{
    return certificate_skeleton::generate(configuration, documentLanguage, [marriage](const certificate_skeleton::Context &c) {
        return marriageNotification(c, marriage);
    });
}
