/*
 * Drives the chart widgets without showing them: it calls their touch and tap methods as a pointer
 * would and reads back the centre text, tooltip, legend or touched index. Child widgets are found
 * by object name, so names such as legendChip, chartEmpty and chartArea are part of what is
 * tested. Free functions for value texts, label shortening, bar widths and colours are checked
 * directly. The last slot builds a small router to see where a link button leads.
 */
#include "base/providers/provider_container.h"
#include "kit/router/router_provider.h"
#include "features/analytics/presentation/widgets/analytics_charts.h"
#include "features/analytics/presentation/widgets/analytics_formatting.h"
#include "support/registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace analytics_ui;

namespace {

QStringList chipTexts(const QWidget &chart)
{
    QStringList out;
    for (const QPushButton *chip : chart.findChildren<QPushButton *>(u"legendChip"_s))
        out << chip->text();
    return out;
}

// Years run backwards from 2025, so comparison(3) gives 2025, 2024 and 2023, with the oldest as
// the base year. At least one year is required, because last() must not be called on an empty
// list. The second value of a snapshot grows with the index, the rest are the same for each year.
ComparativeAnalyticsData comparison(int years)
{
    ComparativeAnalyticsData d;
    for (int i = 0; i < years; ++i) {
        d.years << 2025 - i;
        d.snapshots << YearMetricSnapshot{2025 - i, 5 + i, 2, 3, 4, 0, 0};
    }
    d.baseYear = d.years.last();
    return d;
}

} // namespace

class AnalyticsChartsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // Decimals appear only when the value has a fraction, so 12.0 becomes "12" whatever number
        // of decimals is asked for. An empty unit also drops the space before it.
        QTest::newRow("bar, a fraction") << 12.5 << 1 << "zł" << "12.5 zł";
        QTest::newRow("bar, whole") << 12.0 << 1 << "zł" << "12 zł";
        QTest::newRow("line, a fraction") << 12.5 << 2 << "zł" << "12.50 zł";
        QTest::newRow("no unit leaves no blank") << 3.0 << 1 << "" << "3";
        // 0.125 is exact in binary and so a true tie. Rounding half to even would print 0.12.
        QTest::newRow("half away from zero") << 0.125 << 2 << "zł" << "0.13 zł";
    }
    void valueTexts()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(tooltipValue(value, decimals, unit), text);
    }

    void barsAndLabels()
    {
        // Up to ten bars use the wide size, from eleven on the narrow one; a touched bar is wider
        // in both cases.
        QCOMPARE(barWidth(10, false), 18);
        QCOMPARE(barWidth(10, true), 24);
        QCOMPARE(barWidth(11, false), 12);
        QCOMPARE(barWidth(11, true), 16);
        // Twelve points, a full year of months, still show all their labels. From thirteen on only
        // the even indexes keep theirs.
        for (int i = 0; i < 12; ++i)
            QVERIFY(lineLabelShown(12, i));
        for (int i = 0; i < 13; ++i)
            QCOMPARE(lineLabelShown(13, i), i % 2 == 0);
        // Up to 12 characters a label stays as it is. A longer one is cut to its first 10 plus two
        // dots: "ul. Długa 12" has exactly 12 and is kept, "ul. Długa 123" has 13 and is cut right
        // after the space.
        QCOMPARE(shortLabel(u"Dziękczynno-błagalna"_s), u"Dziękczynn.."_s);
        QCOMPARE(shortLabel(u"ul. Długa 12"_s), u"ul. Długa 12"_s);
        QCOMPARE(shortLabel(u"ul. Długa 123"_s), u"ul. Długa .."_s);
    }

    void colourRule_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        // This label also contains a word for marriage, which by itself leads to dark blue, as
        // "Liczba Ślubów" shows. The order of the checks therefore matters: the test for offerings
        // has to win.
        QTest::newRow("offerings before the books") << "Ofiary ślubne" << gold();
        QTest::newRow("payments") << "Wpłaty" << gold();
        QTest::newRow("campaigns") << "Kampanie wiadomości" << navy();
        QTest::newRow("announcements") << "Ogłoszenia parafialne" << navy();
        QTest::newRow("baptisms") << "Liczba Chrztów" << navy();
        QTest::newRow("marriages") << "Liczba Ślubów" << darkBlue();
        QTest::newRow("funerals") << "Liczba Pogrzebów" << slate();
        QTest::newRow("confirmations") << "Liczba Bierzmowań" << gold();
        QTest::newRow("intentions") << "Zamówione Intencje Mszalne" << gold();
        QTest::newRow("families") << "Rodziny" << gold();
        QTest::newRow("anything else") << "Przyrost Naturalny Parafii" << navy();
    }
    void colourRule()
    {
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        QCOMPARE(colorForSacrament(label), colour);
    }

    void donutSharesCentreAndTouch()
    {
        // The slice worth 0 is dropped before anything is counted. The chips show 3 of 4 and 1 of
        // 4, and index 0 in touch() means the first slice that is left, not the first one passed
        // in.
        LuxuryPieDonutChart donut({{u"Za zmarłych"_s, 0, slate()}, {u"Dziękczynno-błagalna"_s, 3, navy()}, {u"Inne"_s, 1, gold()}},
                                  std::nullopt, u"Wszystkie"_s);
        QCOMPARE(chipTexts(donut), (QStringList{u"Dziękczynno-błagalna (75%)"_s, u"Inne (25%)"_s}));
        QCOMPARE(donut.centerValueText(), u"4"_s);
        QCOMPARE(donut.centerLabelText(), u"Wszystkie"_s);
        donut.touch(0);
        QCOMPARE(donut.centerValueText(), u"3"_s);
        QCOMPARE(donut.centerLabelText(), u"Dziękczynn.."_s);
        // The touch is cleared first because a tap on the legend toggles: the first tap selects
        // slice 1, the second sets the index back to -1 and returns the total to the centre.
        donut.touch(-1);
        donut.tapLegend(1);
        QCOMPARE(donut.touchedIndex(), 1);
        donut.tapLegend(1);
        QCOMPARE(donut.touchedIndex(), -1);
        QCOMPARE(donut.centerValueText(), u"4"_s);
        donut.touch(0);
        QCOMPARE(donut.touchedIndex(), 0);

        // A centre text passed in replaces the computed total, but only while no slice is touched;
        // after a touch the slice's own value is shown.
        LuxuryPieDonutChart given({{u"A"_s, 2.5, navy()}}, u"12 zł"_s, u"Suma"_s);
        QCOMPARE(given.centerValueText(), u"12 zł"_s);
        given.touch(0);
        QCOMPARE(given.centerValueText(), u"2.5"_s);
    }

    void emptyChartsSayWhy()
    {
        LuxuryPieDonutChart zeros({{u"A"_s, 0, navy()}, {u"B"_s, 0, gold()}}, std::nullopt, u"X"_s);
        InteractiveBarChart bars({}, navy(), std::nullopt, u"zł"_s);
        SmoothAreaLineChart line({}, navy(), u"zł"_s);
        // The element type is spelled out because the three pointers have different types, from
        // which the compiler could not deduce a common one. A donut with slices that are all zero
        // counts as empty, just like a chart with no points.
        for (QWidget *w : std::initializer_list<QWidget *>{&zeros, &bars, &line})
            QCOMPARE(w->findChild<QLabel *>(u"chartEmpty"_s)->text(), u"Brak danych w wybranym okresie"_s);
        ComparisonGroupedBarChart grouped(ComparativeAnalyticsData{});
        QCOMPARE(grouped.findChild<QLabel *>(u"chartEmpty"_s)->text(), u"Brak danych do porównania"_s);
    }

    void touchedItemsAndTheirTooltips()
    {
        InteractiveBarChart bars({{u"Sty"_s, 12.5}, {u"Lut"_s, 3}}, navy(), std::nullopt, u"zł"_s);
        bars.touch(0);
        QCOMPARE(bars.touchedIndex(), 0);
        QVERIFY(bars.tooltipText().contains(u"12.5 zł"_s));
        // An index past the last bar clears the selection instead of being kept, so the tooltip
        // never has to look up a bar that does not exist.
        bars.touch(7);
        QCOMPARE(bars.touchedIndex(), -1);

        SmoothAreaLineChart line({{u"Sty"_s, 12.5}}, gold(), u"zł"_s);
        line.touch(0);
        // The line chart reports its touch as an optional, with no value for "nothing touched",
        // where the bar chart uses -1. It also prints two decimals where the bars print one.
        QCOMPARE(line.touchedIndex(), std::optional<int>(0));
        QVERIFY(line.tooltipText().contains(u"12.50 zł"_s));
        line.touch(std::nullopt);
        QVERIFY(!line.touchedIndex());

        ComparisonGroupedBarChart grouped(comparison(3));
        // The first argument picks the group of bars, the second the year within it. Group 3 is
        // confirmations and year index 1 is 2024, whose snapshot holds 4; touchedIndex() returns
        // the group alone.
        grouped.touch(3, 1);
        QCOMPARE(grouped.touchedIndex(), 3);
        QVERIFY(grouped.tooltipText().contains(u"Bierzmowania (Rok 2024)"_s));
        QVERIFY(grouped.tooltipText().contains(u"4 aktów"_s));
        QCOMPARE(grouped.findChildren<QLabel *>(u"legendYear"_s).size(), 3);
    }

    void groupedYearColours()
    {
        // Colours go by the position of the year, not by its number. Positions 0 and 1 share navy,
        // 2 to 4 share gold, and an index past the special ones falls back to navy.
        const QList<QColor> expected{navy(), navy(), gold(), gold(), gold(), darkBlue(), navy()};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(ComparisonGroupedBarChart::yearColor(i), expected.at(i));
    }

    void panelSwitchCallsBackEvenForTheSelectedType()
    {
        // Without a chart type and a callback the panel builds no switch at all, and the height
        // passed in goes to the chart area itself.
        AnalyticsChartContainer plain(u"T"_s, u"S"_s, new QWidget, 290, navy());
        QVERIFY(!plain.findChild<QWidget *>(u"chartTypeSwitch"_s));
        QCOMPARE(plain.findChild<QWidget *>(u"chartArea"_s)->height(), 290);

        QList<AnalyticsChartVisualType> picked;
        AnalyticsChartContainer switching(u"T"_s, u"S"_s, new QWidget, 270, navy(), AnalyticsChartVisualType::bar,
                                          [&](AnalyticsChartVisualType t) { picked << t; });
        const QList<QToolButton *> buttons = switching.findChild<QWidget *>(u"chartTypeSwitch"_s)->findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons.at(0)->toolTip(), u"Wykres słupkowy"_s);
        QCOMPARE(buttons.at(2)->toolTip(), u"Wykres kołowy"_s);
        QVERIFY(buttons.at(0)->isChecked());
        // Button 0 is already checked, and clicking it must still report its type. The list proves
        // that both clicks arrived, in order; it is declared before the panel because the callback
        // writes to it by reference.
        buttons.at(0)->click();
        buttons.at(1)->click();
        QCOMPARE(picked, (QList<AnalyticsChartVisualType>{AnalyticsChartVisualType::bar, AnalyticsChartVisualType::line}));
    }

    void linkButtonReplacesTheLocation()
    {
        ProviderContainer c;
        Router::Config config;
        const auto page = [](const RouteMatch &, RouteContext &) -> QWidget * { return new QWidget; };
        config.routes = {RouteDef{u"/analytics"_s, u"analytics"_s, page, {}, false},
                         RouteDef{u"/baptisms"_s, u"baptisms"_s, page, {}, false}};
        config.initialLocation = u"/analytics"_s;
        config.animate = false;
        // A router without the sign-in redirect: only where the link goes matters here.
        c.overrideWith(routerProvider, [config](ProviderContainer &cc) { return std::make_shared<Router>(cc, config); });
        Router &router = routerProvider(c);
        std::unique_ptr<QWidget> view(router.view());
        router.go(u"/analytics"_s);
        AnalyticsKartotekaLinkButton link(c, u"Księga chrztów"_s, u"/baptisms"_s, u"water_drop"_s, navy());
        link.click();
        // The location is polled while events are processed, so the check also holds when
        // navigation finishes after click() returns. An empty history afterwards shows that the
        // link replaced the page; a pushed one could be popped.
        QTRY_COMPARE(router.currentLocation(), u"/baptisms"_s);
        QVERIFY(!router.canPop());
    }
};

SORVIA_TEST(AnalyticsChartsTest)
#include "test_analytics_charts.moc"
