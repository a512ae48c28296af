/*
 * Checks how the dashboard's figures keep up with the database: a committed write gives a tick for
 * its table, ticks make counts and computed values read again, and those signal a change. Tests
 * write rows through Dashboard, read providers from its container and then count signals or
 * repository calls. Two test repositories help, one that fails and one that forwards to the real
 * one and counts; they are put in place before the first read of a value that uses them. Many
 * checks are that nothing happened, so they let events settle, or wait past the gathering time,
 * before comparing a count.
 */
#include "core/services/user_session_reset_service.h"
#include "data/local/app_database.h"
#include "data/local/database_fixture.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/providers/data_quality_providers.h"
#include "features/dashboard/presentation/providers/table_tick_providers.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QDate>
#include <QSignalSpy>
#include <QTest>

namespace {

// Local time down to the second, because the tests place rows on the last second of a period and
// the first second of the next.
qint64 at(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}

// A named current parish on a database of its own.
struct Dashboard : SetupFixture {
    // The name matters for the warm-up, which reads the dashboard's values only for a parish whose
    // name is not blank.
    Dashboard() { name(QStringLiteral("Parafia św. Anny")); }
    QString parish() { return configuration().id; }

    // Uses the same run() as the row helpers, so the counts follow these statements as they follow
    // an insert.
    void sql(const QString &statement, const QVariantList &args = {})
    {
        database().run([&](db::Connection &c) { c.execute(statement, args); });
    }
    // The parish is a parameter so that a test can also store rows with an empty parish or another
    // one; the id serves as the book number too.
    void baptism(const QString &id, const QVariant &parishId, qint64 when)
    {
        QVariantMap row = requiredValues(database().baptisms());
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("parish_id"), parishId);
        row.insert(QStringLiteral("baptism_date"), when);
        row.insert(QStringLiteral("baptism_number"), id);
        row.insert(QStringLiteral("is_deleted"), 0);
        database().run([&](db::Connection &c) { c.insert(database().baptisms(), row); });
    }
    void intention(const QString &id, qint64 when)
    {
        QVariantMap row = requiredValues(database().intentions());
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("parish_id"), parish());
        row.insert(QStringLiteral("intention_date"), when);
        row.insert(QStringLiteral("is_deleted"), 0);
        database().run([&](db::Connection &c) { c.insert(database().intentions(), row); });
    }
    // Returns at the first match, or false after five seconds. It does not show that the value
    // stays there, so a test that cares about later changes calls settle() and checks again.
    static bool waitFor(LiveCount &count, int expected)
    {
        return QTest::qWaitFor([&] { return count.value() == expected; }, 5000);
    }
};

// Answers every call with a failure, except the monthly count of the books named.
class FailingSacraments : public SacramentRepository {
public:
    // Books in this set answer 2 for any month and the others fail, which lets one sum mix good
    // and failed parts.
    QSet<SacramentType> monthlyOk;
    QFuture<Result<SacramentCounts>> getYearlySacramentCounts(int) override
    {
        // The failure text "dysk" comes back in the log lines the tests look for. The future is
        // already finished, so no delay is involved.
        return QtFuture::makeReadyFuture(Result<SacramentCounts>(fail(CacheFailure(QStringLiteral("dysk")))));
    }
    QFuture<Result<int>> getMonthlySacramentCount(SacramentType type, int, int) override
    {
        if (monthlyOk.contains(type))
            return QtFuture::makeReadyFuture(Result<int>(2));
        return QtFuture::makeReadyFuture(Result<int>(fail(CacheFailure(QStringLiteral("dysk")))));
    }
    QFuture<Result<QList<SacramentInfo>>> getRecentSacraments(SacramentType, int) override
    {
        return QtFuture::makeReadyFuture(Result<QList<SacramentInfo>>(fail(CacheFailure(QStringLiteral("dysk")))));
    }
    void clearCachedParishId() override {}
};

