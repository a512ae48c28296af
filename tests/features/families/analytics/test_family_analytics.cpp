/*
 * Checks the analytics of a parish's families at two levels. The first class writes rows straight
 * into a database and computes the figures for a chosen moment, with dates placed on the borders
 * of age groups and months. The second builds the page on a provider container, replaces its clock
 * or its data source, and watches the page move between its data and error states. Figures arrive
 * in the page asynchronously, so those checks wait for the expected value.
 */
#include "features/families/analytics/family_analytics.h"
#include "features/families/analytics/family_analytics_page.h"
#include "features/families/family_db_fixture.h"
#include "features/families/presentation/families_ui_fixture.h"
#include "support/registry.h"

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace families;

namespace {

// Reads the date as local time, the same zone as the moments the tests hand to compute(), so a
// month begins at local midnight for both.
qint64 secs(QDate d, QTime t = QTime(0, 0)) { return QDateTime(d, t).toSecsSinceEpoch(); }

// Raw rows, as another device's pull might leave them.
struct AnalyticsDb : FamilyDb {
    // Running number behind the ids m1, m2 and so on, which keeps them unique within one database.
    int members = 0;
    // Hides FamilyDb::family for this fixture. The default parish "p1" is the one compute() asks
    // for, so a row counts unless a test says otherwise.
    void family(const QString &id, QDateTime created, const QString &parish = QStringLiteral("p1"), bool deleted = false,
                bool attention = false)
    {
        insert(QStringLiteral("families"), {{"id", id}, {"parish_id", parish}, {"created_at", created.toSecsSinceEpoch()},
                                            {"updated_at", created.toSecsSinceEpoch()}, {"is_deleted", deleted},
                                            {"attention_required", attention}});
    }
    void member(const QString &familyId, std::optional<QDate> born, const QString &function = QStringLiteral("Syn"),
                bool deceased = false, bool deleted = false)
    {
        QVariantMap v{{"id", QStringLiteral("m%1").arg(++members)}, {"family_id", familyId}, {"first_name", "A"},
                      {"last_name", "B"}, {"function", function}, {"is_deceased", deceased}, {"is_deleted", deleted},
                      {"created_at", 0}, {"updated_at", 0}};
        // An unknown date leaves the column out. Writing 0 instead would mean a birth at the start
        // of 1970 and give the person an age.
        if (born)
            v.insert("date_of_birth", secs(*born));
        insert(QStringLiteral("family_members"), v);
    }
    FamilyAnalyticsData compute(const QDateTime &now)
    {
        // The moment is passed in, so the expected figures do not depend on the day the test runs.
        return database->run([&](db::Connection &c) { return computeFamilyAnalytics(c, QStringLiteral("p1"), now); });
    }
};

// Keeps just the counts, in the order of the months, so twelve values can be compared at once.
QList<int> growthOf(const FamilyAnalyticsData &d)
{
    QList<int> out;
    for (const auto &p : d.monthlyGrowth)
        out << p.familyCount;
    return out;
}

} // namespace

