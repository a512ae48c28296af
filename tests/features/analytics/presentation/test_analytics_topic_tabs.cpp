/*
 * Builds the topic tabs straight from fixed 2025 figures, without database or page, and checks the
 * subtitles, legend chips, links and empty notices they show. Each test starts from year2025(),
 * changes fields where a case needs it, and passes a flag for the wide or narrow layout. The tab
 * functions return finished widgets, so the texts are read at once, with no waiting. The helpers
 * collect texts in child order, which means that comparing a whole list also checks the order of
 * the panels.
 */
#include "base/providers/provider_container.h"
#include "kit/widgets/elided_label.h"
#include "features/analytics/presentation/widgets/analytics_topic_tabs.h"
#include "support/registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList subtitles(const QWidget *tab)
{
    QStringList out;
    for (const ElidedLabel *l : tab->findChildren<ElidedLabel *>(u"chartSubtitle"_s))
        out << l->text();
    return out;
}

// Each chip reads as a label with its rounded share in brackets. Sections of several charts on one
// tab end up in the same list.
QStringList chips(const QWidget *tab)
{
    QStringList out;
    for (const QPushButton *chip : tab->findChildren<QPushButton *>(u"legendChip"_s))
        out << chip->text();
    return out;
}

QStringList links(const QWidget *tab)
{
    QStringList out;
    for (const AnalyticsKartotekaLinkButton *b : tab->findChildren<AnalyticsKartotekaLinkButton *>())
        out << b->route();
    return out;
}

// Only the fields below are set; everything else, campaigns and priests among them, keeps its
// default, and some tests rely on that to see the empty state.
ComprehensiveAnalyticsData year2025()
{
    ComprehensiveAnalyticsData d;
    d.filter.selectedYear = 2025;
    SacramentAnalyticsData &s = d.sacraments;
    // The year is held both in the filter and in the sacraments' own figures, so the two must be
    // set alike.
    s.selectedYear = 2025;
    s.totalBaptisms = 4;
    s.baptizedBoys = 3;
    s.baptizedGirls = 1;
    s.totalMarriages = 3;
    s.totalFunerals = 3;
    s.funeralsWithSacraments = 3;
    d.demographics.totalFamilies = 5;
    // 12 members in 5 families give the average of 2.40 that the families test expects.
    d.demographics.totalMembers = 12;
    // The counts add up to the 5 families. The first bucket is 0 on purpose: it must not appear in
    // the legend.
    d.demographics.householdSizes = {{u"1 osoba"_s, 0}, {u"2 osoby"_s, 1}, {u"3-4 osoby"_s, 3}, {u"5+ osób"_s, 1}};
    d.demographics.topStreets = {StreetStat{u"ul. Kościelna 12"_s, 2, 6}, StreetStat{u"ul. Długa 12"_s, 1, 4}};
    d.intentions.totalIntentions = 2;
    d.intentions.averageStipend = 50.5;
    // 10 of 40 and 30 of 40, so the shares come out as 25% and 75%.
    d.offerings.amountByPaymentMethod = {{u"Gotówka"_s, 10.0}, {u"Terminal / Płatność online"_s, 30.0}};
    return d;
}

} // namespace

class AnalyticsTopicTabsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Varies the average ages, the number of the 3 funerals with sacraments, and the layout. An
    // age of 0.0 stands for no known ages, and the marriage subtitle then names the year instead.
    void sacramentsSubtitles_data()
    {
        QTest::addColumn<double>("husband");
        QTest::addColumn<double>("wife");
        QTest::addColumn<int>("withSacraments");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("wide, no ages, all provided")
            << 0.0 << 0.0 << 3 << true
            << QStringList{u"Suma: 4 chrztów w 2025 roku (3 chłopców, 1 dziewczynek)"_s, u"Suma: 3 ślubów w 2025 roku"_s,
                           u"Niemowlęta, dzieci oraz dorośli"_s, u"Konkordatowe, kanoniczne oraz z dyspensą"_s,
                           u"Łącznie: 3 pogrzebów chrześcijańskich"_s, u"Wskaźnik zaopatrzenia: 100%"_s};
        // Ages are rounded, 31.4 to 31 and 28.6 to 29, and 2 of 3 funerals make 66.7%, shown as
        // 67%.
        QTest::newRow("wide, with ages, two of three")
            << 31.4 << 28.6 << 2 << true
            << QStringList{u"Suma: 4 chrztów w 2025 roku (3 chłopców, 1 dziewczynek)"_s, u"Suma: 3 ślubów (Średnia wieku: 31 / 29 lat)"_s,
                           u"Niemowlęta, dzieci oraz dorośli"_s, u"Konkordatowe, kanoniczne oraz z dyspensą"_s,
                           u"Łącznie: 3 pogrzebów chrześcijańskich"_s, u"Wskaźnik zaopatrzenia: 67%"_s};
        // The same figures as the row before, so the differences come from the layout alone: no
        // split by sex, no ages and a shorter funeral line.
        QTest::newRow("narrow")
            << 31.4 << 28.6 << 2 << false
            << QStringList{u"Suma: 4 chrztów w 2025 roku"_s, u"Suma: 3 ślubów"_s, u"Niemowlęta, dzieci oraz dorośli"_s,
                           u"Konkordatowe, kanoniczne oraz z dyspensą"_s, u"Łącznie: 3 pogrzebów"_s, u"Wskaźnik zaopatrzenia: 67%"_s};
    }
    void sacramentsSubtitles()
    {
        QFETCH(double, husband);
        QFETCH(double, wife);
        QFETCH(int, withSacraments);
        QFETCH(bool, wide);
        QFETCH(QStringList, expected);
        // Declared before the tab, so it is destroyed after the widget that was built with it.
        ProviderContainer c;
        ComprehensiveAnalyticsData d = year2025();
        d.sacraments.averageHusbandAge = husband;
        d.sacraments.averageWifeAge = wife;
        d.sacraments.funeralsWithSacraments = withSacraments;
        std::unique_ptr<QWidget> tab(analytics_tabs::sacramentsTab(c, d, wide));
        QCOMPARE(subtitles(tab.get()), expected);
        QCOMPARE(links(tab.get()), (QStringList{u"/baptisms"_s, u"/confirmations"_s, u"/marriages"_s, u"/funerals"_s}));
        // All provided: the section without sacraments is 0 and does not show.
        QCOMPARE(chips(tab.get()).contains(u"Bez sakramentów (33%)"_s), withSacraments == 2);
        // With 2 of 3 provided the remainder is 1 of 3, the 33% chip above. With 3 of 3 it would
        // be an empty section, which must be left out instead of shown as 0%.
        QVERIFY(!chips(tab.get()).join(u'|').contains(u"Bez sakramentów (0%)"_s));
    }

    void familiesAveragesStreetsAndBuckets()
    {
        ProviderContainer c;
        std::unique_ptr<QWidget> tab(analytics_tabs::familiesTab(c, year2025(), true));
        QVERIFY(subtitles(tab.get()).contains(u"Średnia: 2.40 osoby na rodzinę"_s));
        // The household chips come first. Of 5 families the sizes hold 1, 3 and 1, so 20%, 60% and
        // 20%; the stored keys are also reworded for display.
        QCOMPARE(chips(tab.get()).mid(0, 3), (QStringList{u"2 osoby (20%)"_s, u"3–4 osoby (60%)"_s, u"5 i więcej osób (20%)"_s}));
        // Long labels are cut to ten characters followed by two dots, so the house number is lost
        // here.
        QCOMPARE(analytics_tabs::mapPoints({{u"ul. Kościelna 12"_s, 1}}, true).first().label, u"ul. Koście.."_s);

        ComprehensiveAnalyticsData empty = year2025();
        // Zero families must give an average of 0.00, not the result of a division by zero.
        empty.demographics = FamilyDemographicAnalyticsData{};
        std::unique_ptr<QWidget> none(analytics_tabs::familiesTab(c, empty, true));
        QVERIFY(subtitles(none.get()).contains(u"Średnia: 0.00 osoby na rodzinę"_s));
        std::unique_ptr<QWidget> narrow(analytics_tabs::familiesTab(c, empty, false));
        QVERIFY(subtitles(narrow.get()).contains(u"Średnia: 0.00 os./rodzinę"_s));
        // The narrow layout also puts a notice in place of charts that have nothing to draw.
        QVERIFY(narrow->findChildren<QLabel *>(u"chartEmpty"_s).size() >= 2);
    }

    void intentionsWithoutPriests()
    {
        ProviderContainer c;
        std::unique_ptr<QWidget> tab(analytics_tabs::intentionsTab(c, year2025(), true));
        QStringList empty;
        for (const QLabel *l : tab->findChildren<QLabel *>(u"chartEmpty"_s))
            empty << l->text();
        QVERIFY(empty.contains(u"Brak danych o celebransach"_s));
        // The average of 50.5 is shown in whole złoty, rounded up to 51.
        QVERIFY(subtitles(tab.get()).contains(u"Suma: 2 intencji (Średnie stypendium: 51 zł)"_s));
        QCOMPARE(links(tab.get()), QStringList{u"/intentions"_s});
    }

    void offeringsPaymentLabels()
    {
        ProviderContainer c;
        std::unique_ptr<QWidget> tab(analytics_tabs::offeringsTab(c, year2025(), false));
        // The stored online payment key is shortened to Terminal / BLIK for the legend, while its
        // share is still taken from the stored amount.
        QCOMPARE(chips(tab.get()), (QStringList{u"Gotówka (25%)"_s, u"Terminal / BLIK (75%)"_s}));
        QVERIFY(subtitles(tab.get()).contains(u"Gotówka i płatności elektroniczne"_s));
    }

    // year2025() sets no campaign figures, so both layouts are checked with zeros: the rates must
    // read 0.0% even with nothing sent.
    void campaignsByLayout()
    {
        ProviderContainer c;
        std::unique_ptr<QWidget> wide(analytics_tabs::campaignsTab(c, year2025(), true));
        std::unique_ptr<QWidget> narrow(analytics_tabs::campaignsTab(c, year2025(), false));
        for (QWidget *tab : {wide.get(), narrow.get()}) {
            QStringList values;
            for (const QLabel *l : tab->findChildren<QLabel *>(u"badgeValue"_s))
                values << l->text();
            QCOMPARE(values, (QStringList{u"0.0%"_s, u"0.0%"_s}));
            QCOMPARE(tab->findChild<QLabel *>(u"chartEmpty"_s)->text(), u"Brak danych w wybranym okresie"_s);
        }
        // The delivery strip and the engagement line belong to the wide layout only, so the checks
        // below need them absent from the narrow one.
        QVERIFY(wide->findChild<QWidget *>(u"deliveredStrip"_s));
        QVERIFY(wide->findChild<QLabel *>(u"engagementLine"_s));
        QVERIFY(!narrow->findChild<QWidget *>(u"deliveredStrip"_s));
        QVERIFY(!narrow->findChild<QLabel *>(u"engagementLine"_s));
        QCOMPARE(subtitles(wide.get()), QStringList{u"Łącznie 0 przygotowanych wysyłek i ogłoszeń"_s});
        QCOMPARE(subtitles(narrow.get()), QStringList{u"Łącznie 0 przygotowanych wysyłek"_s});
    }
};

SORVIA_TEST(AnalyticsTopicTabsTest)
#include "test_analytics_topic_tabs.moc"
