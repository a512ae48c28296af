/*
 * Generates the official PDF report from one fixture year and checks what ends up on its pages:
 * texts, colours, section order, page numbers and page size. Most tests call report(), which runs
 * the generator, and then search the extracted text or, through run(), the single text runs of the
 * layout. Variants of the fixture drop sections, even out the balance or add rows until the table
 * spans several pages. The last test goes through the export service and a registered save dialog
 * instead.
 */
#include "base/utils/file_save_dialog.h"
#include "base/platform/platform_facilities.h"
#include "base/utils/product_info.h"
#include "features/analytics/data/analytics_export_service.h"
#include "features/printouts/presentation/services/analytics_pdf_generator_service.h"
#include "features/printouts/printout_test_support.h"
#include "support/registry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The expected text colours of a rise and a drop in the multi-year table. They are compared for
// equality, so a slightly different shade fails.
const QColor growthGreen(0x16, 0xA3, 0x4A);
const QColor declineRed(0xDC, 0x26, 0x26);

// The figures agree with each other, so derived texts can be checked: 3 baptisms less 5 funerals
// give -2, 10 members in 4 families give 2.5, and 1234.5 over 3 offerings gives 411.5. No
// generation time is set, and the tests look only for the label before the date.
ComprehensiveAnalyticsData year2025()
{
    ComprehensiveAnalyticsData d;
    d.filter.selectedYear = 2025;
    SacramentAnalyticsData &s = d.sacraments;
    s.selectedYear = 2025;
    s.totalBaptisms = 3;
    s.baptizedBoys = 2;
    s.baptizedGirls = 1;
    s.baptizedUnderOne = 2;
    s.baptizedOverSeven = 1;
    s.totalMarriages = 2;
    s.marriagesConcordat = 1;
    s.marriagesCanonical = 1;
    // Expected as 31.3 in the marriages line, to one decimal like the wife's 28.6.
    s.averageHusbandAge = 31.25;
    s.averageWifeAge = 28.6;
    s.totalFunerals = 5;
    s.funerals65Plus = 5;
    s.funeralsWithSacraments = 4;
    d.demographics.totalFamilies = 4;
    d.demographics.totalMembers = 10;
    d.intentions.totalIntentions = 6;
    d.intentions.intentionsByKind = {{u"Za zmarłych"_s, 4}, {u"Dziękczynno-błagalna"_s, 2}};
    d.offerings.totalAmount = 1234.5;
    d.offerings.averageOffering = 411.5;
    d.offerings.offeringsCount = 3;
    // Only one category is present. The report still prints Remont: 0.00 zł, so a missing key has
    // to count as zero.
    d.offerings.amountByCategory = {{u"Taca niedzielna"_s, 1000.0}};
    d.campaigns.totalCampaigns = 2;
    d.campaigns.totalRecipients = 120;
    d.campaigns.averageOpenRate = 41.25;
    d.campaigns.averageClickRate = 7;
    d.insights = {AiInsightItem{u"a"_s, u"Spadek chrztów"_s, u"Mniej chrztów niż przed rokiem."_s, u"Sakramenty"_s,
                                AiInsightType::negativeTrend, 80, u"Rada"_s, u"-25%"_s}};
    ComparativeAnalyticsData &c = d.comparative;
    c.years = {2023, 2024, 2025};
    c.baseYear = 2023;
    // Amounts are rounded to whole units: 12500.4 prints as 12500 and 10937.85 as 10938. The
    // second map holds the percentage for a year; the base year 2023 has none, so its cell shows
    // the amount alone.
    c.rows = {MetricComparisonRow{u"Suma ofiar"_s, u"PLN"_s, {{2023, 12500.4}, {2024, 10937.85}, {2025, 12500.4}},
                                  {{2024, -12.5}, {2025, 0.0}}},
              MetricComparisonRow{u"Liczba Chrztów"_s, u"aktów"_s, {{2023, 4}, {2025, 3.7}}, {{2025, 25.0}}}};
    return d;
}

// The optional arguments let a test leave out the diocese or the city; the parish name stays the
// same for all of them.
GeneratedPrintout report(const ComprehensiveAnalyticsData &data, std::optional<QString> diocese = u"Diecezja tarnowska"_s,
                         std::optional<QString> city = u"Bochnia"_s)
{
    AnalyticsPdfGeneratorService service;
    return generated(service.generateOfficialReportPdf(data, diocese, city, u"św. Mikołaja"_s));
}

// Finds the first run, in page order, whose whole text equals the given one. Because the match is
// exact, 12500 zł does not also find 12500 zł (+0.0%). The run is returned as a copy, or nothing
// if no run matches.
std::optional<pdf::TextRun> run(const GeneratedPrintout &out, const QString &exact)
{
    for (const pdf::DisplayPage &page : out.layout.pages)
        for (const pdf::TextRun &t : page.texts())
            if (t.text == exact)
                return t;
    return std::nullopt;
}

} // namespace

class AnalyticsReportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theSectionsAndTheirFigures()
    {
        const GeneratedPrintout out = report(year2025());
        dumpPrintout(u"analytics_report"_s, out.bytes);
        const QList<QSizeF> sizes = pdf_tools::pageSizes(out.bytes);
        QVERIFY(!sizes.isEmpty());
        // A4 portrait in points, with a tolerance of less than one point for rounding in the file.
        QVERIFY(qAbs(sizes[0].width() - 595.28) < 1 && qAbs(sizes[0].height() - 841.89) < 1);
        const QString text = out.extracted();
        // Spaces are stripped from the expected texts because the extracted text is compared
        // without them. Neighbouring cells run together there, which is why the title, figure and
        // remark of the balance row form one string. The entry for page 1 of 1 also requires the
        // whole report to fit on a single page.
        for (const QString &t :
             {u"św. Mikołaja"_s, u"Bochnia • Diecezja tarnowska"_s, u"System Sorvia"_s, u"Sporządzono: "_s,
              u"Roczne sprawozdanie statystyczno-duszpasterskie"_s,
              u"Podsumowanie wskaźników duszpasterskich, sakramentalnych i finansowych za rok 2025"_s,
              u"I. Diagnoza duszpasterska"_s, u"Spadek chrztów: Mniej chrztów niż przed rokiem."_s,
              u"II. Statystyka sakramentów"_s, u"Chłopcy: 2, Dziewczynki: 1 (Niemowlęta: 2, Dzieci: 0, Dorośli: 1)"_s,
              u"Konkordatowe: 1, Kanoniczne: 1, Z dyspensą: 0 (Śr. wiek: M 31.3 / K 28.6 l.)"_s,
              u"Dzieci: 0, Dorośli: 0, Seniorzy: 5 (Zaopatrzeni sakramentami: 4)"_s,
              u"5. Przyrost naturalny (chrzty a zgony)-2Ujemny bilans demograficzny parafii"_s, u"III. Życie parafialne"_s,
              u"Zarejestrowani parafianie: 10 (Śr. 2.5 os./rodzinę)"_s, u"Za zmarłych: 4, Dziękczynno-błagalne: 2"_s,
              u"1234.50 zł"_s, u"Taca: 1000.00 zł, Remont: 0.00 zł"_s, u"Liczba odnotowanych wpłat: 3"_s, u"2 wysyłek"_s,
              u"Dotarto do: 120 os., Średni Open Rate: 41.3%, CTR: 7.0%"_s, u"IV. Zestawienie wieloletnie"_s,
              u"Rok 2023 (baza)"_s, u"Suma ofiar [PLN]"_s, u"Liczba Chrztów [aktów]"_s,
              u"Wiadomość wygenerowana przez Sorvia ("_s + productWebDomain() + u") na zlecenie Parafii pw. św. Mikołaja"_s,
              u"Strona 1 z 1"_s})
            QVERIFY2(text.contains(pdf_tools::withoutSpaces(t)), qPrintable(t + u" in "_s + text));
        // Section order as printed.
        const QStringList lines = out.lines();
        // indexOf() gives -1 for an absent line, so these comparisons concern order alone; that
        // the headings are present is checked by the loop above.
        QVERIFY(lines.indexOf(u"I. Diagnoza duszpasterska"_s) < lines.indexOf(u"II. Statystyka sakramentów"_s));
        QVERIFY(lines.indexOf(u"III. Życie parafialne"_s) < lines.indexOf(u"IV. Zestawienie wieloletnie"_s));
    }

    void multiYearCellsAndColours_data()
    {
        // Qt Test runs this function first and then calls the test of the same name once for each
        // row. The column names must match those in QFETCH.
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("base year: no percentage") << u"12500 zł"_s << QColor(Qt::black);
        // 10937.85 is rounded up to 10938, and the negative percentage turns the cell red.
        QTest::newRow("a drop") << u"10938 zł (-12.5%)"_s << declineRed;
        // A change of exactly zero gets a plus sign but stays black, so only a real rise is green.
        QTest::newRow("no change") << u"12500 zł (+0.0%)"_s << QColor(Qt::black);
        // Counts are cut and not rounded: 3.7 prints as 3, unlike the amounts in the row above it.
        QTest::newRow("a rise, cut to whole") << u"3 (+25.0%)"_s << growthGreen;
        QTest::newRow("no value") << u"-"_s << QColor(Qt::black);
    }
    void multiYearCellsAndColours()
    {
        QFETCH(QString, cellText);
        QFETCH(QColor, colour);
        const GeneratedPrintout out = report(year2025());
        const std::optional<pdf::TextRun> found = run(out, cellText);
        // Has to stand before the dereference below: on failure it leaves the test and prints all
        // lines of the report.
        QVERIFY2(found, qPrintable(out.lines().join(u" | "_s)));
        QCOMPARE(found->color, colour);
    }

    void withoutInsightsOrComparisonAndAnEvenBalance()
    {
        ComprehensiveAnalyticsData d = year2025();
        d.insights.clear();
        d.comparative.rows.clear();
        // Three baptisms less three funerals make zero, which the report prints as +0 with the
        // remark for a positive balance.
        d.sacraments.totalFunerals = 3;
        const GeneratedPrintout out = report(d, std::nullopt, std::nullopt);
        const QStringList lines = out.lines();
        QVERIFY(!lines.contains(u"I. Diagnoza duszpasterska"_s));
        // The section depends on the rows: the three years are still set in the data, yet the
        // heading must be gone.
        QVERIFY(!lines.contains(u"IV. Zestawienie wieloletnie"_s));
        QVERIFY(lines.contains(u"II. Statystyka sakramentów"_s));
        QVERIFY(out.extracted().contains(u"+0Dodatnibilansdemograficznyparafii"_s));
        // No city and no diocese: the parish name stands alone above the rule.
        const int name = int(lines.indexOf(u"św. Mikołaja"_s));
        // value() returns an empty string past the end of the list, so a missing line fails the
        // comparison instead of stopping the program.
        QCOMPARE(lines.value(name + 1), u"System Sorvia"_s);
    }

    void theDioceseAloneWhenTheCityIsEmpty()
    {
        // The city is given but empty, which differs from std::nullopt in the type and must print
        // the same: no city and no bullet before the diocese.
        const GeneratedPrintout out = report(year2025(), u"Diecezja tarnowska"_s, QString());
        QVERIFY(out.has(u"Diecezja tarnowska"_s));
        QVERIFY(!out.extracted().contains(u"•Diecezja"_s));
    }

    void everyPageCarriesItsNumber()
    {
        ComprehensiveAnalyticsData d = year2025();
        // Copied on purpose: a reference into the list would not survive the list growing in the
        // loop. The table ends up with 92 rows, the two of the fixture and 90 copies.
        const MetricComparisonRow row = d.comparative.rows.first();
        for (int i = 0; i < 90; ++i)
            d.comparative.rows << row;
        const GeneratedPrintout out = report(d);
        // How many pages the rows take depends on the face's metrics: about three.
        const QStringList pages = pdf_tools::pages(out.bytes);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        const qsizetype count = pages.size();
        for (qsizetype p = 0; p < count; ++p) {
            const QString page = pdf_tools::withoutSpaces(pages.at(p));
            // The total is taken from the finished file, so each footer must already know the
            // final page count. On failure the end of the page text is shown, where the footer is
            // likely to be.
            QVERIFY2(page.contains(u"Strona%1z%2"_s.arg(p + 1).arg(count)), qPrintable(page.right(200)));
            QVERIFY(page.contains(u"SystemSorvia"_s));
        }
        // The table's header repeats on the page it runs over to.
        QVERIFY(pdf_tools::withoutSpaces(pages.last()).contains(u"Rok2023(baza)"_s));
    }

    void savedThroughTheDialogOrCancelled()
    {
        QTemporaryDir folder;
        auto dialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
        AnalyticsPdfGeneratorService service;
        ParishConfiguration parish;
        parish.name = u"św. Mikołaja"_s;
        // The export returns a future, so it is awaited here while the service and the parish are
        // still alive on the stack. The result has the same two layers as the CSV export: success
        // outside, path inside.
        const auto saved = awaitFuture(AnalyticsExportService::exportToPdf(service, year2025(), parish), 30000);
        QVERIFY(saved && *saved);
        QVERIFY(dialog->lastSuggestedName().startsWith(u"sorvia_raport_analityczny_2025_"_s));
        QVERIFY(dialog->lastSuggestedName().endsWith(u".pdf"_s));
        QFile file(**saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // PDF files begin with this signature, so the check tells a real document from an empty or
        // foreign file.
        QVERIFY(file.readAll().startsWith("%PDF"));

        // From here on the registered dialog has no folder and acts as a user who cancels, which
        // must come back as success without a path.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        const auto cancelled = awaitFuture(AnalyticsExportService::exportToPdf(service, year2025(), parish), 30000);
        QVERIFY(cancelled && !*cancelled);
        // The folder still holds just the PDF from the first export, so the cancelled one left
        // nothing behind in it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    }
};

SORVIA_TEST(AnalyticsReportTest)
#include "test_analytics_pdf_report.moc"
