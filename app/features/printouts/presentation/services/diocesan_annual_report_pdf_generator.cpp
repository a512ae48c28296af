/*
 * Lays out a parish's yearly statistics as a single page with two tables, a note and a signature
 * row. The public generate method loads the italic font, copies the figures into a callback and
 * lets certificate_skeleton::generate run it on a worker. The callback calls document, which
 * formats the numbers into table rows, stacks the blocks in one column and hands that to
 * singlePage. The totals and breakdowns arrive already counted in the stats object; the percentage
 * of funerals with sacraments is the one figure calculated here.
 */
#include "features/printouts/presentation/services/diocesan_annual_report_pdf_generator.h"

#include "features/printouts/presentation/services/certificate_skeleton.h"

using namespace pdf;

namespace {

using printout_colors::ink;
const QColor slate(0x33, 0x41, 0x55);
const QColor greyText = printout_colors::secondary;
const QColor lightGrey = printout_colors::caption;

// Writes plain digits with no grouping, so 12345 prints as "12345" whatever the system locale. The
// year relies on this as well.
QString n(qint64 v) { return QString::number(v); }

NodePtr buildSectionHeader(const QString &label, const PdfFont &bold)
{
    return certificate_skeleton::sectionBand(text(label, TextStyle{bold, 8.5, ink}), Insets::symmetric(6, 2.5));
}

constexpr Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;

// The cells are matched to the column widths in figures by position, so header and body rows must
// both keep three cells in the order label, number, detail.
TableRow buildTableHeaderRow(const QString &a, const QString &b, const QString &c, const PdfFont &bold)
{
    const TextStyle s{bold, 7.5, ink};
    return TableRow{{cell(a, s, topLeft), cell(b, s, topLeft), cell(c, s, topLeft)}, QColor(0xF8, 0xFA, 0xFC)};
}

// The number is centred twice, once as a cell and once as text, while label and detail stay top
// left. The empty last value means no fill, which sets body rows apart from the tinted header row.
TableRow buildTableRow(const QString &label, const QString &value, const QString &detail, const PdfFont &regular, const PdfFont &bold)
{
    return TableRow{{cell(label, TextStyle{bold, 7.5, slate}, topLeft),
                     cell(value, TextStyle{bold, 8, ink}, Qt::AlignHCenter | Qt::AlignTop, {}, TextOptions{TextAlign::center}),
                     cell(detail, TextStyle{regular, 7, greyText}, topLeft)},
                    {}};
}

// The number column is fixed at 55 and the other two share the rest as 3 to 3.5. In a table 510
// wide, 455 remain, giving 210 for the label and 245 for the detail. Both tables on the page use
// this function, so their columns line up.
NodePtr figures(const TableRow &header, const QList<TableRow> &rows)
{
    Table t;
    t.columns = {TableColumn::flexWidth(3), TableColumn::fixedWidth(55), TableColumn::flexWidth(3.5)};
    t.border = TableBorder::all;
    t.borderWidth = 0.6;
    t.borderColor = QColor(0xCB, 0xD5, 0xE1);
    t.cellPadding = Insets::symmetric(4, 2.5);
    t.header = header;
    t.rows = rows;
    return table(std::move(t));
}

// The rule has a fixed width of 130 and the caption is centred below it, so captions of different
// length do not change the line.
NodePtr signatureLine(const PdfFont &bold, const QString &caption)
{
    return column({sized(130, 0.6, rule(0.6, lightGrey)), gap(2), text(caption, TextStyle{bold, 7.5, Qt::black})},
                  CrossAlign::center);
}

} // namespace

// Returns the number without a percent sign; the caller adds it. With no funerals the result is
// "0", which avoids a division by zero, whereas 0 out of 5 gives "0.0".
QString DiocesanAnnualReportPdfGenerator::sacramentsPercentage(const DiocesanAnnualStats &s)
{
    if (s.totalFunerals == 0)
        return QStringLiteral("0");
    // The casts come before the division, because whole-number division would turn 3 of 8 into 0.
    // As written, 3 of 8 gives "37.5" and 1 of 3 gives "33.3".
    return QString::number(double(s.funeralsWithSacraments) / double(s.totalFunerals) * 100.0, 'f', 1);
}

