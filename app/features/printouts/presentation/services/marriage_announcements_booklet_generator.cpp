/*
 * Builds a Polish A4 listing of engaged couples and returns its bytes through a future. generate()
 * prepares the italic font and a parish copy without images, then hands certificate_skeleton a
 * callback; that callback runs document(), which fills one page flow with a title block, a card
 * per marriage and a closing signature row. person() and announcement() supply the parts of a
 * card. The page footer comes from MemorialsBookletGenerator, so a change there shows in both
 * booklets.
 */
#include "features/printouts/presentation/services/marriage_announcements_booklet_generator.h"

#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/memorials_booklet_generator.h"

using namespace pdf;
using marriages::Marriage;

namespace {

// Space between the blocks of a page flow (a gap takes room only inside a row or column).
NodePtr space(qreal height) { return sized(std::nullopt, height); }

using printout_colors::ink;
const QColor grey = printout_colors::caption;
const QColor darkGrey = printout_colors::secondary;

NodePtr person(const PdfFont &regular, const PdfFont &bold, const QString &label, const QString &first, const QString &last,
               const std::optional<QString> &birthPlace)
{
    // The joining space is added even when one name is missing, and trimming removes it: an empty
    // first name and "Anna" give "Anna". With both names empty only the space is left, so trimming
    // yields an empty string and the dash is printed.
    QString name = (first + QLatin1Char(' ') + last).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("—");
    QList<NodePtr> lines{richText({Span{label, printoutStyle(regular, 8.5, darkGrey)}, Span{name, printoutStyle(bold, 9, ink)}})};
    // An absent and an empty birth place are treated alike: the line is left out instead of
    // showing a bare label. The blocks of the two partners can therefore differ in height, and
    // card() aligns them at the top.
    if (birthPlace && !birthPlace->isEmpty())
        lines << text(QStringLiteral("Miejsce urodzenia: ") + *birthPlace, printoutStyle(regular, 8, grey));
    return column(lines, CrossAlign::start);
}

// The position is the 0-based index in the list; the heading prints it plus one, so index 0 reads
// "Pozycja 1.".
NodePtr card(const PdfFont &regular, const PdfFont &bold, const Marriage &m, qsizetype position)
{
    BoxStyle dates;
    dates.fill = Qt::white;
    dates.radius = 3;
    dates.padding = Insets::symmetric(6, 3);
    const TextStyle small = printoutStyle(regular, 8, ink);
    using Gen = MarriageAnnouncementsBookletGenerator;
    // Stretching gives each row the full card width. The spacer can then push the wedding date to
    // the right edge, and the two expanded() halves put the partners side by side.
    NodePtr content = column(
        {row({text(QStringLiteral("Pozycja %1. NARZECZENI (Sponsi):").arg(position + 1), printoutStyle(bold, 9.5, ink)), spacer(),
              text(QStringLiteral("Data ślubu: ") + certificate_skeleton::dateText(m.marriageDate.toQDateTime()),
                   printoutStyle(bold, 9, QColor(0x0F, 0x17, 0x2A)))},
             CrossAlign::center),
         gap(4),
         row({expanded(person(regular, bold, QStringLiteral("Narzeczony (Sponsus): "), m.husbandFirstName, m.husbandLastName,
                              m.husbandBirthPlace)),
              expanded(person(regular, bold, QStringLiteral("Narzeczona (Sponsa): "), m.wifeFirstName, m.wifeLastName,
                              m.wifeBirthPlace))},
             CrossAlign::start),
         gap(5),
         box(dates, row({text(QStringLiteral("Zapowiedź I (Bannum I): ") + Gen::announcement(m, 0), small),
                         text(QStringLiteral("Zapowiedź II (Bannum II): ") + Gen::announcement(m, 1), small),
                         text(QStringLiteral("Zapowiedź III (Bannum III): ") + Gen::announcement(m, 2), small)},
                        CrossAlign::center, MainAlign::spaceAround))},
        CrossAlign::stretch);
    return certificate_skeleton::noteBox(content, 0.6, 5, Insets::all(8));
}

} // namespace

QString MarriageAnnouncementsBookletGenerator::announcement(const Marriage &marriage, int index)
{
    // The optional is tested before it is dereferenced, so a marriage without a banns list gives
    // the dash too. With two stored dates, indexes 0 and 1 print them and index 2 prints the dash.
    // The index must not be negative.
    if (!marriage.bannsPublishedDates || index >= marriage.bannsPublishedDates->size())
        return QStringLiteral("—");
    return certificate_skeleton::dateText(marriage.bannsPublishedDates->at(index).toQDateTime());
}

