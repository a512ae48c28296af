#include "base/utils/file_save_dialog.h"
#include "base/platform/platform_facilities.h"
#include "base/utils/product_info.h"
#include "features/analytics/data/analytics_export_service.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A small year: two baptisms, one funeral, a parish name that needs quoting, one insight.
ComprehensiveAnalyticsData fixture(int baptisms = 2, int funerals = 1)
{
    ComprehensiveAnalyticsData d;
    d.filter.selectedYear = 2025;
    // A fixed time keeps the full-text comparisons repeatable. It is expected as 04.03.2025 09:05,
    // so the single-digit day, month and hour also show the zero padding.
    d.generatedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
    SacramentAnalyticsData &s = d.sacraments;
    s.selectedYear = 2025;
    s.totalBaptisms = baptisms;
    s.baptizedBoys = baptisms;
    s.baptizedUnderOne = baptisms;
    // The monthly arrays count from zero while the CSV numbers its months from 1: index 0 becomes
    // the row 1;2;0;0;0 and index 11, set below, becomes 12;0;0;1;0.
    s.monthlyBaptisms[0].count = baptisms;
    s.totalFunerals = funerals;
    s.funerals65Plus = funerals;
    // Capped at one so that it cannot exceed the number of funerals, even when that is zero. With
    // the default single funeral the share is 1 of 1, printed as 100.0%.
    s.funeralsWithSacraments = funerals > 0 ? 1 : 0;
    s.monthlyFunerals[11].count = funerals;
    // This tie between 30.2 and 30.3 is held exactly in binary, so the expected 30.3 shows that
    // halves round up. The wife's age is left unset and is expected as 0.0.
    s.averageHusbandAge = 30.25;
    // The maps start with zero under the keys of the shared lists. The expected CSV prints those
    // zeros, as in the row Grupa wiekowa: 0-18;0; so a category without figures still gets its
    // line.
    d.demographics.ageGroups = zeroMap<int>(analytics_keys::ageGroups());
    d.demographics.householdSizes = zeroMap<int>(analytics_keys::householdSizes());
    d.intentions.intentionsByKind = zeroMap<int>(analytics_keys::intentionKinds());
    d.intentions.totalIntentions = 1;
    // Another exact tie, now at the third decimal: 50.125 is expected as 50.13. With a single
    // intention the average equals the sum.
    d.intentions.totalStipends = 50.125;
    d.intentions.averageStipend = 50.125;
    d.offerings.amountByCategory = zeroMap<double>(analytics_keys::offeringCategories());
    d.offerings.amountByPaymentMethod = zeroMap<double>(analytics_keys::paymentMethods());
    d.offerings.totalAmount = 1234.5;
    d.comparative.years = {2024, 2025};
    d.comparative.baseYear = 2024;
    // Only 2025 has a value. The absent 2024 prints as a dash and 2.6 rounds to 3, which gives the
    // row Liczba Chrztów [aktów];-;3.
    d.comparative.rows = {MetricComparisonRow{u"Liczba Chrztów"_s, u"aktów"_s, {{2025, 2.6}}, {{2025, std::nullopt}}}};
    // The title contains the field separator and the description contains quotes, so each triggers
    // CSV quoting for a different reason. Markdown prints both unchanged.
    d.insights = {AiInsightItem{u"x"_s, u"Tytuł; z średnikiem"_s, u"Opis \"cytat\""_s, u"Kat; egoria"_s,
                                AiInsightType::anomaly, 50, u"Rada"_s, u"1"_s}};
    return d;
}

// Combines a separator and quotes in one value: the CSV wraps the name in quotes and doubles the
// inner ones, while the Markdown summary keeps it as typed.
const QString parishName = u"Parafia \"Św. Anny\"; Kraków"_s;

} // namespace

class AnalyticsExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvOfASmallYear()
    {
        // The adjacent literals join into one string before arg() runs, so %1 in the System line
        // is filled in. Percent signs in figures such as 100.0% stay as they are because no digit
        // follows them.
        const QString expected =
            u"Raport analityczny Sorvia;;\n"
            u"Parafia;\"Parafia \"\"Św. Anny\"\"; Kraków\";\n"
            u"Analizowany rok;2025;\n"
            u"Wygenerowano;04.03.2025 09:05;\n"
            u"System;Sorvia (%1);\n"
            u"\n"
            u"=== Księgi sakramentów ===;;\n"
            u"Metryka;Wartość;Szczegóły\n"
            u"Liczba chrztów;2;Chłopcy: 2, Dziewczynki: 0\n"
            u"Chrzty niemowląt (do 1. roku);2;\n"
            u"Chrzty dzieci (1–7 lat);0;\n"
            u"Chrzty dorosłych (powyżej 7 lat);0;\n"
            u"Liczba ślubów;0;Konkordatowe: 0, Kanoniczne: 0, Z dyspensą: 0\n"
            u"Średni wiek nowożeńców;;Pan młody: 30.3 lat, Panna młoda: 0.0 lat\n"
            u"Liczba bierzmowań;0;\n"
            u"Liczba pogrzebów;1;Dzieci: 0, Dorośli: 0, Seniorzy (65+): 1\n"
            u"Zgony zaopatrzone sakramentami;1;100.0% zgonów\n"
            u"Bilans naturalny (chrzty – pogrzeby);1;\n"
            u"\n"
            u"Rozkład miesięczny sakramentów;;;;\n"
            u"Miesiąc;Chrzty;Śluby;Pogrzeby;Bierzmowania\n"
            u"1;2;0;0;0\n2;0;0;0;0\n3;0;0;0;0\n4;0;0;0;0\n5;0;0;0;0\n6;0;0;0;0\n"
            u"7;0;0;0;0\n8;0;0;0;0\n9;0;0;0;0\n10;0;0;0;0\n11;0;0;0;0\n12;0;0;1;0\n"
            u"\n"
            u"=== Kartoteka rodzin i mieszkańców ===;;\n"
            u"Łączna liczba zarejestrowanych rodzin;0;\n"
            u"Łączna liczba mieszkańców / parafian;0;\n"
            u"Średnia wielkość rodziny;0.00;osób na gospodarstwo\n"
            u"Rodziny wymagające uwagi / kontaktu;0;(0.0%)\n"
            u"Struktura wiekowa;;\n"
            u"Grupa wiekowa: 0-18;0;\nGrupa wiekowa: 19-35;0;\nGrupa wiekowa: 36-60;0;\nGrupa wiekowa: 60+;0;\n"
            u"Grupa wiekowa: Nieznany;0;\n"
            u"Wielkość gospodarstw;;\n"
            u"1 osoba;0 rodzin;\n2 osoby;0 rodzin;\n3-4 osoby;0 rodzin;\n5+ osób;0 rodzin;\n"
            u"\n"
            u"=== Intencje mszalne ===;;\n"
            u"Łączna liczba intencji;1;\n"
            u"Odprawione intencje;0;\n"
            u"Oczekujące intencje;0;\n"
            u"Suma stypendiów mszalnych;50.13 PLN;\n"
            u"Średnie stypendium mszalne;50.13 PLN;\n"
            u"Typ intencji: Za zmarłych;0;\nTyp intencji: Dziękczynno-błagalna;0;\nTyp intencji: Jubileuszowa;0;\n"
            u"Typ intencji: Gregoriańska;0;\nTyp intencji: O powołania;0;\nTyp intencji: Inne;0;\n"
            u"\n"
            u"=== Finanse i ofiary ===;;\n"
            u"Łączna suma ofiar;1234.50 PLN;\n"
            u"Liczba zarejestrowanych wpłat;0;\n"
            u"Średnia pojedyncza ofiara;0.00 PLN;\n"
            u"Kategoria: Taca niedzielna;0.00 PLN;\nKategoria: Kolęda duszpasterska;0.00 PLN;\n"
            u"Kategoria: Fundusz remontowy;0.00 PLN;\nKategoria: Intencje mszalne;0.00 PLN;\n"
            u"Kategoria: Zbiórki celowe / Charytatywne;0.00 PLN;\nKategoria: Inne ofiary;0.00 PLN;\n"
            u"Metoda: Gotówka;0.00 PLN;\nMetoda: Przelew bankowy;0.00 PLN;\nMetoda: Terminal / Płatność online;0.00 PLN;\n"
            u"\n"
            u"=== Zestawienie porównawcze lat (2024, 2025) ===;;\n"
            u"Wskaźnik;2024;2025\n"
            u"Liczba Chrztów [aktów];-;3\n"
            u"\n"
            u"=== Wskazówki i spostrzeżenia duszpasterskie ===;;\n"
            u"Kategoria;Kat; egoria;\n"
            u"Tytuł;\"Tytuł; z średnikiem\";\n"
            u"Opis;\"Opis \"\"cytat\"\"\";\n"
            u"Wskazówka duszpasterska;Rada;\n"
            u"---;;\n"_s.arg(productWebDomain());
        QCOMPARE(AnalyticsExportService::buildCsv(fixture(), parishName), expected);
    }

    void csvEndsAtTheInsightsHeadingWithoutInsightsAndBalancesKeepTheirSign()
    {
        // One baptism less three funerals gives -2, the negative side of the balance.
        ComprehensiveAnalyticsData d = fixture(1, 3);
        d.insights.clear();
        const QString csv = AnalyticsExportService::buildCsv(d, u"Parafia"_s);
        QVERIFY(csv.endsWith(u"\n=== Wskazówki i spostrzeżenia duszpasterskie ===;;\n"_s));
        // The leading newline ties the match to the start of a line. A name with neither separator
        // nor quotes is written without quoting.
        QVERIFY(csv.contains(u"\nParafia;Parafia;\n"_s));
        QVERIFY(csv.contains(u"\nBilans naturalny (chrzty – pogrzeby);-2;\n"_s));
        QVERIFY(!csv.contains(u'\r'));
        // Two less two is a plain 0 in the CSV, whereas the Markdown summary writes +0 for the
        // same counts.
        QVERIFY(AnalyticsExportService::buildCsv(fixture(2, 2), u"P"_s).contains(u"\nBilans naturalny (chrzty – pogrzeby);0;\n"_s));
    }

    void summaryOfASmallYear()
    {
        // The two spaces at the end of the header lines are Markdown hard breaks; without them the
        // lines would flow into one paragraph. Both values go into a single arg() call, which
        // fills %1 in its two places and %2 in one pass.
        const QString expected =
            u"# Podsumowanie statystyczne i duszpasterskie — rok 2025\n"
            u"**Parafia:** Parafia \"Św. Anny\"; Kraków  \n"
            u"**Data sprawozdania:** 04.03.2025 09:05  \n"
            u"**System:** System Kancelaryjny Sorvia ([%1](%2))  \n"
            u"\n"
            u"---\n## Księgi sakramentów\n"
            u"- **Chrzty:** 2 (chłopcy: 2, dziewczynki: 0)\n"
            u"- **Śluby:** 0 (konkordatowe: 0, kanoniczne: 0, z dyspensą: 0)\n"
            u"- **Bierzmowania:** 0\n"
            u"- **Pogrzeby:** 1 (zaopatrzeni sakramentami: 1, tj. **100.0%**)\n"
            u"- **Bilans demograficzny (przyrost naturalny):** **+1**\n"
            u"\n"
            u"---\n## Społeczność i demografia\n"
            u"- **Zarejestrowanych rodzin:** 0\n"
            u"- **Parafian w kartotece:** 0\n"
            u"- **Średnia wielkość gospodarstwa:** 0.00 os.\n"
            u"- **Rodziny wymagające uwagi duszpasterskiej:** 0 (0.0%)\n"
            u"\n"
            u"---\n## Ofiarność i życie liturgiczne\n"
            u"- **Suma zarejestrowanych ofiar:** 1234.50 PLN\n"
            u"- **Liczba intencji mszalnych:** 1 (odprawione: 0)\n"
            u"- **Suma stypendiów mszalnych:** 50.13 PLN\n"
            u"\n"
            u"---\n## Wskazówki i spostrzeżenia duszpasterskie\n"
            u"### Tytuł; z średnikiem\n"
            u"Opis \"cytat\"\n"
            u"> **Wskazówka duszpasterska:** Rada\n"
            u"\n"
            u"---\n"
            u"„Wiadomość wygenerowana przez Sorvia (%1) na zlecenie Parafii pw. Parafia \"Św. Anny\"; Kraków”\n"_s.arg(
                productWebDomain(), productWebAddress());
        QCOMPARE(AnalyticsExportService::generateMarkdownSummary(fixture(), parishName), expected);
        // Equal counts and no insights let one summary cover both edges: the zero balance and the
        // empty section.
        ComprehensiveAnalyticsData even = fixture(2, 2);
        even.insights.clear();
        const QString summary = AnalyticsExportService::generateMarkdownSummary(even, u"P"_s);
        QVERIFY(summary.contains(u"**+0**\n"_s));
        // The closing rule follows the heading directly here, without the blank line that ends an
        // insight.
        QVERIFY(summary.contains(u"## Wskazówki i spostrzeżenia duszpasterskie\n---\n„"_s));
    }

    void csvGoesThroughTheSaveDialog()
    {
        QTemporaryDir folder;
        // The test keeps its own shared pointer so that it can ask the dialog for the suggested
        // name after the export.
        auto dialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
        const auto saved = AnalyticsExportService::exportToCsv(fixture(), parishName);
        // The result has two layers: the outer one tells that the export did not fail, the inner
        // one holds the path of the written file. Both must be checked before the double
        // dereference below.
        QVERIFY(saved && *saved);
        // Only the start with the selected year and the extension are compared; whatever stands
        // between them is left open.
        QVERIFY(dialog->lastSuggestedName().startsWith(u"sorvia_analityka_2025_"_s));
        QVERIFY(dialog->lastSuggestedName().endsWith(u".csv"_s));
        QFile file(**saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte order mark, which helps spreadsheet programs read
        // the Polish letters correctly. buildCsv() returns text without it, so the mark belongs to
        // the saved file only.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "Raport analityczny Sorvia;;\n"));

        // A dialog made without a folder plays the user who cancels. Cancelling is not a failure:
        // the outer layer is set and the inner one is empty.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        const auto cancelled = AnalyticsExportService::exportToCsv(fixture(), parishName);
        QVERIFY(cancelled && !*cancelled);
    }
};

// The moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header.
SORVIA_TEST(AnalyticsExportTest)
#include "test_analytics_export.moc"
