/*
 * Tests the sync status counters, the health summary computed from them, the connection state and
 * the timing of background runs. Time and surroundings are replaced: clocks read a local second
 * counter, sleepers return at once, FakeConnectivity plays the system's network and SyncFixture
 * supplies the container and a fake remote. Tests that need a network register the fake first,
 * then write settings, then build the controller, which looks at both as it starts. Whether a run
 * took place is read from the "start" log lines, the metrics and the calls the remote received.
 */
#include "base/platform/connectivity.h"
#include "base/platform/platform_facilities.h"
#include "core/providers/auto_sync_settings_provider.h"
#include "core/providers/background_sync_metrics_provider.h"
#include "core/providers/preferences_provider.h"
#include "features/sync/data/services/background_sync_controller.h"
#include "features/sync/data/services/full_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/app_health_provider.h"
#include "support/registry.h"
#include "sync_test_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class FakeConnectivity : public Connectivity {
public:
    QList<ConnectionKind> kinds{ConnectionKind::Wifi};
    // Makes the query throw, as on a system without a connectivity service.
    bool failing = false;
    QHash<int, Listener> listeners;
    QList<ConnectionKind> currentConnections() override
    {
        if (failing)
            throw std::runtime_error("no connectivity service");
        return kinds;
    }
    int addListener(Listener l) override
    {
        listeners.insert(int(listeners.size()) + 1, std::move(l));
        return int(listeners.size());
    }
    void removeListener(int token) override { listeners.remove(token); }
    void change(QList<ConnectionKind> next)
    {
        // Stored before the listeners are told, so one that asks currentConnections() in its
        // callback gets the new value.
        kinds = next;
        for (const auto &l : listeners)
            l(next);
    }
};

// The tests declare it ahead of the fixture, notifiers and controllers, so C++ destroys it after
// them and the fake stays registered for as long as they live.
struct ConnectivityScope {
    std::shared_ptr<FakeConnectivity> fake = std::make_shared<FakeConnectivity>();
    ConnectivityScope() { PlatformFacilities::instance().registerFacility<Connectivity>(fake); }
    ~ConnectivityScope() { PlatformFacilities::instance().clear(); }
};

// Writes the three preferences and returns once the settings provider shows them. On a second call
// the provider already exists, so the wait also covers the change reaching it.
void useSettings(SyncFixture &f, bool enabled, int interval, bool wifiOnly)
{
    auto &prefs = preferencesProvider(*f.container);
    prefs.setValue(AutoSyncSettingsNotifier::enabledKey, enabled);
    prefs.setValue(AutoSyncSettingsNotifier::intervalKey, interval);
    prefs.setValue(AutoSyncSettingsNotifier::wifiOnlyKey, wifiOnly);
    auto &settings = autoSyncSettingsProvider(*f.container);
    // On a timeout the macro marks the test as failed but leaves only this helper; the caller runs
    // on.
    QTRY_VERIFY(settings.state() == (AutoSyncSettings{enabled, interval, wifiOnly}));
}

using Minutes = std::chrono::minutes;
// Counts from a fixed noon, so at(61) is 12:01:01 and no result depends on the real clock.
QDateTime at(int seconds) { return QDateTime(QDate(2024, 5, 1), QTime(12, 0)).addSecs(seconds); }

} // namespace
// Both types are columns of the overallLevel table, and QTest passes such values as metatypes. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SyncStatus)
Q_DECLARE_METATYPE(std::optional<ConnectionStatus>)

class SyncStatusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void zeroCountsChangeNothing()
    {
        SyncStatusNotifier n;
        n.recordPush(4);
        // Taken after a push of 4, so a zero push that overwrote the earlier result would show up.
        // Whole states are compared, which also covers fields not named here.
        const SyncStatus before = n.state();
        n.recordPull(0);
        n.recordPullTable("baptisms", 0);
        n.clearErrorTable("baptisms");
        n.recordPush(0);
        QCOMPARE(n.state(), before);
    }

    void realtimeEventsPerMinute()
    {
        SyncStatusNotifier n;
        int second = 0;
        n.setClock([&] { return at(second); });
        n.recordRealtimeEvent("update", "baptisms", QString("dev-2"));
        // The first event is now 61 s old and drops out of the count, leaving only the new one.
        second = 61;
        n.recordRealtimeEvent("insert", "families");
        QCOMPARE(n.state().recentRealtimePerMin, 1);
        // The second event names no author, so the earlier one stays, while the table moves on to
        // "families".
        QCOMPARE(n.state().lastRealtimeUpdatedBy, std::optional<QString>("dev-2"));
        QCOMPARE(n.state().lastRealtimeTable, std::optional<QString>("families"));
        second = 121; // exactly 60 s after the last one: it stays
        for (int i = 0; i < 10; ++i)
            n.recordRealtimeEvent("insert", "families");
        // The event at second 61 plus the ten new ones.
        QCOMPARE(n.state().recentRealtimePerMin, 11);
    }

    void outboxCountersFollowSnapshotsAndPushes()
    {
        SyncStatusNotifier n;
        n.recordOutboxSnapshot(7);
        // Ten processed against seven queued stops at 0 and does not go to -3, while the processed
        // total takes the full 10.
        n.recordOutboxProcessed(10);
        QCOMPARE(n.state().outboxQueued, 0);
        QCOMPARE(n.state().outboxProcessed, 10);
        n.recordOutboxError(2);
        n.recordErrorTable("baptisms");
        n.recordErrorTable("baptisms");
        QCOMPARE(SyncStatus::valueOf(n.state().errorsByTable, "baptisms"), 2);
        // Clears both kinds at once: the outbox error number and the errors per table.
        n.clearAllErrors();
        QCOMPARE(n.state().outboxErrors, 0);
        QVERIFY(n.state().errorsByTable.isEmpty());
    }

    void phaseReportsTheLatestCall()
    {
        SyncStatusNotifier n;
        QSignalSpy spy(&n, &SyncStatusNotifier::stateChanged);
        n.beginPull();
        n.setRealtimeActive(false);
        // The phase follows the latest call and is no sign that work has ended: the pull is still
        // running here. Code that needs to know must read isPulling or isPushing.
        QCOMPARE(n.state().phase, SyncPhase::idle);
        QVERIFY(n.state().isPulling);
        n.setRealtimeActive(true);
        n.endPull();
        QCOMPARE(n.state().phase, SyncPhase::idle);
        QVERIFY(n.state().realtimeActive);
        QVERIFY(n.state().lastPullAt.has_value());
        // One signal for each of the four calls above.
        QCOMPARE(spy.count(), 4);
    }
};

class AppHealthTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overallLevel_data()
    {
        QTest::addColumn<SyncStatus>("status");
        QTest::addColumn<std::optional<ConnectionStatus>>("connection");
        QTest::addColumn<HealthLevel>("level");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("baptismsLine");

        SyncStatus errorsOnly;
        errorsOnly.errorsByTable = {{"baptisms", 2}};
        SyncStatus outboxError;
        outboxError.outboxErrors = 1;
        SyncStatus pulled;
        pulled.pulledByTable = {{"baptisms", 3}};
        SyncStatus queued;
        queued.outboxQueued = 4;
        SyncStatus pushing;
        pushing.isPushing = true;
        const auto offline = std::optional(ConnectionStatus::offline);
        const auto online = std::optional(ConnectionStatus::online);
        const QString offlineLine = "Zapisane lokalnie (oczekuje na połączenie z siecią).";

        // The rows fix which state wins. Offline hides errors counted per table and gives a
        // warning, but an outbox error beats offline and gives an error, while the register's line
        // keeps its offline text.
        QTest::newRow("offline with table errors") << errorsOnly << offline << HealthLevel::warning
                                                   << "Tryb pracy offline" << offlineLine;
        QTest::newRow("offline with outbox errors") << outboxError << offline << HealthLevel::error
                                                    << "Wykryto błąd synchronizacji!" << offlineLine;
        QTest::newRow("all well") << SyncStatus() << online << HealthLevel::ok << "Wszystko w porządku"
                                  << "Wszystkie dane zsynchronizowane.";
        // An empty connection value is treated as online, so no offline warning appears before the
        // first answer.
        QTest::newRow("no connection value yet") << SyncStatus() << std::optional<ConnectionStatus>() << HealthLevel::ok
                                                 << "Wszystko w porządku" << "Wszystkie dane zsynchronizowane.";
        QTest::newRow("pulled rows") << pulled << online << HealthLevel::ok << "Wszystko w porządku"
                                     << "Zaktualizowano (pobrano: 3, wysłano: 0).";
        // Waiting changes raise the overall level only; the register's own line stays as if
        // nothing were pending.
        QTest::newRow("waiting changes") << queued << online << HealthLevel::warning << "Oczekujące zmiany (4)"
                                         << "Wszystkie dane zsynchronizowane.";
        QTest::newRow("table errors") << errorsOnly << online << HealthLevel::error << "Wykryto błąd synchronizacji!"
                                      << "Błąd synchronizacji! 2 wpisów nie mogło zostać wysłanych.";
        QTest::newRow("syncing") << pushing << online << HealthLevel::syncing << "Trwa synchronizacja danych..."
                                 << "Synchronizowanie zmian...";
        // A pulled act kept back by a local one: the register's line names the number and the way out.
        SyncStatus conflict;
        const QString reason = "Numer aktu 7/2024 jest już zajęty. Zmień numer lokalnego aktu.";
        conflict.pullRefusals = {PulledRowRefusal{"baptisms", "b7", reason, QString("7/2024"), true}};
        // Offline on purpose: the conflict's title and reason must still win over the offline
        // texts.
        QTest::newRow("pull conflict") << conflict << offline << HealthLevel::warning << "Konflikty synchronizacji (1)"
                                       << reason;
    }
    void overallLevel()
    {
        QFETCH(SyncStatus, status);
        QFETCH(std::optional<ConnectionStatus>, connection);
        QFETCH(HealthLevel, level);
        QFETCH(QString, title);
        QFETCH(QString, baptismsLine);
        const AppHealth health = computeAppHealth(status, connection);
        QCOMPARE(health.level, level);
        QCOMPARE(health.title, title);
        // The size is checked before index 3 is used, and the name before the message, so a
        // changed module order is reported as such.
        QCOMPARE(health.modules.size(), 8);
        QCOMPARE(health.modules[3].name, QString("Chrzty"));
        QCOMPARE(health.modules[3].message, baptismsLine);
    }

    void connectionFollowsTheSystem()
    {
        ConnectivityScope scope;
        scope.fake->kinds = {ConnectionKind::None};
        ConnectionStatusNotifier n;
        QCOMPARE(n.state(), std::optional(ConnectionStatus::offline));
        QSignalSpy spy(&n, &ConnectionStatusNotifier::stateChanged);
        scope.fake->change({ConnectionKind::Ethernet});
        // Ethernet and Wi-Fi both mean online, so this second change must not signal; the count
        // stays at 1.
        scope.fake->change({ConnectionKind::Wifi});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(n.state(), std::optional(ConnectionStatus::online));

        scope.fake->failing = true;
        ConnectionStatusNotifier failed;
        // When the system cannot be asked, the connection is taken to be online, so a missing
        // service does not hold back work.
        QCOMPARE(failed.state(), std::optional(ConnectionStatus::online));
        scope.fake->failing = false;
        QCOMPARE(scope.fake->listeners.size(), 1); // the failed one listens to nothing
    }

    void outboxCountSpeaksOnlyOfChanges()
    {
        SyncFixture f;
        auto &count = outboxQueuedCountProvider(*f.container);
        // Waits for the first value before the spy is attached, so that loading it is not counted
        // as a change.
        QTRY_COMPARE(count.state(), std::optional(0));
        QSignalSpy spy(&count, &OutboxQueuedCount::stateChanged);
        f.enqueue("offerings", "o1", db::JsonObject{{"id", "o1"}});
        QTRY_COMPARE(count.state(), std::optional(1));
        // A second change to the same record and a row in error both leave the count at 1: rows in
        // error still count as waiting.
        f.enqueue("offerings", "o1", db::JsonObject{{"id", "o1"}, {"amount", 2}});
        f.exec("UPDATE sync_outbox SET status = 'error'");
        // Gives a wrong extra signal time to arrive; checking at once could miss it.
        QTest::qWait(100);
        QCOMPARE(spy.count(), 1);
        f.exec("UPDATE sync_outbox SET status = 'sent'");
        QTRY_COMPARE(count.state(), std::optional(0));
        QCOMPARE(spy.count(), 2);
    }
};

class BackgroundSyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodsFollowTheInterval_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("syncMinutes");
        QTest::addColumn<int>("afterFailure");
        QTest::addColumn<int>("outboxMinutes");
        // The rows fit these rules: the sync period is the interval, at least 15 minutes; a
        // failure adds half the interval, held between 1 and 5 minutes; the outbox period is half
        // the interval, at least 5. So 4 gives 15, 17 and 5, and 40 gives 40, 45 and 20.
        QTest::newRow("1 minute") << 1 << 15 << 16 << 5;
        QTest::newRow("default") << 10 << 15 << 20 << 5;
        QTest::newRow("4 minutes") << 4 << 15 << 17 << 5;
        QTest::newRow("30 minutes") << 30 << 30 << 35 << 15;
        QTest::newRow("40 minutes") << 40 << 40 << 45 << 20;
    }
    void periodsFollowTheInterval()
    {
        QFETCH(int, interval);
        QFETCH(int, syncMinutes);
        QFETCH(int, afterFailure);
        QFETCH(int, outboxMinutes);
        QCOMPARE(BackgroundSyncController::syncPeriod(interval, false), Minutes(syncMinutes));
        QCOMPARE(BackgroundSyncController::syncPeriod(interval, true), Minutes(afterFailure));
        const auto outbox = BackgroundSyncController::outboxPeriod(BackgroundSyncController::outboxBaseMinutes(interval));
        QCOMPARE(outbox, Minutes(outboxMinutes));
        QCOMPARE(BackgroundSyncController::jitterBoundSeconds(Minutes(15)), 60);
        QCOMPARE(BackgroundSyncController::jitterBoundSeconds(Minutes(5)), 30);
    }

    void timersStartJitteredOrNotAtAll()
    {
        ConnectivityScope scope;
        SyncFixture f;
        useSettings(f, true, 10, false);
        BackgroundSyncController on(*f.container, true);
        QVERIFY(on.syncTimer().isActive());
        // The first start is random, so only its range can be checked. Both ranges centre on 60 s
        // and reach half the jitter bound to either side: 30 s for the 15-minute sync period, 15 s
        // for the 5-minute outbox period.
        QVERIFY(on.syncTimer().interval() >= 30000 && on.syncTimer().interval() <= 90000);
        QVERIFY(on.outboxTimer().interval() >= 45000 && on.outboxTimer().interval() <= 75000);
        QVERIFY(on.listensToConnectivity());

        useSettings(f, false, 11, false);
        BackgroundSyncController off(*f.container, true);
        QVERIFY(!off.syncTimer().isActive() && !off.outboxTimer().isActive() && !off.listensToConnectivity());
        f.engine();
        // Switching automatic sync off stops the timers and the listening, not a run asked for
        // directly.
        await(off.triggerImmediateSync());
        QCOMPARE(backgroundSyncMetricsProvider(*f.container).state().successCount, 1);
    }

    void connectivityChangePushesTheOutbox()
    {
        ConnectivityScope scope;
        SyncFixture f;
        useSettings(f, true, 10, false);
        f.engine();
        f.enqueue("offerings", "o1", db::JsonObject{{"id", "o1"}});
        BackgroundSyncController controller(*f.container, true);
        scope.fake->change({ConnectionKind::Ethernet});
        // The same connection again: it must not lead to a second upsert.
        scope.fake->change({ConnectionKind::Ethernet});
        QTRY_COMPARE(f.remote->callsOf("upsert").size(), 1);
        // The condition above already holds after one upsert, so this pause lets a second one show
        // itself.
        QTest::qWait(50);
        QCOMPARE(f.remote->callsOf("upsert").size(), 1);
    }

    void wifiOnlyKeepsWiredConnectionsQuiet()
    {
        ConnectivityScope scope;
        scope.fake->kinds = {ConnectionKind::Ethernet};
        SyncFixture f;
        useSettings(f, true, 10, true);
        f.engine();
        BackgroundSyncController controller(*f.container, false);
        await(controller.triggerImmediateSync());
        QVERIFY(f.linesOf("start").isEmpty());
        // A run that was held back is not counted as a success.
        QCOMPARE(backgroundSyncMetricsProvider(*f.container).state().successCount, 0);
    }

    void resumeSyncsOnlyAfterThirtySeconds()
    {
        SyncFixture f;
        f.engine();
        BackgroundSyncController controller(*f.container, false);
        int second = 0;
        controller.setClock([&] { return at(second); });
        await(controller.onAppResume());
        QCOMPARE(f.linesOf("start").size(), 1);
        second = 20;
        await(controller.onAppResume());
        QCOMPARE(f.linesOf("start").size(), 1);
        // Exactly 30 s is enough. The refused resume at second 20 must not restart the waiting
        // time, or this one would come only 10 s after it.
        second = 30;
        await(controller.onAppResume());
        QCOMPARE(f.linesOf("start").size(), 2);
    }

    void secondImmediateSyncReturnsAtOnce()
    {
        SyncFixture f;
        f.configureParish();
        f.remote->holdUpserts = true;
        f.engine();
        BackgroundSyncController controller(*f.container, false);
        auto first = controller.triggerImmediateSync();
        // Continues once the first run is held inside its push, so the second call certainly meets
        // a run in progress.
        QVERIFY(QTest::qWaitFor([&] { return f.remote->heldCount() > 0; }, 30000));
        auto second = controller.triggerImmediateSync();
        // The future is finished as soon as it is returned: the second caller does not wait for
        // the first run. The held upserts must then be released before first is awaited, because
        // that run cannot end without them.
        QVERIFY(second.isFinished());
        f.remote->release();
        await(first);
        QCOMPARE(f.linesOf("start").size(), 1);
        QVERIFY(!controller.isSyncInProgress());
    }

    void blockingRunWaitsForTheEngineThenReloads()
    {
        // Wi-Fi only on a wired connection: the page starts no run of its own.
        ConnectivityScope scope;
        scope.fake->kinds = {ConnectionKind::Ethernet};
        SyncFixture f;
        useSettings(f, true, 10, true);
        f.engine();
        QStringList reloads;
        auto &collaborators = syncCollaboratorsProvider(*f.container);
        collaborators.reloadParishConfiguration = [&] { reloads << "configuration"; return async::ready(); };
        collaborators.reloadLogoPath = [&] { reloads << "logo"; return async::ready(); };
        collaborators.reloadSignaturePath = [&] { reloads << "signature"; return async::ready(); };
        // Another caller's run is still pushing: the page waits for it.
        f.status().beginPush();
        auto &service = fullSyncServiceProvider(*f.container);
        int polls = 0;
        service.setSleeper([&](std::chrono::milliseconds wait) {
            // Only waits of the polling length are counted, so any other sleep the service makes
            // does not shift the result. The third poll ends the push and lets the service go on.
            if (wait.count() == FullSyncService::pollIntervalMs && ++polls == 3)
                f.status().endPush();
            return async::ready();
        });
        await(service.runBlocking());
        QCOMPARE(polls, 3);
        // The reloads are expected in this order, after the wait is over.
        QCOMPARE(reloads, QStringList({"configuration", "logo", "signature"}));

        // A busy engine is waited for at most 20 s.
        f.status().beginPull();
        // This pull is never ended, so only the time limit can stop the wait. Each sleep moves the
        // clock by 5 s, and four of them reach 20 s.
        int second = 0;
        polls = 0;
        service.setClock([&] { return at(second); });
        service.setSleeper([&](std::chrono::milliseconds) {
            ++polls;
            second += 5;
            return async::ready();
        });
        await(service.runBlocking());
        QCOMPARE(polls, 4);
    }
};

// QTest finds the test methods as slots through the meta-object, and for Q_OBJECT classes defined
// in a .cpp that code comes from the .moc included at the end.
SORVIA_TEST(SyncStatusTest)
SORVIA_TEST(AppHealthTest)
SORVIA_TEST(BackgroundSyncTest)
#include "test_status_health_scheduling.moc"
