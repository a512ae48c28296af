/*
 * Checks the pure functions that turn analytics data into what the screen shows: percent changes,
 * chart axes, quick-stat tiles, the copied insight text and the multi-year table. They take plain
 * structs and return strings, lists or tiles, so no widget is created. Expected texts are written
 * out literally, which pins rounding, signs and units along with the wording.
 */
#include "features/analytics/presentation/widgets/analytics_formatting.h"
#include "support/registry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace analytics_ui;

class AnalyticsFormattingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void percentChange_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("previous");
        QTest::addColumn<QString>("text");
        QTest::newRow("growth") << 12.0 << 10.0 << "+20% r/r";
        QTest::newRow("drop") << 8.0 << 10.0 << "-20% r/r";
        QTest::newRow("none") << 10.0 << 10.0 << "+0% r/r";
        // 997 against 1000 is -0.3%, which rounds to 0 but keeps the minus, so a drop is not shown
        // as "+0%". The sign has to come from the difference, not from the rounded number.
        QTest::newRow("a small drop keeps its sign") << 997.0 << 1000.0 << "-0% r/r";
        // 1.125 against 1 is exactly 12.5% and goes up to 13; rounding half to even would give 12.
        QTest::newRow("half away from zero") << 1.125 << 1.0 << "+13% r/r";
    }
    void percentChange()
    {
        QFETCH(double, current);
        QFETCH(double, previous);
        QFETCH(QString, text);
        QCOMPARE(percentChangeText(current, previous), text);
    }

    void chartAxisRule_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("step");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("whole");
        QTest::newRow("all zero") << 0.0 << 10.0 << 2.0 << QStringList{"0", "2", "4", "6", "8", "10"} << false;
        // The top is the largest value plus a fifth: 7 × 1.2 = 8.4. A quarter of that is 2.1, and
        // the step is the whole number 2. Labels stop at 8 because the next one, 10, would lie
        // above the top. When everything is zero the top is 10, so the axis still has a height.
        QTest::newRow("7") << 7.0 << 8.4 << 2.0 << QStringList{"0", "2", "4", "6", "8"} << false;
        QTest::newRow("50") << 50.0 << 60.0 << 15.0 << QStringList{"0", "15", "30", "45", "60"} << false;
        // Plain axes shorten thousands, so 1200 becomes "1.2k". The grouped variant in the next
        // row has the same top and step but prints the number in full.
        QTest::newRow("2000") << 2000.0 << 2400.0 << 600.0 << QStringList{"0", "600", "1.2k", "1.8k", "2.4k"} << false;
        QTest::newRow("grouped: the integer part") << 2000.0 << 2400.0 << 600.0 << QStringList{"0", "600", "1200", "1800", "2400"} << true;
        // The grouped axis keeps the fractional step, 10.8 / 4 = 2.7, and cuts its labels instead:
        // 2.7, 5.4, 8.1 and 10.8 become 2, 5, 8 and 10. Rounding would give 3 and 11 at the two
        // ends.
        QTest::newRow("grouped, 9") << 9.0 << 10.8 << 2.7 << QStringList{"0", "2", "5", "8", "10"} << true;
    }
    void chartAxisRule()
    {
        QFETCH(double, largest);
        QFETCH(double, top);
        QFETCH(double, step);
        QFETCH(QStringList, labels);
        QFETCH(bool, whole);
        const ChartAxis axis = chartAxis(largest, whole);
        QCOMPARE(axis.top, top);
        QCOMPARE(axis.step, step);
        QCOMPARE(axis.labels, labels);
    }

    void quickStatsOfAnEmptyYear()
    {
        ComprehensiveAnalyticsData d;
        QStringList subtitles;
        bool allPositive = true;
        // Five sacrament tiles come first, then four community tiles; the index checks below
        // depend on that order. In an empty year no tile may look like bad news, so even a balance
        // of zero reads "+0" and "Przyrost".
        for (const QuickStatTile &t : sacramentTiles(d) + communityTiles(d)) {
            subtitles << t.subtitle;
            allPositive = allPositive && t.isPositive;
        }
        QCOMPARE(subtitles, (QStringList{u"0 chłopców, 0 dziewczynek"_s, u"Brak w tym roku"_s, u"0 konkordatowych"_s,
                                         u"Brak zgonów"_s, u"Przyrost"_s, u"0 mieszkańców"_s, u"0 wpłat"_s, u"Brak intencji"_s,
                                         u"Brak wysyłek"_s}));
        QVERIFY(allPositive);
        QCOMPARE(sacramentTiles(d).at(4).value, u"+0"_s);
        QCOMPARE(communityTiles(d).at(1).value, u"0 zł"_s);
    }

    void quickStatsSubtitlesAndColours()
    {
        ComprehensiveAnalyticsData d;
        d.sacraments.totalBaptisms = 8;
        d.sacraments.previousYearBaptisms = 10;
        d.sacraments.totalFunerals = 4;
        d.sacraments.funeralsWithSacraments = 2;
        d.sacraments.totalMarriages = 3;
        d.sacraments.averageHusbandAge = 29.5;
        d.sacraments.averageWifeAge = 27.4;
        d.campaigns.totalCampaigns = 2;
        d.campaigns.averageOpenRate = 39.6;
        // The tiles are computed from the data at the time of the call, so this list keeps the
        // first state while d is changed further down and the functions are called again.
        const QList<QuickStatTile> first = sacramentTiles(d);
        QCOMPARE(first.at(0).subtitle, u"-20% r/r"_s);
        QVERIFY(!first.at(0).isPositive);
        // The two average ages are rounded separately, 29.5 to 30 and 27.4 to 27.
        QCOMPARE(first.at(2).subtitle, u"Średnia 30 / 27 lat"_s);
        // 2 of 4 is 50% and not positive. Raising the count to 3 of 4, or 75%, turns the same tile
        // positive below.
        QCOMPARE(first.at(3).subtitle, u"50% z sakramentami"_s);
        QVERIFY(!first.at(3).isPositive);
        d.sacraments.totalBaptisms = 12;
        d.sacraments.funeralsWithSacraments = 3;
        QCOMPARE(sacramentTiles(d).at(0).subtitle, u"+20% r/r"_s);
        QVERIFY(sacramentTiles(d).at(3).isPositive);
        d.sacraments.totalBaptisms = 5;
        d.sacraments.totalFunerals = 9;
        // 5 baptisms less 9 funerals is -4, which changes the sign, the subtitle and the colour
        // together.
        QCOMPARE(sacramentTiles(d).at(4).value, u"-4"_s);
        QCOMPARE(sacramentTiles(d).at(4).subtitle, u"Ubytek"_s);
        QCOMPARE(sacramentTiles(d).at(4).color, red());
        const QuickStatTile mail = communityTiles(d).at(3);
        // The rate of 39.6 is rounded for display only to 40%, and at that rate the tile is not
        // positive.
        QCOMPARE(mail.value, u"40%"_s);
        QCOMPARE(mail.subtitle, u"Wskaźnik otwarć (2 wysyłek)"_s);
        QVERIFY(!mail.isPositive);
    }

    void insightsCopiedAsOneText()
    {
        const QList<AiInsightItem> items{{u"a"_s, u"T1"_s, u"D1"_s, u"K"_s, AiInsightType::anomaly, 1, u"R1"_s, u"L"_s},
                                         {u"b"_s, u"T2"_s, u"D2"_s, u"K"_s, AiInsightType::anomaly, 1, u"R2"_s, u"L"_s}};
        // An entry ends with a line break and entries are joined by another one, so a blank line
        // stands between them but none follows the last.
        QCOMPARE(insightsCopyText(items), u"• T1\n  D1\n  Wskazówka: R1\n\n• T2\n  D2\n  Wskazówka: R2\n"_s);
    }

    void multiYearSortAndSearch()
    {
        ComparativeAnalyticsData d;
        d.years = {2024, 2025};
        d.baseYear = 2024;
        // Rows differ only in name and in their change for 2025, which is the figure the growth
        // sort reads. An empty optional means that no change is known.
        const auto row = [](const QString &name, std::optional<double> change) {
            return MetricComparisonRow{name, u"aktów"_s, {{2024, 1}, {2025, 2.9}}, {{2024, 0.0}, {2025, change}}};
        };
        d.rows = {row(u"Liczba Ślubów"_s, 10), row(u"Liczba Chrztów"_s, std::nullopt), row(u"liczba małych"_s, -5),
                  row(u"Suma Ofiar"_s, 50)};
        const auto names = [&](const QString &key, const QString &search) {
            QStringList out;
            for (const MetricComparisonRow &r : multiYearRows(d, key, search))
                out << r.metricName;
            return out;
        };
        QCOMPARE(names(u"default"_s, QString()), (QStringList{u"Liczba Ślubów"_s, u"Liczba Chrztów"_s, u"liczba małych"_s, u"Suma Ofiar"_s}));
        // Names are compared with case, so capitals sort before small letters and "liczba małych"
        // comes after "Suma Ofiar".
        QCOMPARE(names(u"name_asc"_s, QString()), (QStringList{u"Liczba Chrztów"_s, u"Liczba Ślubów"_s, u"Suma Ofiar"_s, u"liczba małych"_s}));
        // The order is 50, 10, -5 and then the row with no known change. Read as 0, that row would
        // stand before the -5.
        QCOMPARE(names(u"growth_desc"_s, QString()), (QStringList{u"Suma Ofiar"_s, u"Liczba Ślubów"_s, u"liczba małych"_s, u"Liczba Chrztów"_s}));
        // The search ignores case, unlike the sort by name, and only filters: the rows that are
        // left keep the chosen order.
        QCOMPARE(names(u"growth_desc"_s, u"LICZBA"_s), (QStringList{u"Liczba Ślubów"_s, u"liczba małych"_s, u"Liczba Chrztów"_s}));
        // Counts are cut to their integer part, so 2.9 becomes "2", whereas the sum in PLN further
        // down is rounded from 1234.5 to 1235. A year without a value shows a dash, not a zero.
        QCOMPARE(multiYearValueText(d.rows.at(0), 2025), u"2"_s);
        QCOMPARE(multiYearValueText(d.rows.at(0), 2023), u"-"_s);
        MetricComparisonRow money{u"Suma"_s, u"PLN"_s, {{2025, 1234.5}}, {}};
        QCOMPARE(multiYearValueText(money, 2025), u"1235 zł"_s);
    }
};

SORVIA_TEST(AnalyticsFormattingTest)
#include "test_analytics_formatting.moc"
