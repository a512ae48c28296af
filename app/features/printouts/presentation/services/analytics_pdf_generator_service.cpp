/*
 * Builds the yearly parish report as a PDF. The public entry point collects fonts and the current
 * time on the calling thread, then a worker runs document(), which arranges titled sections into
 * one A4 page flow, and compose() turns the result into bytes. The helpers in the anonymous
 * namespace each return a piece of that layout from their arguments. The state they share is
 * constant colours, so the worker needs no locking here. Fonts must be loaded before the worker
 * starts.
 */
#include "features/printouts/presentation/services/analytics_pdf_generator_service.h"

#include "base/utils/fixed_decimal.h"
#include "base/utils/product_info.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"

#include <QtConcurrent>

using namespace pdf;
using namespace Qt::Literals::StringLiterals;

namespace {

const QColor navy(0x10, 0x2C, 0x57);
// Together with decline this marks the sign of a change in the multi-year table; the rest of the
// report does not use the two.
const QColor growth(0x16, 0xA3, 0x4A);
const QColor decline(0xDC, 0x26, 0x26);
const QColor grey424(0x42, 0x42, 0x42);
const QColor grey616(0x61, 0x61, 0x61);
const QColor grey757(0x75, 0x75, 0x75);
const QColor greyBDB(0xBD, 0xBD, 0xBD);
const QColor gridGrey(0xE0, 0xE0, 0xE0);
const QColor band(0xE2, 0xE8, 0xF0);
const QColor diagnosisFill(0xF8, 0xFA, 0xFC);

// Takes qint64 so that int counts and wider ones go through one function. QString::number ignores
// the locale, so 12345 prints as 12345 without a grouping space.
QString n(qint64 v) { return QString::number(v); }

// Space between the blocks of a page flow (a gap takes room only inside a row or column).
NodePtr space(qreal height) { return sized(std::nullopt, height); }

TextStyle style(const PdfFont &font, qreal size, QColor colour, qreal letterSpacing = 0)
{
    return TextStyle{font, size, colour, letterSpacing};
}

// The label's band comes from the box fill. The caller adds the space below, because a section
// title and its content are separate blocks of the flow.
NodePtr buildSectionHeader(const QString &label, const PdfFont &bold)
{
    BoxStyle b;
    b.fill = band;
    b.radius = 4;
    b.padding = Insets::symmetric(6, 3);
    return box(b, text(label, style(bold, 9.5, navy, 0.3)));
}

// Makes one cell per text, so the list must have as many entries as the table has columns.
TableRow buildTableHeaderRow(const QStringList &texts, const PdfFont &bold)
{
    TableRow row;
    row.fill = navy;
    for (const QString &t : texts) {
        // Padding is set on the cell before it is appended, since the row stores a copy and
        // figures() sets no padding for the whole table.
        TableCell c = cell(t, style(bold, 8, Qt::white));
        c.padding = Insets::symmetric(6, 4);
        row.cells << c;
    }
    return row;
}

// Yields exactly three cells, matching the three columns that both callers of figures() declare. A
// fourth column would need a cell here as well as a header text.
TableRow buildTableRow(const QString &label, const QString &value, const QString &details, const AnalyticsPdfGeneratorService::Fonts &f)
{
    TableCell l = cell(label, style(f.regular, 8, QColor(0x21, 0x21, 0x21)));
    TableCell v = cell(value, style(f.bold, 8.5, QColor(0x21, 0x21, 0x21)), Qt::AlignCenter, {}, TextOptions{TextAlign::center});
    TableCell d = cell(details, style(f.regular, 7.5, grey616));
    // Iterates over pointers so that the padding lands on l, v and d themselves; a loop over
    // values would change copies and leave the cells as they were.
    for (TableCell *c : {&l, &v, &d})
        c->padding = Insets::symmetric(6, 3.5);
    // The row copies the cells, so this has to come after the padding loop.
    return TableRow{{l, v, d}, Qt::white};
}

// Common frame of the two fixed three-column tables. Header and rows are taken by value and moved
// into the table, so a caller can pass a temporary without a copy or keep its own list.
NodePtr figures(const QList<TableColumn> &columns, TableRow header, QList<TableRow> rows)
{
    Table t;
    t.columns = columns;
    t.border = TableBorder::all;
    t.borderWidth = 0.5;
    t.borderColor = gridGrey;
    t.header = std::move(header);
    t.rows = std::move(rows);
    return table(std::move(t));
}

// Two columns side by side: parish and place at the left, badge and creation time at the right. An
// empty place leaves out its line and the gap above it, so no hole remains under the name.
NodePtr pageHeader(const QString &parishName, const QString &place, const QString &stamp, const AnalyticsPdfGeneratorService::Fonts &f)
{
    QList<NodePtr> left{text(parishName, style(f.bold, 12, navy, 0.2))};
    if (!place.isEmpty())
        left << gap(2) << text(place, style(f.regular, 8.5, grey616));
    BoxStyle badge;
    badge.fill = navy;
    badge.radius = 3;
    badge.padding = Insets::symmetric(6, 2.5);
    NodePtr right = column({box(badge, text(u"System Sorvia"_s, style(f.bold, 7.5, Qt::white))), gap(3),
                            text(u"Sporządzono: "_s + stamp, style(f.regular, 7.5, grey757))},
                           CrossAlign::end);
    // The left column is expanded and takes the width the badge column leaves over. The rule and
    // the last gap belong to the header, so they separate it from the body on each page that
    // repeats it.
    return column({row({expanded(column(left)), right}, CrossAlign::start), gap(6), rule(1, navy), gap(10)}, CrossAlign::stretch);
}

// Runs once per page with that page's PageInfo. The total in page.count is part of the text, for
// example "Strona 2 z 3", which is why the footer is a callback and not a ready node.
NodePtr pageFooter(const QString &parishName, const PageInfo &page, const AnalyticsPdfGeneratorService::Fonts &f)
{
    const QString line =
        u"Wiadomość wygenerowana przez Sorvia ("_s + productWebDomain() + u") na zlecenie Parafii pw. "_s + parishName;
    TextStyle italic = style(f.italic, 7, grey757);
    return column({rule(0.5, greyBDB), gap(4),
                   row({expanded(text(line, italic)), gap(8),
                        text(u"Strona %1 z %2"_s.arg(page.number).arg(page.count), style(f.regular, 7.5, grey757))},
                       CrossAlign::end)},
                  CrossAlign::stretch);
}

// Expects at least one insight; document() skips the section for an empty list, which would
// otherwise draw a box holding nothing but the closing gap.
NodePtr diagnosis(const QList<AiInsightItem> &insights, const AnalyticsPdfGeneratorService::Fonts &f)
{
    QList<NodePtr> entries;
    for (qsizetype i = 0; i < insights.size(); ++i) {
        const AiInsightItem &item = insights.at(i);
        // The gap goes before each entry except the first, so three insights get two gaps between
        // them.
        if (i > 0)
            entries << gap(4);
        // The bullet is its own cell in the row, so wrapped lines of the description start under
        // the title and not under the bullet. Title and description are spans of one rich text and
        // flow on together.
        entries << row({text(u"• "_s, style(f.bold, 9, navy)),
                        expanded(richText({Span{item.title + u": "_s, style(f.bold, 8.5, navy)},
                                           Span{item.description, style(f.regular, 8.5, grey424)}}))},
                       CrossAlign::start);
    }
    entries << gap(4);
    BoxStyle b;
    b.fill = diagnosisFill;
    b.borderColor = band;
    b.borderWidth = 0.5;
    b.radius = 4;
    b.padding = Insets::all(8);
    return box(b, column(entries, CrossAlign::stretch));
}

// Only the plus has to be added, as the number brings its own minus: 5 gives "+5", 0 gives "+0"
// and -3 gives "-3".
QString signedNumber(qint64 v) { return (v >= 0 ? u"+"_s : QString()) + n(v); }

NodePtr sacramentsTable(const SacramentAnalyticsData &s, const AnalyticsPdfGeneratorService::Fonts &f)
{
    // Baptisms minus funerals of the year, and negative when funerals prevail: 40 and 45 give -5,
    // shown as "-5" with the text for a negative balance. The type must stay signed for this.
    const int balance = s.totalBaptisms - s.totalFunerals;
    const QList<TableRow> rows{
        buildTableRow(u"1. Chrzty święte"_s, n(s.totalBaptisms),
                      u"Chłopcy: "_s + n(s.baptizedBoys) + u", Dziewczynki: "_s + n(s.baptizedGirls) + u" (Niemowlęta: "_s
                          + n(s.baptizedUnderOne) + u", Dzieci: "_s + n(s.baptizedOneToSeven) + u", Dorośli: "_s
                          + n(s.baptizedOverSeven) + u")"_s,
                      f),
        buildTableRow(u"2. Sakrament bierzmowania"_s, n(s.totalConfirmations), u"Młodzież i dorośli umocnieni darami Ducha Świętego"_s, f),
        buildTableRow(u"3. Sakrament małżeństwa"_s, n(s.totalMarriages),
                      u"Konkordatowe: "_s + n(s.marriagesConcordat) + u", Kanoniczne: "_s + n(s.marriagesCanonical)
                          + u", Z dyspensą: "_s + n(s.marriagesWithDispensation) + u" (Śr. wiek: M "_s
                          + fixedDecimal(s.averageHusbandAge, 1) + u" / K "_s + fixedDecimal(s.averageWifeAge, 1) + u" l.)"_s,
                      f),
        buildTableRow(u"4. Pogrzeby chrześcijańskie"_s, n(s.totalFunerals),
                      u"Dzieci: "_s + n(s.funeralsUnder18) + u", Dorośli: "_s + n(s.funerals18To64) + u", Seniorzy: "_s
                          + n(s.funerals65Plus) + u" (Zaopatrzeni sakramentami: "_s + n(s.funeralsWithSacraments) + u")"_s,
                      f),
        buildTableRow(u"5. Przyrost naturalny (chrzty a zgony)"_s, signedNumber(balance),
                      balance < 0 ? u"Ujemny bilans demograficzny parafii"_s : u"Dodatni bilans demograficzny parafii"_s, f)};
    // The number column keeps 60 and the outer two divide the rest 3 to 4; with 490 left over they
    // get 210 and 280.
    return figures({TableColumn::flexWidth(3), TableColumn::fixedWidth(60), TableColumn::flexWidth(4)},
                   buildTableHeaderRow({u"Wskaźnik sakramentalny"_s, u"Liczba"_s, u"Podział szczegółowy i informacje uzupełniające"_s},
                                       f.bold),
                   rows);
}

NodePtr parishLifeTable(const ComprehensiveAnalyticsData &data, const AnalyticsPdfGeneratorService::Fonts &f)
{
    const FamilyDemographicAnalyticsData &d = data.demographics;
    const IntentionAnalyticsData &i = data.intentions;
    const OfferingAnalyticsData &o = data.offerings;
    const CampaignAnalyticsData &c = data.campaigns;
    // The cast keeps the fraction, so 250 members in 100 families give 2.5 and not 2. A parish
    // without registered families gets 0 instead of a division by zero.
    const double perFamily = d.totalFamilies > 0 ? double(d.totalMembers) / d.totalFamilies : 0;
    // A short local name for the static formatter, so the rows below print amounts in one way.
    const auto zl = &AnalyticsPdfGeneratorService::formatCurrency;
    // The texts given to valueOf are keys of the data, not labels, and may differ from the wording
    // beside them: the label says "Dziękczynno-błagalne" while the key is "Dziękczynno-błagalna".
    // Rewording a label is harmless, but a changed key no longer finds its figure. The details
    // name just two kinds and two categories, so they need not add up to the total in the middle
    // column.
    const QList<TableRow> rows{
        buildTableRow(u"Liczba zarejestrowanych rodzin"_s, n(d.totalFamilies),
                      u"Zarejestrowani parafianie: "_s + n(d.totalMembers) + u" (Śr. "_s + fixedDecimal(perFamily, 1)
                          + u" os./rodzinę)"_s,
                      f),
        buildTableRow(u"Odprawione intencje mszalne"_s, n(i.totalIntentions),
                      u"Za zmarłych: "_s + n(valueOf(i.intentionsByKind, u"Za zmarłych"_s, 0)) + u", Dziękczynno-błagalne: "_s
                          + n(valueOf(i.intentionsByKind, u"Dziękczynno-błagalna"_s, 0)),
                      f),
        buildTableRow(u"Suma zebranych ofiar parafialnych"_s, zl(o.totalAmount),
                      u"Taca: "_s + zl(valueOf(o.amountByCategory, u"Taca niedzielna"_s, 0.0)) + u", Remont: "_s
                          + zl(valueOf(o.amountByCategory, u"Fundusz remontowy"_s, 0.0)),
                      f),
        buildTableRow(u"Średnia ofiara / transakcja"_s, zl(o.averageOffering),
                      u"Liczba odnotowanych wpłat: "_s + n(o.offeringsCount), f),
        buildTableRow(u"Komunikacja i biuletyn"_s, n(c.totalCampaigns) + u" wysyłek"_s,
                      u"Dotarto do: "_s + n(c.totalRecipients) + u" os., Średni Open Rate: "_s + fixedDecimal(c.averageOpenRate, 1)
                          + u"%, CTR: "_s + fixedDecimal(c.averageClickRate, 1) + u"%"_s,
                      f)};
    return figures({TableColumn::flexWidth(3), TableColumn::fixedWidth(80), TableColumn::flexWidth(3.5)},
                   buildTableHeaderRow({u"Kategoria gospodarczo-duszpasterska"_s, u"Wartość"_s, u"Szczegóły"_s}, f.bold), rows);
}

// Has one column for the metric and one for each entry of c.years. The header and the rows both
// walk c.years in its own order, which keeps every value under its year; filtering or sorting must
// therefore be done in the list itself.
NodePtr multiYearTable(const ComparativeAnalyticsData &c, const AnalyticsPdfGeneratorService::Fonts &f)
{
    Table t;
    t.border = TableBorder::all;
    t.borderWidth = 0.5;
    t.borderColor = gridGrey;
    t.cellPadding = Insets::all(4);
    t.columns << TableColumn::flexWidth(1);
    TableRow header;
    header.fill = navy;
    const TextStyle head = style(f.bold, 8, Qt::white);
    header.cells << cell(u"Wskaźnik"_s, head);
    for (int year : c.years) {
        t.columns << TableColumn::flexWidth(1);
        // The base year is marked in its heading, as the percentages below refer to it: with base
        // 2022 the columns read "Rok 2022 (baza)", "Rok 2023".
        header.cells << cell(u"Rok "_s + n(year) + (year == c.baseYear ? u" (baza)"_s : QString()), head, Qt::AlignCenter, {},
                             TextOptions{TextAlign::center});
    }
    // Runs after the last year has been added, so that the whole header gets 5 in place of the
    // table's general padding of 4.
    for (TableCell &cellInHeader : header.cells)
        cellInHeader.padding = Insets::all(5);
    t.header = header;
    for (const MetricComparisonRow &metric : c.rows) {
        TableRow r;
        r.fill = Qt::white;
        r.cells << cell(metric.metricName + u" ["_s + metric.unit + u"]"_s, style(f.bold, 7.5, navy));
        for (int year : c.years) {
            QString value = metric.valueText(year);
            QColor colour = Qt::black;
            // The base year is not compared with itself. A year for which changeFor yields nothing
            // is treated the same way: the cell shows the bare value in black.
            const std::optional<double> change = year != c.baseYear ? metric.changeFor(year) : std::nullopt;
            if (change) {
                // The change is already a percentage and is not multiplied here: 12.5 appends "
                // (+12.5%)" and -4 appends " (-4.0%)". As in signedNumber, just the plus is
                // written by hand.
                value += u" ("_s + (*change >= 0 ? u"+"_s : QString()) + fixedDecimal(*change, 1) + u"%)"_s;
                // The colour follows the sign of the unrounded change and says nothing about
                // whether growth is welcome for that metric.
                if (*change > 0)
                    colour = growth;
                else if (*change < 0)
                    colour = decline;
            }
            r.cells << cell(value, style(f.regular, 7.5, colour), Qt::AlignCenter, {}, TextOptions{TextAlign::center});
        }
        t.rows << r;
    }
    return table(std::move(t));
}

} // namespace