// The result depends on the arguments and on the current day, which is printed beside the
// signature line, so the same list gives a different document on another day.
Document MarriageAnnouncementsBookletGenerator::document(const QList<Marriage> &marriages, const ParishConfiguration &configuration,
                                                         const QString &periodLabel, const PdfFont &regular, const PdfFont &bold,
                                                         const PdfFont &italic)
{
    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Insets::all(28);
    const QString parish = configuration.name.toUpper();
    const QString city = configuration.addressCity.value_or(QString());
    // The address is formatted only when a city is known; otherwise it stays empty and the header
    // shows the parish name alone.
    const QString address = city.isEmpty() ? QString() : PrintoutFormatter::formatParishAddress(configuration);
    // The lambda captures by value because it is stored in the flow, which leaves this function
    // inside the returned document; references to these locals would dangle.
    flow.header = [=](const PageInfo &) {
        QList<NodePtr> left{text(parish, printoutStyle(bold, 10.5, ink))};
        if (!address.isEmpty())
            left << text(address, printoutStyle(regular, 8, darkGrey));
        return column({row({expanded(column(left, CrossAlign::start)), text(QStringLiteral("ZESTAWIENIE KANCELARYJNE"), printoutStyle(bold, 8.5, grey))},
                           CrossAlign::center),
                       gap(4), rule(1, ink), gap(8)},
                      CrossAlign::stretch);
    };
    flow.footer = [=](const PageInfo &page) { return MemorialsBookletGenerator::pageFooter(regular, page); };

    const TextOptions centred{TextAlign::center};
    flow.blocks << column({text(QStringLiteral("ZESTAWIENIE ZAPOWIEDZI PRZEDŚLUBNYCH"), printoutStyle(bold, 15, ink, 0.8), centred), gap(2),
                           text(QStringLiteral("Banna Matrimonialia"), printoutStyle(regular, 9, grey).withItalic(), centred), gap(4),
                           text(QStringLiteral("Okres: ") + periodLabel + QStringLiteral(" · Liczba par narzeczonych: ")
                                    + QString::number(marriages.size()),
                                printoutStyle(italic, 9.5, QColor(0x33, 0x41, 0x55)), centred),
                           gap(12)},
                          CrossAlign::stretch);
    // An empty list still gets the title block, with a count of 0, and the signature row; this
    // message takes the place of the cards.
    if (marriages.isEmpty()) {
        BoxStyle empty;
        empty.padding = Insets::all(24);
        flow.blocks << box(empty, text(QStringLiteral("Brak zarejestrowanych zapowiedzi przedślubnych w wybranym okresie."),
                                       printoutStyle(italic, 10, grey), centred));
    }
    // Each card is a separate block of the flow. The space goes between cards only, since the
    // title block already ends with its own gap.
    for (qsizetype i = 0; i < marriages.size(); ++i) {
        if (i > 0)
            flow.blocks << space(8);
        flow.blocks << card(regular, bold, marriages[i], i);
    }
    // An empty box with just its bottom border drawn: the border is the signing line and the
    // height of 18 is the room to write above it.
    BoxStyle line;
    line.width = 140;
    line.height = 18;
    line.borderWidth = 0.6;
    line.borderColor = grey;
    line.sides = Side::bottom;
    flow.blocks << space(16)
                << row({column({text(city + QStringLiteral(", dn. ") + certificate_skeleton::dateText(PrintoutFormatter::today())
                                         + QStringLiteral(" r."),
                                     printoutStyle(regular, 8.5, Qt::black)),
                                gap(2), text(QStringLiteral("Miejscowość i data"), printoutStyle(regular, 7, grey))},
                               CrossAlign::start),
                        spacer(),
                        column({box(line), gap(2), text(QStringLiteral("Podpis duszpasterza"), printoutStyle(regular, 7, grey))},
                               CrossAlign::center)},
                       CrossAlign::end);
    Document doc;
    doc.addFlow(std::move(flow));
    return doc;
}

QFuture<QByteArray> MarriageAnnouncementsBookletGenerator::generate(const QList<Marriage> &marriages,
                                                                    const ParishConfiguration &configuration,
                                                                    const QString &periodLabel)
{
    // The context supplies the regular and bold fonts used below; the italic one is loaded here,
    // before the callback is created, and captured with it.
    const PdfFont italic = SafePdfFontHelper::instance().loadItalicFont();
    // The caller's configuration is const, so the image paths are cleared on a copy. document()
    // draws neither logo nor signature.
    ParishConfiguration parish = configuration;
    parish.logoPath = std::nullopt;
    parish.signaturePath = std::nullopt;
    return certificate_skeleton::generate(parish, QStringLiteral("pl"), [marriages, periodLabel, italic](const certificate_skeleton::Context &c) {
        return document(marriages, c.configuration, periodLabel, c.regular, c.bold, italic);
    });
}
