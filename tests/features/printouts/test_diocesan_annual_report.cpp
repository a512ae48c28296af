/*
 * Builds the diocesan annual report from fixed yearly figures and checks that the texts, sums and
 * percentages reach a single A4 page. The figures come from a DiocesanAnnualStats value and the
 * place and parish details from the configuration, while the date of issue comes from the pinned
 * clock. The percentage of funerals with sacraments is also tested directly, apart from the PDF.
 */
#include "features/printouts/presentation/services/diocesan_annual_report_pdf_generator.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

// The breakdowns agree with their totals and should stay so when edited: 6 boys and 4 girls make
// 10 baptisms, as do the ages 7 + 2 + 1; marriages are 4 + 1 and 3 + 2, both 5; funerals are 1 + 2
// + 5 = 8.
DiocesanAnnualStats year2024()
{
    DiocesanAnnualStats s;
    s.year = 2024;
    s.totalBaptisms = 10;
    s.baptizedBoys = 6;
    s.baptizedGirls = 4;
    s.baptizedUnderOne = 7;
    s.baptizedOneToSeven = 2;
    s.baptizedOverSeven = 1;
    s.totalConfirmations = 31;
    s.firstCommunions = 2;
    s.totalMarriages = 5;
    s.marriagesBothCatholic = 4;
    s.marriagesWithDispensation = 1;
    s.marriagesConcordat = 3;
    s.marriagesCanonical = 2;
    s.totalFunerals = 8;
    s.funeralsUnder18 = 1;
    s.funerals18To64 = 2;
    s.funerals65Plus = 5;
    s.funeralsWithSacraments = 7;
    s.totalFamilies = 412;
    s.livingMembers = 1380;
    s.totalMasses = 365;
    return s;
}

} // namespace

class DiocesanAnnualReportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        PrintoutAssetsLoader::clearCaches();
        PrintoutAssetsLoader::setAssetsFolder(QString());
        // The date lies in the year after the one reported, so "KEP/2024" can only come from the
        // statistics and not from the clock.
        PrintoutFormatter::today = [] { return QDate(2025, 1, 20); };
    }
    void cleanup() { PrintoutFormatter::today = [] { return QDate::currentDate(); }; }

    void theReportOnOnePage()
    {
        PrintoutParish parish;
        const GeneratedPrintout out = generated(DiocesanAnnualReportPdfGenerator::generate(parish.configuration, year2024()));
        dumpPrintout(QStringLiteral("diocesan_report"), out.bytes);
        const QList<QSizeF> sizes = pdf_tools::pageSizes(out.bytes);
        QCOMPARE(sizes.size(), 1);
        QVERIFY(qAbs(sizes[0].width() - 595.28) < 1 && qAbs(sizes[0].height() - 841.89) < 1);
        // The extracted text has no white space, so each expected string is stripped in the same
        // way before the search. This is why a label and its figure can be written together:
        // "rodzin412" shows that 412 comes straight after its label.
        const QString text = out.extracted();
        for (const QString &t :
             {QStringLiteral("ROCZNE SPRAWOZDANIE STATYSTYCZNE"), QStringLiteral("Relatio Annua Dioecesana (2024)"), QStringLiteral("KEP/2024"),
              QStringLiteral("I. RUCH NATURALNY I SPRAWOWANE SAKRAMENTY"), QStringLiteral("Kategoria Sakramentalna"),
              QStringLiteral("Chłopcy: 6, Dziewczynki: 4 (do 1 r.ż.: 7, 1-7 lat: 2, dorośli: 1)"),
              QStringLiteral("Oboje katolicy: 4, Konkordatowe: 3, Kanoniczne: 2, Z dyspensą: 1"),
              QStringLiteral("Dzieci (<18 l.): 1, Dorośli (18-65 l.): 2, Seniorzy (65+ l.): 5"),
              QStringLiteral("II. STAN DUSZPASTERSKI I DYSPENSY KANONICZNE"), QStringLiteral("Wiatyk / Namaszczenie chorych (87.5%)"),
              QStringLiteral("Liczba zarejestrowanych rodzin412"), QStringLiteral("Szacunkowa liczba wiernych1380"),
              QStringLiteral("Liczba sprawowanych Mszy Św.365"), QStringLiteral("Kraków, dn. 20.01.2025 r."),
              QStringLiteral("Podpis Proboszcza"), QStringLiteral("Weryfikacja Księdza Dziekana"), PrintoutFooterStyles::productLine()})
            QVERIFY2(text.contains(pdf_tools::withoutSpaces(t)), qPrintable(t + " in " + text));
        // The figures sit in their column, centred; the page has no signature image.
        QCOMPARE(out.find(QStringLiteral("1380"))->font.bold, true);
        QCOMPARE(out.layout.pages[0].images().size(), 1); // the watermark: the default logo, under the emblem
    }

    void percentage_data()
    {
        QTest::addColumn<int>("funerals");
        QTest::addColumn<int>("withSacraments");
        QTest::addColumn<QString>("text");
        // With no funerals there is nothing to divide by, and the result is a plain "0" without a
        // decimal place. The other rows have one decimal: 1 of 3 is 33.33 and gives "33.3", 7 of 8
        // gives "87.5".
        QTest::newRow("no funerals") << 0 << 0 << "0";
        QTest::newRow("one of three") << 3 << 1 << "33.3";
        QTest::newRow("seven of eight") << 8 << 7 << "87.5";
        QTest::newRow("all") << 4 << 4 << "100.0";
    }
    void percentage()
    {
        QFETCH(int, funerals);
        QFETCH(int, withSacraments);
        QFETCH(QString, text);
        DiocesanAnnualStats s;
        s.totalFunerals = funerals;
        s.funeralsWithSacraments = withSacraments;
        QCOMPARE(DiocesanAnnualReportPdfGenerator::sacramentsPercentage(s), text);
    }

    void aParishWithoutCityOrFigures()
    {
        PrintoutParish parish;
        // Without a city the place line begins with the comma before the date.
        parish.configuration.addressCity = std::nullopt;
        // Only the year and the number of Masses are set. The percentage must then appear as
        // "(0%)", matching the "no funerals" row above, and the report must still fill exactly one
        // page.
        DiocesanAnnualStats empty;
        empty.year = 2023;
        empty.totalMasses = 365;
        const GeneratedPrintout out = generated(DiocesanAnnualReportPdfGenerator::generate(parish.configuration, empty));
        QVERIFY(out.has(QStringLiteral(", dn. 20.01.2025 r.")));
        QVERIFY(out.extracted().contains(QStringLiteral("Wiatyk/Namaszczeniechorych(0%)")));
        QVERIFY(out.extracted().contains(QStringLiteral("KEP/2023")));
        QCOMPARE(out.layout.pages.size(), 1);
    }
};

SORVIA_TEST(DiocesanAnnualReportTest)
#include "test_diocesan_annual_report.moc"