// The program's repository, counting the yearly reads asked of it.
class CountingSacraments : public SacramentRepository {
public:
    // Shares ownership of the real repository, so that one lives as long as this wrapper does.
    explicit CountingSacraments(std::shared_ptr<SacramentRepository> real) : m_real(std::move(real)) {}
    int yearly = 0;
    QFuture<Result<SacramentCounts>> getYearlySacramentCounts(int year) override
    {
        // Counted before forwarding: the number is of reads asked for, whether or not they have
        // finished or succeeded.
        ++yearly;
        return m_real->getYearlySacramentCounts(year);
    }
    QFuture<Result<int>> getMonthlySacramentCount(SacramentType type, int year, int month) override
    {
        return m_real->getMonthlySacramentCount(type, year, month);
    }
    QFuture<Result<QList<SacramentInfo>>> getRecentSacraments(SacramentType type, int count) override
    {
        return m_real->getRecentSacraments(type, count);
    }
    void clearCachedParishId() override { m_real->clearCachedParishId(); }

private:
    std::shared_ptr<SacramentRepository> m_real;
};

} // namespace

// Each slot makes its own fixture, so rows, overrides and the selected year do not carry over from
// one test to the next.
class DashboardProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ticksFollowCommittedWritesOfTheirOwnTable()
    {
        Dashboard f;
        TableTick &baptisms = baptismsTableTickProvider(f.c);
        // The tick is above zero before any write, so a change has to be told by the signal and
        // not by a value other than zero.
        QVERIFY(baptisms.value() > 0);
        QSignalSpy ticks(&baptisms, &TableTick::ticked);

        // A write to another table must leave the baptisms tick alone.
        f.intention("i1", at(2026, 5, 1));
        f.settle();
        QCOMPARE(ticks.count(), 0);

        // A write that is rolled back is no change.
        try {
            // The exception leaves the transaction before it can commit; the catch keeps it from
            // ending the test.
            f.database().run([&](db::Connection &c) {
                c.transaction([&] {
                    c.execute(QStringLiteral("UPDATE baptisms SET is_deleted = 1"));
                    throw std::runtime_error("cofnij");
                });
            });
        } catch (const std::exception &) {
        }
        f.settle();
        QCOMPARE(ticks.count(), 0);

        f.baptism("b1", f.parish(), at(2026, 5, 1));
        QVERIFY(QTest::qWaitFor([&] { return ticks.count() == 1; }, 5000));
        // The wait above stops at the first tick. Settling once more would reveal a second one for
        // the same insert.
        f.settle();
        QCOMPARE(ticks.count(), 1);
    }

    void countsFollowTheParishTheYearAndSoftDeletes()
    {
        Dashboard f;
        auto &year = selectedSacramentYearProvider(f.c);
        QCOMPARE(year.state(), QDate::currentDate().year());
        year.setState(2024);
        // The last second of 2024 still belongs to 2024, and the row dated on the first second of
        // 2025 does not.
        f.baptism("own", f.parish(), at(2024, 12, 31, 23, 59, 59));
        f.baptism("empty", "", at(2024, 3, 1));
        f.baptism("other", "another-parish", at(2024, 3, 1));
        f.baptism("next-year", f.parish(), at(2025, 1, 1, 0, 0, 0));
        f.baptism("summer", f.parish(), at(2025, 6, 1));

        // Rows with an empty parish count as the current one's, rows of another parish do not. For
        // 2024 that gives "own" and "empty", so 2; the total adds "next-year" and "summer", so 4.
        // Once "own" is deleted they are 1 and 3, and for 2025 the year's count is 2 again.
        LiveCount &inYear = baptismsYearCountProvider(f.c);
        LiveCount &total = baptismsTotalCountProvider(f.c);
        QVERIFY(Dashboard::waitFor(inYear, 2));
        QVERIFY(Dashboard::waitFor(total, 4));

        // An edit of another column changes no count: the tiles hear nothing.
        QSignalSpy yearChanges(&inYear, &LiveCount::changed);
        f.sql(QStringLiteral("UPDATE baptisms SET notes = 'x' WHERE id = 'own'"));
        // The soft delete after it lowers both counts at once, and is the only change heard.
        f.sql(QStringLiteral("UPDATE baptisms SET is_deleted = 1 WHERE id = 'own'"));
        QVERIFY(Dashboard::waitFor(inYear, 1));
        QVERIFY(Dashboard::waitFor(total, 3));
        f.settle();
        // Two writes but one signal: the edit of the notes left the count at 2, and an unchanged
        // number is not announced.
        QCOMPARE(yearChanges.count(), 1);

        // Another year: the count moves, the total stays.
        year.setState(2025);
        QVERIFY(Dashboard::waitFor(inYear, 2));
        QCOMPARE(total.value(), 3);
    }

    void monthlyIntentionsCoverTheWholeMonth()
    {
        Dashboard f;
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        // One month on and one day back finds the last day for any month length: from 1 February
        // 2024 it goes to 1 March and back to 29 February.
        const QDate last = first.addMonths(1).addDays(-1);
        f.intention("first", at(first.year(), first.month(), first.day(), 0, 0, 0));
        f.intention("last", at(last.year(), last.month(), last.day(), 23, 59, 59));
        const QDate next = last.addDays(1);
        // Midnight of the next month is the first moment outside, so two of the three rows count.
        f.intention("next", at(next.year(), next.month(), next.day(), 0, 0, 0));
        QVERIFY(Dashboard::waitFor(monthlyIntentionsCountProvider(f.c), 2));
    }

    void failuresGiveNeutralValuesAndOneLine()
    {
        Dashboard f;
        auto failing = std::make_shared<FailingSacraments>();
        failing->monthlyOk = {SacramentType::baptism, SacramentType::funeral};
        // The provider's value is itself a shared pointer to a repository, hence the pointer to a
        // pointer. It must be set before the first read below, or the values would load from the
        // real repository.
        f.c.overrideWithValue(sacramentRepositoryProvider, std::make_shared<std::shared_ptr<SacramentRepository>>(failing));
        LogCapture log;

        auto &yearly = yearlySacramentCountsProvider(f.c);
        QTRY_VERIFY(yearly.value().has_value());
        // A failed yearly read still gives an entry for each of the five books, all zero, rather
        // than an empty map.
        QCOMPARE(yearly.value()->size(), 5);
        for (const auto &[type, n] : yearly.value()->entries())
            QCOMPARE(n, 0);
        QVERIFY(log.contains(QStringLiteral("[Dashboard] yearlySacramentCountsProvider failure: dysk -> zeros")));

        auto &monthly = monthlySacramentsCountProvider(f.c);
        QTRY_VERIFY(monthly.value().has_value());
        // Two books answer 2 each and make 4. The other three fail, add nothing and write one log
        // line apiece, which is the 3 expected next.
        QCOMPARE(*monthly.value(), 4);
        QCOMPARE(log.lines().count(QStringLiteral("[Dashboard] monthlySacramentsCountProvider failure: dysk -> +0")), 3);

        auto &recent = f.c.read(recentSacramentsProvider, SacramentType::funeral);
        QTRY_VERIFY(recent.value().has_value());
        QVERIFY(recent.value()->isEmpty());
        QVERIFY(log.contains(QStringLiteral("[Dashboard] recentSacramentsProvider(SacramentType.funeral) failure: dysk -> []")));
    }

    void computedValuesFollowTheirTicksOnly()
    {
        Dashboard f;
        auto &monthly = monthlySacramentsCountProvider(f.c);
        auto &yearly = yearlySacramentCountsProvider(f.c);
        // The first loads must be over before the spies are attached, or their signals would be
        // counted as reactions to the writes.
        QTRY_VERIFY(!monthly.isLoading() && !yearly.isLoading());
        QSignalSpy monthlyRuns(&monthly, &AsyncValueBase::changed);
        QSignalSpy yearlyRuns(&yearly, &AsyncValueBase::changed);

        // A first communion concerns the yearly value alone: that one must run again once and the
        // monthly one not at all.
        QVariantMap row = requiredValues(f.database().firstCommunions());
        row.insert(QStringLiteral("id"), QStringLiteral("fc1"));
        row.insert(QStringLiteral("is_deleted"), 0);
        f.database().run([&](db::Connection &c) { c.insert(f.database().firstCommunions(), row); });
        QTRY_COMPARE(yearlyRuns.count(), 1);
        f.settle();
        QCOMPARE(monthlyRuns.count(), 0);

        // Dated now, so it falls in the current month and brings the monthly sum to 1.
        f.baptism("b1", f.parish(), QDateTime::currentSecsSinceEpoch());
        QTRY_COMPARE(monthlyRuns.count(), 1);
        QTRY_VERIFY(monthly.value() == 1);
    }

    // An import commits batch after batch: the counters read once for a burst of commits, not
    // once per commit, and end on the last one.
    void aBurstOfCommitsIsReadOnce()
    {
        Dashboard f;
        // The real repository works on the fixture's own database, so the counts are true while
        // the reads are being counted.
        auto counting = std::make_shared<CountingSacraments>(std::make_shared<SacramentRepositoryImpl>(f.database()));
        f.c.overrideWithValue(sacramentRepositoryProvider, std::make_shared<std::shared_ptr<SacramentRepository>>(counting));
        auto &yearly = yearlySacramentCountsProvider(f.c);
        QTRY_VERIFY(!yearly.isLoading() && yearly.value().has_value());
        // Reads made by the first load are taken off, so only those caused by the burst are
        // judged.
        const int before = counting->yearly;
        QVERIFY(before >= 1);
        for (int i = 0; i < 20; ++i) {
            f.baptism(QStringLiteral("b%1").arg(i), f.parish(), QDateTime::currentSecsSinceEpoch());
            QTest::qWait(20); // each commit's tick is delivered on its own
        }
        // Reaching 20 shows that the last commit was read too; gathering the ticks must not lose
        // the end of a burst.
        QTRY_COMPARE(yearly.value()->value(SacramentType::baptism), 20);
        f.settle();
        // Up to five reads are accepted, since on a slow run the burst may fall into several
        // gatherings. One read per commit would give 20.
        QVERIFY2(counting->yearly - before <= 5, qPrintable(QString::number(counting->yearly - before)));
    }

    // During an import or a pull into another page the dashboard is hidden: its counters read
    // nothing until it is shown, and then once.
    void ticksWhileHiddenCauseNoReloadAndShowingReloadsOnce()
    {
        Dashboard f;
        auto counting = std::make_shared<CountingSacraments>(std::make_shared<SacramentRepositoryImpl>(f.database()));
        f.c.overrideWithValue(sacramentRepositoryProvider, std::make_shared<std::shared_ptr<SacramentRepository>>(counting));
        auto &yearly = yearlySacramentCountsProvider(f.c);
        auto &recent = f.c.read(recentSacramentsProvider, SacramentType::baptism);
        LiveCount &inYear = baptismsYearCountProvider(f.c);
        DataQualityNotifier &quality = dataQualityReportProvider(f.c);
        // Every value has to be idle at its starting figure first, so that whatever the spies hear
        // later comes from the writes or from showing the dashboard.
        QTRY_VERIFY(!yearly.isLoading() && !recent.isLoading() && inYear.value() == 0 && !quality.state().loading);
        f.settle();
        QSignalSpy yearlyRuns(&yearly, &AsyncValueBase::changed);
        QSignalSpy recentRuns(&recent, &AsyncValueBase::changed);
        QSignalSpy counts(&inYear, &LiveCount::changed);
        const int before = counting->yearly;

        auto &visibility = dashboardVisibilityProvider(f.c);
        visibility.setShown(false);
        for (int i = 0; i < 5; ++i) {
            f.baptism(QStringLiteral("b%1").arg(i), f.parish(), QDateTime::currentSecsSinceEpoch());
            QTest::qWait(20);
        }
        // The end of a sync pull is announced as well, and while hidden it must not cause a read
        // either.
        syncStatusProvider(f.c).endPull();
        // Three gathering periods are long enough for a reload started by the last write to have
        // shown itself.
        QTest::qWait(3 * dashboard::tickGatheringMs);
        f.settle();
        QCOMPARE(counting->yearly, before);
        QCOMPARE(yearlyRuns.count(), 0);
        QCOMPARE(recentRuns.count(), 0);
        QCOMPARE(counts.count(), 0);
        // Five rows are stored by now, yet the count keeps its old value: nothing has read them.
        QCOMPARE(inYear.value(), 0);
        QVERIFY(!quality.debouncePending());

        visibility.setShown(true);
        // Checked without waiting: setShown(true) itself must start the delayed quality check.
        QVERIFY(quality.debouncePending());
        QTRY_COMPARE(inYear.value(), 5);
        QTRY_COMPARE(yearly.value()->value(SacramentType::baptism), 5);
        // Five baptisms are stored, but the recent list holds three at most.
        QTRY_COMPARE(recent.value()->size(), 3);
        QTest::qWait(3 * dashboard::tickGatheringMs);
        f.settle();
        // The five missed writes and the pull together cost one read. The wait before this line
        // gives a second one time to appear.
        QCOMPARE(counting->yearly, before + 1);
        QCOMPARE(recentRuns.count(), 1);
        QCOMPARE(counts.count(), 1);
    }

    void warmUpAlwaysEndsWithTrue_data()
    {
        QTest::addColumn<QString>("parishName");
        QTest::newRow("named") << QStringLiteral("Parafia św. Anny");
        QTest::newRow("blank") << QStringLiteral("   ");
    }
    void warmUpAlwaysEndsWithTrue()
    {
        QFETCH(QString, parishName);
        // The plain fixture is used because Dashboard would already have named the parish.
        SetupFixture f;
        f.name(parishName, false);
        auto &init = dashboardInitProvider(f.c);
        QTRY_VERIFY(init.value().has_value());
        // exists() asks without creating the provider; reading it here would make the check true
        // by itself. For the blank row the trimmed name is empty, so the provider must not exist.
        QCOMPARE(*init.value(), true);
        // Only a named parish reads the dashboard's values.
        QCOMPARE(f.c.exists(upcomingIntentionsUiProvider), !parishName.trimmed().isEmpty());
    }

    // A parish setup that never finishes loading counts as no parish once its wait is over.
    void warmUpGivesUpOnAParishSetupThatNeverLoads()
    {
        ParishContainer f;
        f.c.overrideWith(parishSetupNotifierProvider,
                         [](ProviderContainer &c) { return std::make_shared<ParishSetupNotifier>(c, false); });
        // Small limits let the warm-up give up well within the time QTRY_VERIFY waits.
        f.c.overrideWithValue(dashboardWarmUpLimitsProvider, std::make_shared<DashboardWarmUpLimits>(DashboardWarmUpLimits{50, 50}));
        auto &init = dashboardInitProvider(f.c);
        QTRY_VERIFY(init.value().has_value());
        QCOMPARE(*init.value(), true);
        // Giving up still ends with true, but the dashboard's values must not have been read.
        QVERIFY(!f.c.exists(upcomingIntentionsUiProvider));
    }

    void programPrewarmStartsTheFirstValuesAndSignOutDropsThem()
    {
        Dashboard f;
        DashboardProvidersPrewarm prewarm(f.c);
        prewarm.prewarm();
        QCOMPARE(prewarm.calls(), 1);
        // The test itself has read none of these providers, so only prewarm() can have created
        // them.
        QVERIFY(f.c.exists(upcomingIntentionsUiProvider));
        QVERIFY(f.c.exists(funeralsYearCountProvider));
        QVERIFY(f.c.exists(dashboardInitProvider));
        // Lets the warm-up finish, so that the reset below does not meet it halfway.
        QTRY_VERIFY(dashboardInitProvider(f.c).value().has_value());

        // Registration comes before the reset, which then has to drop the finished warm-up and the
        // values, so that the next session does not see figures of the last one.
        registerDashboardSessionReset();
        UserSessionResetService::resetWithRef(f.c);
        QVERIFY(!f.c.exists(dashboardInitProvider));
        QVERIFY(!f.c.exists(upcomingIntentionsUiProvider));
        QVERIFY(!f.c.exists(yearlySacramentCountsProvider));
    }
};

SORVIA_TEST(DashboardProvidersTest)
#include "test_dashboard_providers.moc"