// Takes the italic font as a separate argument because the context carries only bold and regular.
Document DiocesanAnnualReportPdfGenerator::document(const certificate_skeleton::Context &c, const PdfFont &italic,
                                                    const DiocesanAnnualStats &s)
{
    const PdfFont &bold = c.bold;
    const PdfFont &regular = c.regular;
    const QString year = n(s.year);
    // The detail texts print the breakdowns as they come and nothing checks that they add up to
    // the total in the middle column. Marriage categories can overlap, since one marriage may
    // count both as concordat and as having a dispensation.
    const QList<TableRow> sacraments{
        buildTableRow(QStringLiteral("1. Chrzty Święte"), n(s.totalBaptisms),
                      QStringLiteral("Chłopcy: ") + n(s.baptizedBoys) + QStringLiteral(", Dziewczynki: ") + n(s.baptizedGirls)
                          + QStringLiteral(" (do 1 r.ż.: ") + n(s.baptizedUnderOne) + QStringLiteral(", 1-7 lat: ")
                          + n(s.baptizedOneToSeven) + QStringLiteral(", dorośli: ") + n(s.baptizedOverSeven) + QStringLiteral(")"),
                      regular, bold),
        buildTableRow(QStringLiteral("2. Pierwsza Komunia Święta"), n(s.firstCommunions),
                      QStringLiteral("Dzieci wczesnokomunijne i klas III"), regular, bold),
        buildTableRow(QStringLiteral("3. Sakrament Bierzmowania"), n(s.totalConfirmations), QStringLiteral("Młodzież i dorośli"),
                      regular, bold),
        buildTableRow(QStringLiteral("4. Sakrament Małżeństwa"), n(s.totalMarriages),
                      QStringLiteral("Oboje katolicy: ") + n(s.marriagesBothCatholic) + QStringLiteral(", Konkordatowe: ")
                          + n(s.marriagesConcordat) + QStringLiteral(", Kanoniczne: ") + n(s.marriagesCanonical)
                          + QStringLiteral(", Z dyspensą: ") + n(s.marriagesWithDispensation),
                      regular, bold),
        buildTableRow(QStringLiteral("5. Pogrzeby Chrześcijańskie"), n(s.totalFunerals),
                      QStringLiteral("Dzieci (<18 l.): ") + n(s.funeralsUnder18) + QStringLiteral(", Dorośli (18-65 l.): ")
                          + n(s.funerals18To64) + QStringLiteral(", Seniorzy (65+ l.): ") + n(s.funerals65Plus),
                      regular, bold)};
    // The figure for marriages with a dispensation also appears in the details of the sacraments
    // table. Both places read the same member, so they cannot disagree.
    const QList<TableRow> pastoral{
        buildTableRow(QStringLiteral("Zmarli zaopatrzeni sakramentami"), n(s.funeralsWithSacraments),
                      QStringLiteral("Wiatyk / Namaszczenie chorych (") + sacramentsPercentage(s) + QStringLiteral("%)"), regular, bold),
        buildTableRow(QStringLiteral("Małżeństwa z dyspensą biskupa"), n(s.marriagesWithDispensation),
                      QStringLiteral("Dyspensa od przeszkody różnicy religii / kultu"), regular, bold),
        buildTableRow(QStringLiteral("Liczba zarejestrowanych rodzin"), n(s.totalFamilies), QStringLiteral("Kartoteka rodzin w kancelarii"),
                      regular, bold),
        buildTableRow(QStringLiteral("Szacunkowa liczba wiernych"), n(s.livingMembers), QStringLiteral("Osoby w kartotekach parafialnych"),
                      regular, bold),
        buildTableRow(QStringLiteral("Liczba sprawowanych Mszy Św."), n(s.totalMasses),
                      QStringLiteral("Przyjęte i odprawione intencje mszalne"), regular, bold)};

    // The date is the day the page is composed, not a day in the reported year: a report for 2024
    // made on 5 March 2025 ends with "dn. 05.03.2025 r.".
    const QString place = c.configuration.addressCity.value_or(QString()) + QStringLiteral(", dn. ")
                          + certificate_skeleton::dateText(PrintoutFormatter::today()) + QStringLiteral(" r.");
    // This column is assembled by hand instead of through mainColumn, since its bottom row holds
    // three items: place and date, the parish priest's line and the dean's line. The spacer and
    // the footer that mainColumn would add therefore have to be listed here, with the spacer
    // before the signature row to keep it at the bottom. The year goes into both the title and the
    // number, for example "KEP/2024".
    NodePtr content = column(
        {certificate_skeleton::header(c, QStringLiteral("Relatio Annua Dioecesana (") + year + QLatin1Char(')'),
                                      QStringLiteral("ROCZNE SPRAWOZDANIE STATYSTYCZNE"), QStringLiteral("KEP/") + year, 48),
         gap(8), buildSectionHeader(QStringLiteral("I. RUCH NATURALNY I SPRAWOWANE SAKRAMENTY"), bold), gap(3),
         figures(buildTableHeaderRow(QStringLiteral("Kategoria Sakramentalna"), QStringLiteral("Liczba"),
                                     QStringLiteral("Szczegóły / Podział Kanoniczny"), bold),
                 sacraments),
         gap(8), buildSectionHeader(QStringLiteral("II. STAN DUSZPASTERSKI I DYSPENSY KANONICZNE"), bold), gap(3),
         figures(buildTableHeaderRow(QStringLiteral("Wskaźnik"), QStringLiteral("Wartość"), QStringLiteral("Adnotacja"), bold), pastoral),
         gap(8),
         certificate_skeleton::noteBox(
             text(QStringLiteral("Niniejsze sprawozdanie zostało sporządzone na podstawie ksiąg metrykalnych i kartotek kancelaryjnych "
                                 "parafii zgodnie z normami Prawa Kanonicznego i wytycznymi Konferencji Episkopatu Polski. Dane "
                                 "przekazywane są do Wydziału Duszpasterskiego Kurii Diecezjalnej."),
                  TextStyle{italic, 7, greyText}, TextOptions{TextAlign::justify}),
             0.5, 4, Insets::all(6)),
         spacer(),
         row({column({text(place, TextStyle{regular, 8, Qt::black}), gap(2),
                      text(QStringLiteral("Miejscowość i data"), TextStyle{regular, 6.5, lightGrey})},
                     CrossAlign::start),
              signatureLine(bold, QStringLiteral("Podpis Proboszcza")),
              signatureLine(bold, QStringLiteral("Weryfikacja Księdza Dziekana"))},
             CrossAlign::end, MainAlign::spaceBetween),
         gap(6), PrintoutFooterStyles::buildOfficialSorviaFooter(bold, regular, c.configuration)},
        CrossAlign::stretch);
    // Format and frame type keep their defaults, an A4 page without the gold frame. The watermark
    // is smaller and fainter than the default, 340 at 0.04 against 400 at 0.08, so the small table
    // text stays readable over it.
    certificate_skeleton::PageSetup page;
    page.margins = Insets::all(16);
    page.watermarkSize = 340;
    page.watermarkOpacity = 0.04;
    page.framePadding = Insets::only(22, 18, 22, 16);
    return certificate_skeleton::singlePage(c, page, content);
}

QFuture<QByteArray> DiocesanAnnualReportPdfGenerator::generate(const ParishConfiguration &configuration,
                                                               const DiocesanAnnualStats &stats)
{
    // Loaded here, before the worker starts, because the font caches belong to the UI thread. The
    // callback then carries its own copies of the font and the figures.
    const PdfFont italic = SafePdfFontHelper::instance().loadItalicFont();
    // The language is fixed to "pl", so this report has no language parameter.
    return certificate_skeleton::generate(configuration, QStringLiteral("pl"), [italic, stats](const certificate_skeleton::Context &c) {
        return document(c, italic, stats);
    });
}