class TestFamilyAnalytics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsOverAFixture()
    {
        AnalyticsDb db;
        // A moment in January makes the twelve months reach across the end of the year.
        const QDateTime now(QDate(2027, 1, 15), QTime(12, 0));
        db.family("old", QDateTime(QDate(2020, 5, 1), QTime(8, 0)), "p1", false, true);
        // This family and the next lie one minute apart on either side of a month's end, so a
        // wrong border would move one of them to the neighbouring month.
        db.family("nov", QDateTime(QDate(2026, 11, 30), QTime(23, 59)));
        db.family("dec", QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        db.family("jan", QDateTime(QDate(2027, 1, 10), QTime(9, 0)));
        // Created after the chosen moment: it is part of totalFamilies but of no month in the
        // growth, which therefore ends at 4 and not 5.
        db.family("later", QDateTime(QDate(2027, 2, 3), QTime(9, 0)));
        // A deleted family with the attention flag set, which must raise neither the total nor the
        // attention count.
        db.family("gone", QDateTime(QDate(2025, 1, 1), QTime(9, 0)), "p1", true, true);
        db.family("elsewhere", QDateTime(QDate(2025, 1, 1), QTime(9, 0)), "p2");

        // Calendar years only: born on 31 December eighteen years ago is 18.
        db.member("old", QDate(2009, 12, 31), "Syn");
        // 2027 - 2008 = 19, the youngest age of the second group. The next three members have 35,
        // 36 and 60 and so mark the remaining borders.
        db.member("old", QDate(2008, 1, 1), "Syn");
        db.member("old", QDate(1992, 6, 1), "Ojciec");
        // The lower case and the trailing space are deliberate input: functions are counted as
        // written, so this one is separate from "Ojciec".
        db.member("old", QDate(1991, 6, 1), "ojciec ");
        db.member("nov", QDate(1967, 6, 1), "Matka");
        // 2027 - 1966 = 61 is the first age in "60+". The member is deceased and still counts in
        // the age groups and the functions.
        db.member("nov", QDate(1966, 6, 1), "Ojciec", true);
        db.member("nov", std::nullopt, "Syn");
        // A birth after the chosen moment gives 2027 - 2030 = -3, which falls into "0-18".
        db.member("jan", QDate(2030, 1, 1), "Syn");
        // This member is deleted, the next belongs to a deleted family and the last to another
        // parish. None of the three may count, which leaves 8 of the 11 rows.
        db.member("jan", QDate(1950, 1, 1), "Syn", false, true);
        db.member("gone", QDate(1950, 1, 1), "Dziadek");
        db.member("elsewhere", QDate(1950, 1, 1), "Babcia");

        const FamilyAnalyticsData d = db.compute(now);
        QCOMPARE(d.totalFamilies, 5);
        QCOMPARE(d.attentionRequiredCount, 1);
        QCOMPARE(d.totalMembers, 8);
        QCOMPARE(d.livingCount, 7);
        QCOMPARE(d.deceasedCount, 1);
        const QList<QPair<QString, int>> ages{{"0-18", 2}, {"19-35", 2}, {"36-60", 2}, {"60+", 1}, {"Nieznany", 1}};
        QCOMPARE(d.ageGroups, ages);
        // The map makes the comparison independent of the order in which functions are returned.
        QMap<QString, int> functions;
        for (const auto &f : d.functionCounts)
            functions.insert(f.first, f.second);
        const QMap<QString, int> expectedFunctions{{"Syn", 4}, {"Ojciec", 2}, {"ojciec ", 1}, {"Matka", 1}};
        QCOMPARE(functions, expectedFunctions);
        // The map above would merge a function listed twice, so the length of the list is checked
        // separately.
        QCOMPARE(d.functionCounts.size(), 4);

        // Feb 2026 … Jan 2027: the old family throughout, then Nov 23:59, Dec 00:00, January.
        QCOMPARE(growthOf(d), (QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4}));
        // The window is the current month and the eleven before it, each given as its first day at
        // midnight.
        QCOMPARE(d.monthlyGrowth.first().month, QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
        QCOMPARE(d.monthlyGrowth.last().month, QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    }

    void emptyParish()
    {
        AnalyticsDb db;
        // The last day of a long month, late in the evening. Several earlier months have no 31st,
        // yet the window has to begin exactly at 1 April 2026.
        const FamilyAnalyticsData d = db.compute(QDateTime(QDate(2027, 3, 31), QTime(23, 0)));
        QCOMPARE(d.totalFamilies, 0);
        QCOMPARE(d.totalMembers, 0);
        QVERIFY(d.functionCounts.isEmpty());
        // Months without families are still listed, so a chart has its twelve points.
        QCOMPARE(growthOf(d), QList<int>(12, 0));
        QCOMPARE(d.monthlyGrowth.first().month.date(), QDate(2026, 4, 1));
        for (const auto &g : d.ageGroups)
            QCOMPARE(g.second, 0);
    }

    void withoutParishItFails()
    {
        AnalyticsDb db;
        // The exception has to come out of the call itself, since the returned value is never
        // waited for. Its text matters because the page shows it to the user.
        try {
            loadFamilyAnalytics(*db.database, std::nullopt, QDateTime::currentDateTime());
            QFAIL("no failure");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("Parish ID not found"));
        }
    }

    void monthLabels_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("label");
        const QStringList labels = QString::fromUtf8("sty lut mar kwi maj cze lip sie wrz paź lis gru").split(' ');
        // Months count from 1 and the list from 0, hence m - 1.
        for (int m = 1; m <= 12; ++m)
            QTest::newRow(qPrintable(labels.at(m - 1))) << m << labels.at(m - 1);
        // A number that is no month gives an empty label.
        QTest::newRow("out of range") << 13 << QString();
    }
    void monthLabels()
    {
        QFETCH(int, month);
        QFETCH(QString, label);
        QCOMPARE(polishMonthLabel(month), label);
    }
};
SORVIA_TEST(TestFamilyAnalytics)

class TestFamilyAnalyticsPage : public QObject {
    Q_OBJECT