QString AnalyticsPdfGeneratorService::formatCurrency(double amount) { return fixedDecimal(amount, 2) + u" zł"_s; }

// The result depends on the arguments alone; the clock and the font cache are read by the caller,
// so the same input gives the same layout on whichever thread it runs.
Document AnalyticsPdfGeneratorService::document(const ComprehensiveAnalyticsData &data, const std::optional<QString> &diocese,
                                                const std::optional<QString> &city, const QString &parishName, const Fonts &f,
                                                const QDateTime &generatedAt)
{
    // City comes before diocese. Absent and empty parts are dropped before joining, so the
    // separator appears only when both are there, and with neither the place is empty and
    // pageHeader leaves its line out.
    QStringList placeParts;
    for (const std::optional<QString> &part : {city, diocese})
        if (part && !part->isEmpty())
            placeParts << *part;
    const QString place = placeParts.join(u" • "_s);
    // A fixed numeric pattern, independent of the system locale: 5 March 2024, 9:07 gives
    // "05.03.2024 09:07".
    const QString stamp = generatedAt.toString(u"dd.MM.yyyy HH:mm"_s);

    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Insets::symmetric(32, 28);
    // Both callbacks capture by value because the flow leaves this function inside the returned
    // Document and calls them later; references to place, stamp or the parameters would dangle by
    // then.
    flow.header = [=](const PageInfo &) { return pageHeader(parishName, place, stamp, f); };
    flow.footer = [=](const PageInfo &page) { return pageFooter(parishName, page, f); };
    flow.footerGap = 8;

    const TextOptions centred{TextAlign::center};
    flow.blocks << column({text(u"Roczne sprawozdanie statystyczno-duszpasterskie"_s, style(f.bold, 14, navy), centred), gap(2),
                           text(u"Podsumowanie wskaźników duszpasterskich, sakramentalnych i finansowych za rok "_s
                                    + n(data.sacraments.selectedYear),
                                style(f.regular, 9.5, grey424), centred)},
                          CrossAlign::stretch)
                << space(14);
    // Without insights the title, the box and their spacing are left out together. The Roman
    // numerals are part of the title texts and do not shift when a section is missing.
    if (!data.insights.isEmpty())
        flow.blocks << buildSectionHeader(u"I. Diagnoza duszpasterska"_s, f.bold) << space(4) << diagnosis(data.insights, f)
                    << space(10);
    flow.blocks << buildSectionHeader(u"II. Statystyka sakramentów"_s, f.bold) << space(4) << sacramentsTable(data.sacraments, f)
                << space(10);
    flow.blocks << buildSectionHeader(u"III. Życie parafialne"_s, f.bold) << space(4) << parishLifeTable(data, f) << space(10);
    // Being the last section it adds no space after itself, which could otherwise run over onto a
    // further page.
    if (!data.comparative.rows.isEmpty())
        flow.blocks << buildSectionHeader(u"IV. Zestawienie wieloletnie"_s, f.bold) << space(4)
                    << multiYearTable(data.comparative, f);
    Document doc;
    doc.addFlow(std::move(flow));
    return doc;
}

QFuture<QByteArray> AnalyticsPdfGeneratorService::generateOfficialReportPdf(const ComprehensiveAnalyticsData &data,
                                                                            const std::optional<QString> &diocese,
                                                                            const std::optional<QString> &city,
                                                                            const QString &parishName)
{
    // The font cache lives on the UI thread; the document composes on a worker with copies.
    SafePdfFontHelper &helper = SafePdfFontHelper::instance();
    // Loaded here and not inside the worker's lambda, so this method has to be called on the UI
    // thread.
    Fonts fonts;
    fonts.regular = helper.loadRegularFont();
    fonts.bold = helper.loadBoldFont();
    fonts.italic = helper.loadItalicFont();
    // Read once at the time of the request, so the stamp does not depend on when the worker gets
    // its turn and is the same on all pages.
    const QDateTime now = QDateTime::currentDateTime();
    // The copying capture also copies the objects behind the reference parameters, so the caller
    // may change or destroy its data as soon as the future is returned.
    return QtConcurrent::run(
        [=] { return certificate_skeleton::compose(document(data, diocese, city, parishName, fonts, now), u"Raport analityczny"_s); });
}