    static QStringList values(QWidget *page)
    {
        QStringList out;
        for (auto *l : page->findChildren<QLabel *>("summaryValue"))
            out << l->text();
        return out;
    }

private Q_SLOTS:
    void followsTheCardFile()
    {
        FamiliesUiFixture f;
        const QString parish = f.configuration().id;
        QVERIFY(!parish.isEmpty());
        // Makes sure the configured parish has a row, and changes nothing if it is already there.
        f.exec(QStringLiteral("INSERT OR IGNORE INTO parishes (id, name, city, postal_code, created_at, updated_at) "
                              "VALUES (?, 'Parafia', 'Kraków', '30-001', 0, 0)"),
               {parish});
        // Set before the page is created, so that its first figures are already computed for the
        // fixed moment.
        f.c.overrideWithValue(familyAnalyticsClockProvider, std::make_shared<FamilyAnalyticsClock>(FamilyAnalyticsClock{
                                                                 [] { return QDateTime(QDate(2027, 1, 15), QTime(12, 0)); }}));
        auto *page = new FamilyAnalyticsPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1100, 900)));
        QTRY_COMPARE(page->stateKey(), QString("data"));
        QCOMPARE(values(page), (QStringList{"0", "0", "0", "0 / 0"}));
        // Without members these two cards show a label in place of a chart. The growth chart is
        // there regardless, with months that are all zero.
        QVERIFY(page->findChild<QWidget *>("ageCard")->findChild<QLabel *>("noData"));
        QVERIFY(page->findChild<QWidget *>("functionCard")->findChild<QLabel *>("noData"));
        QVERIFY(page->findChild<QWidget *>("growthChart"));

        // A committed write of the card file recomputes the figures by itself.
        Family fam = Family::initial(parish);
        fam.attentionRequired = true;
        awaitFuture(f.repository()->addFamily(fam));
        // No date of birth is set, so this living member appears in the legend under "Nieznany"
        // further down.
        FamilyMember m = FamilyMember::initial(fam.id);
        m.firstName = QStringLiteral("Jan");
        m.function = QStringLiteral("Ojciec");
        awaitFuture(f.repository()->addMember(m));
        QTRY_COMPARE(values(page), (QStringList{"1", "1", "1", "1 / 0"}));
        QVERIFY(page->findChild<QWidget *>("ageChart"));
        QVERIFY(page->findChild<QWidget *>("functionChart"));
        QStringList legend;
        for (auto *l : page->findChildren<QLabel *>("ageLegendEntry"))
            legend << l->text();
        // Groups without people keep their legend entry with a zero.
        QCOMPARE(legend, (QStringList{"0-18: 0", "19-35: 0", "36-60: 0", "60+: 0", "Nieznany: 1"}));

        // Narrow: two cards a line, the age chart first.
        holder->resize(500, 900);
        // A page 500 wide gives (500 - 48) / 2 = 226 for each card. The layout follows the resize
        // later, hence the wait.
        QTRY_VERIFY(page->findChild<QWidget *>("summaryCard")->width() == (page->width() - 48) / 2);
        // The names are filtered to leave the chart cards, whose order in the view tells which of
        // them comes first.
        const auto cards = page->findChild<QWidget *>("analyticsView")->findChildren<QFrame *>();
        QStringList order;
        for (auto *c : cards)
            if (c->objectName().endsWith("Card") && c->objectName() != "summaryCard")
                order << c->objectName();
        QCOMPARE(order.first(), QString("ageCard"));
    }

    void errorViewAndRetry()
    {
        FamiliesUiFixture f;
        int calls = 0;
        // The source throws before any future exists, so the page must catch the exception from
        // the call as well as a failed future. The counter shows how often it was asked.
        f.c.overrideWith(familyAnalyticsProvider, [&calls](ProviderContainer &) {
            return std::make_shared<FamilyAnalyticsValue>([&calls]() -> QFuture<FamilyAnalyticsData> {
                ++calls;
                throw std::runtime_error("Parish ID not found");
            });
        });
        FamilyAnalyticsPage page(f.c);
        // Compared without waiting: the failure happens while the page is being built.
        QCOMPARE(page.stateKey(), QString("error"));
        QCOMPARE(page.errorText(), QString::fromUtf8("Błąd ładowania analityki: Parish ID not found"));
        page.findChild<QPushButton *>("analyticsRetry")->click();
        // One load when the page was created and one for the click.
        QCOMPARE(calls, 2);
    }
};
SORVIA_TEST(TestFamilyAnalyticsPage)

#include "test_family_analytics.moc"
