/*
 * Runs Qt tests of realtime sync against a loopback fake backend: a test sends change frames over
 * the fake's socket and then counts the sync runs that follow by their "start" log lines. Global
 * and parish subscriptions are checked for which events lead to a run, how bursts are merged, and
 * how refused joins are retried. Later classes cover the watchdog, the refresh on sign-in, record
 * locks, patches and collaboration channels. Time scales shrink the services' delays, so real
 * waits in the tests must be read against the scale set before them. Where a test expects no run,
 * it waits a fixed real time and looks at the count again.
 */
#include "../sync_test_fixture.h"
#include "core/providers/current_parish_provider.h"
#include "fake_backend.h"
#include "features/sync/data/realtime/collab_channels_service.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/realtime/parish_realtime_controller.h"
#include "features/sync/data/realtime/realtime_sync_manager.h"
#include "data/local/schema.h"
#include "features/sync/data/services/pulled_row_applier.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/app_health_provider.h"
#include "features/sync/presentation/widgets/realtime_activator.h"
#include "data/remote/supabase_client.h"
#include "support/await_future.h"
#include "support/fixed_device_id.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the token answer the fake returns for sign-in and refresh; different token pairs let one
// test tell the two answers apart.
QJsonObject session(const QString &access, const QString &refresh)
{
    return {{"access_token", access},
            {"token_type", "bearer"},
            {"expires_in", 3600},
            {"refresh_token", refresh},
            {"user", QJsonObject{{"id", "u1"}}}};
}

// An engine whose backend client speaks to the loopback fake's realtime socket.
struct RealtimeFixture : SyncFixture {
    // The fake is shared by a test's whole flow: it queues HTTP answers, records frames the client
    // sent, and pushes frames back to it.
    FakeBackend backend;
    std::shared_ptr<SupabaseClient> client;

    // The overrides go into the container before engine() is called, so what the engine reads from
    // these providers is the test client and the fixed device id. That id, "this-device", is what
    // the echo tests put in updated_by to mark a row as this computer's own.
    RealtimeFixture()
    {
        SupabaseClientOptions options;
        // A short join timeout and a single 50 ms reconnect delay keep tests of failing
        // connections from waiting on real network timings.
        options.realtime.timeoutMs = 500;
        options.realtime.reconnectDelaysMs = {50};
        client = makeTestClient(backend, options);
        container->overrideWithValue(supabaseProvider, client);
        container->overrideWithValue<DeviceIdService>(deviceIdServiceProvider,
                                                      std::make_shared<FixedDeviceId>(QStringLiteral("this-device")));
        engine();
    }

    // Sends one row change as a postgres_changes frame. The topic gets the protocol's "realtime:"
    // prefix here, so pass the bare channel name: "global_db_changes" goes out as
    // "realtime:global_db_changes". For a deletion, pass an empty record and put the row's id in
    // old.
    void change(const QString &channel, const QString &table, const QString &type, const QJsonObject &record,
                const QJsonObject &old = {})
    {
        const QJsonObject data{{"schema", "public"},    {"table", table},  {"commit_timestamp", "2024-05-01T10:00:00Z"},
                               {"type", type},          {"record", record}, {"old_record", old},
                               {"columns", QJsonArray()}, {"errors", QJsonValue()}};
        backend.send("realtime:" + channel, "postgres_changes", QJsonObject{{"ids", QJsonArray()}, {"data", data}});
    }
    // Lists the topics of the join frames the fake has received, in that order and with repeats,
    // so a rejoin of the same topic shows up as a second entry.
    QStringList joinedTopics() const
    {
        QStringList out;
        for (const auto &f : backend.framesWithEvent("phx_join"))
            out << f.value("topic").toString();
        return out;
    }
    // Counts runs that have begun, not finished; a test that needs a finished run waits on
    // linesOf("end") instead.
    int runs() { return int(linesOf("start").size()); }
    // The answer is queued before the request goes out, because the fake replies from its queue.
    // Returns false when the sign-in fails, so callers wrap it in QVERIFY.
    bool signIn()
    {
        backend.enqueue(FakeResponse::json(200, session("at", "rt")));
        return awaitResult(client->auth().signInWithEmail("a@b.pl", "secret1")).has_value();
    }
};

// A join reply with status "error"; set as joinReply, it makes the fake turn down subscriptions
// until the handler is replaced or cleared.
QJsonObject refusal() { return {{"status", "error"}, {"response", QJsonObject{{"reason", "Unauthorized: no"}}}}; }

} // namespace

// Tests the service that listens to the tables of the whole database through one channel,
// "global_db_changes". Qt runs each private slot as a test, and a slot ending in _data supplies
// the rows for its namesake.
class GlobalRealtimeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void burstOfEventsSyncsTheChangedTablesOnce()
    {
        RealtimeFixture f;
        GlobalRealtimeService service(*f.container);
        // Set before start(), so that the service's delays are already shortened to a twentieth
        // when the first one is armed.
        service.setTimeScale(0.05);
        service.start();
        QTRY_VERIFY(f.status().state().realtimeActive);
        // The join frame itself carries the list of table subscriptions, so its length has to
        // follow when a table is added to or dropped from the service.
        QCOMPARE(f.backend.framesWithEvent("phx_join")[0]["payload"].toObject()["config"].toObject()["postgres_changes"]
                     .toArray()
                     .size(),
                 25);
        // Three events touch two tables. One run must come out of them, naming baptisms once
        // although it changed twice.
        f.change("global_db_changes", "baptisms", "INSERT", {{"id", "b1"}});
        f.change("global_db_changes", "families", "UPDATE", {{"id", "f1"}});
        f.change("global_db_changes", "baptisms", "DELETE", {}, {{"id", "b1"}});
        QTRY_COMPARE(f.runs(), 1);
        QVERIFY(f.linesOf("start")[0].contains("\"tables\":[\"baptisms\",\"families\"]"));
        // The status keeps the last event of the burst, in lower case: "DELETE" is stored as
        // "delete".
        QCOMPARE(f.status().state().lastRealtimeEvent, std::optional<QString>("delete"));
        // A second run caused by the same burst would show up in this wait; at this scale 200 ms
        // stands for 4 s of the service's time.
        QTest::qWait(200);
        QCOMPARE(f.runs(), 1);
    }

    // This computer's push coming back calls for a run only where it carries something the
    // database does not hold; a change of another computer always does.
    void ownEchoesCallForARunOnlyWhenTheyCarryNews_data()
    {
        QTest::addColumn<QJsonObject>("echo");
        QTest::addColumn<bool>("markedSynced");
        QTest::addColumn<bool>("runs");
        const QJsonObject stamps{{"updated_by", "this-device"}, {"updated_at", "2024-06-01T08:00:00.123456Z"},
                                 {"revision", 7}};
        // Adds the backend's stamps only where the case has not set its own. The "another
        // computer's change" row therefore keeps updated_by "other-device", while the other rows
        // get "this-device" and revision 7, one above the stored 6.
        auto echo = [&](QJsonObject values) {
            for (auto it = stamps.begin(); it != stamps.end(); ++it)
                if (!values.contains(it.key()))
                    values.insert(it.key(), it.value());
            return remoteRow("offerings", values);
        };
        // These values repeat the row that the test method writes to the database. The two must
        // stay alike, or the cases that expect no run would carry a real difference.
        const QJsonObject stored{{"id", "o1"}, {"parish_id", "p1"}, {"amount", 10}, {"description", "taca"}};
        QTest::newRow("only the backend's stamps differ") << echo(stored) << true << false;
        // A long push marks its records synced at its end.
        QTest::newRow("pushed, not yet marked synced") << echo(stored) << false << false;
        QJsonObject filled = stored;
        filled.insert("description", "taca (uzupełniona)");
        QTest::newRow("a column the backend changed") << echo(filled) << true << true;
        QJsonObject missing = stored;
        // Only o1 is stored, so an echo for o2 is news even though this computer is named as its
        // author.
        missing.insert("id", "o2");
        QTest::newRow("a row not held here") << echo(missing) << true << true;
        QJsonObject deleted = stored;
        deleted.insert("is_deleted", true);
        QTest::newRow("a deletion") << echo(deleted) << true << true;
        QJsonObject foreign = stored;
        foreign.insert("updated_by", "other-device");
        QTest::newRow("another computer's change") << echo(foreign) << true << true;
    }
    void ownEchoesCallForARunOnlyWhenTheyCarryNews()
    {
        QFETCH(QJsonObject, echo);
        QFETCH(bool, markedSynced);
        QFETCH(bool, runs);
        RealtimeFixture f;
        f.configureParish();
        // The parish id here matches the parish_id of the stored row and the one given to the
        // applier.
        syncCollaboratorsProvider(*f.container).setupParishId = [] { return std::optional<QString>("p1"); };
        // The row as this computer's pull or push left it.
        const PulledRowApplier applier(*db::schemaTable(u"offerings"), QStringLiteral("p1"), PullAuditUser{});
        // Holds the same business values as the echo but older stamps: revision 6 against 7, and
        // an earlier updated_at. That leaves the stamps as the sole difference in the first case.
        const QJsonObject stored = remoteRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}, {"amount", 10},
                                                           {"description", "taca"}, {"revision", 6},
                                                           {"updated_by", "this-device"},
                                                           {"updated_at", "2024-06-01T07:59:59.000Z"}});
        QCOMPARE(f.database->run([&](db::Connection &c) { return applier.apply(c, QList<QJsonObject>{stored}).written; }), 1);
        // Puts the row in the state it has in the middle of a push: content already equal to the
        // echo, but the synced flag still unset.
        if (!markedSynced)
            f.database->run([](db::Connection &c) { c.execute("UPDATE offerings SET is_synced = 0"); });
        GlobalRealtimeService service(*f.container);
        service.setTimeScale(0.05);
        service.start();
        QTRY_VERIFY(f.status().state().realtimeActive);
        // Echoes come in batches: a burst of them is one check.
        for (int i = 0; i < 3; ++i)
            f.change("global_db_changes", "offerings", "UPDATE", echo, stored);
        // The per-minute counter reaching 3 proves that the whole burst has arrived. Without this
        // step, a count of no runs could just mean that the events were still on their way.
        QTRY_COMPARE(f.status().state().recentRealtimePerMin, 3);
        if (runs) {
            QTRY_COMPARE(f.runs(), 1);
            QVERIFY(f.linesOf("start")[0].contains("\"tables\":[\"offerings\"]"));
        } else {
            QTest::qWait(300);
            QCOMPARE(f.runs(), 0);
        }
        // The table is recorded in the status in either case, so an echo that starts no run still
        // counts as realtime activity.
        QCOMPARE(f.status().state().lastRealtimeTable, std::optional<QString>("offerings"));
    }

    // Refused joins are retried after 2, 4, 8, 16 and 32 s, then the service stops trying. At
    // scale 0.01 those 62 s of waiting take about 0.62 s, and the log still states the unscaled
    // seconds.
    void refusedSubscriptionsBackOffThenGiveUp()
    {
        RealtimeFixture f;
        f.backend.joinReply = [](const QJsonObject &) { return refusal(); };
        LogCapture log;
        GlobalRealtimeService service(*f.container);
        service.setTimeScale(0.01);
        service.start();
        const QString givingUp = "[GlobalRealtime] ❌ Max reconnect attempts reached (5). Giving up.";
        QTRY_VERIFY_WITH_TIMEOUT(log.lines().contains(givingUp), 10000);
        const QStringList reconnects = log.lines().filter("[GlobalRealtime] 🔄 Reconnecting in ");
        // value() gives an empty string when the list is too short, so a missing attempt fails the
        // comparison instead of indexing past the end.
        QCOMPARE(reconnects.value(0), QString("[GlobalRealtime] 🔄 Reconnecting in 2s (attempt 1/5)"));
        QCOMPARE(reconnects.value(4), QString("[GlobalRealtime] 🔄 Reconnecting in 32s (attempt 5/5)"));
        QList<int> delays;
        // Split at spaces, field 4 of the line is the delay, such as "2s"; chopping one character
        // leaves the number 2.
        for (const QString &line : reconnects)
            delays << line.section(' ', 4, 4).chopped(1).toInt();
        QCOMPARE(delays, QList<int>({2, 4, 8, 16, 32}));
        // Leaves time for a further attempt to show itself: the message must still stand once in
        // the log, with no reconnect pending.
        QTest::qWait(200);
        QCOMPARE(log.lines().count(givingUp), 1);
        QVERIFY(!service.reconnectPending());
        QVERIFY(!f.status().state().realtimeActive);
    }

    void stopCancelsAPendingReconnect()
    {
        RealtimeFixture f;
        f.backend.joinReply = [](const QJsonObject &) { return refusal(); };
        GlobalRealtimeService service(*f.container);
        // No time scale is set here, so the first reconnect stays pending long enough to be seen
        // and cancelled.
        service.start();
        QTRY_VERIFY(service.reconnectPending());
        // The joins were refused, so the flag is raised by hand to give stop() something to clear.
        f.status().setRealtimeActive(true);
        service.stop();
        QVERIFY(!service.reconnectPending());
        QVERIFY(f.status().state().realtimeActive); // changed after the current step
        QTRY_VERIFY(!f.status().state().realtimeActive);
    }
};

// Tests the controller that follows the selected parish: its channel, the filter on incoming
// events, the spacing of runs, and the runs started by waiting outbox rows.
class ParishRealtimeTest : public QObject {
    Q_OBJECT

    static void startFor(RealtimeFixture &f, ParishRealtimeController &controller, const QString &parish = "p1")
    {
        // The parish is selected before start(), so the controller has one to subscribe to
        // straight away. Waiting for the join as well gives the tests a known starting point of
        // exactly one join frame.
        currentParishProvider(*f.container).selectParish(ParishConfiguration{parish, std::nullopt, "P", {}, {}});
        controller.setTimeScale(0.05);
        controller.start();
        QTRY_VERIFY(f.status().state().realtimeActive);
        QTRY_COMPARE(f.backend.framesWithEvent("phx_join").size(), 1);
    }

private Q_SLOTS:
    // An event counts when its new or its old row belongs to the parish and it is not this
    // device's own change. A row moved from p1 to p2 counts through its old parish_id, since p1
    // has to learn that it is gone. A parish configuration has no parish_id here and is matched by
    // its own id.
    void eventsOfThisParishFromOthersStartARun_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QJsonObject>("old");
        QTest::addColumn<bool>("counts");
        QTest::newRow("other parish") << "baptisms" << QJsonObject{{"id", "b"}, {"parish_id", "p2"}} << QJsonObject()
                                      << false;
        QTest::newRow("moved away") << "baptisms" << QJsonObject{{"id", "b"}, {"parish_id", "p2"}}
                                    << QJsonObject{{"parish_id", "p1"}} << true;
        QTest::newRow("own echo") << "baptisms"
                                  << QJsonObject{{"id", "b"}, {"parish_id", "p1"}, {"updated_by", "this-device"}}
                                  << QJsonObject() << false;
        QTest::newRow("configuration by id") << "parish_configurations"
                                             << QJsonObject{{"id", "p1"}, {"logo_path", "logos/a.png"},
                                                            {"signature_path", ""}}
                                             << QJsonObject() << true;
        QTest::newRow("other configuration") << "parish_configurations" << QJsonObject{{"id", "p9"}} << QJsonObject()
                                             << false;
    }
    void eventsOfThisParishFromOthersStartARun()
    {
        QFETCH(QString, table);
        QFETCH(QJsonObject, record);
        QFETCH(QJsonObject, old);
        QFETCH(bool, counts);
        RealtimeFixture f;
        QStringList dropped;
        // Records the asset paths the controller asks to drop, in place of the real printout
        // cache.
        syncCollaboratorsProvider(*f.container).invalidatePrintoutAsset = [&](const QString &path) { dropped << path; };
        ParishRealtimeController controller(*f.container);
        startFor(f, controller);
        // The prefix appears twice because the channel's own name already begins with "realtime:"
        // and the protocol adds its own.
        QCOMPARE(f.joinedTopics(), QStringList{"realtime:realtime:parish:p1"});
        f.change("realtime:parish:p1", table, "UPDATE", record, old);
        if (counts) {
            QTRY_COMPARE(f.runs(), 1);
            // This controller stores the event in a longer form than the global service, which
            // writes just "delete" or "update".
            QCOMPARE(f.status().state().lastRealtimeEvent, std::optional<QString>("PostgresChangeEvent.update"));
        } else {
            QTest::qWait(150);
            QCOMPARE(f.runs(), 0);
            // A filtered event leaves no trace in the status, unlike in the global service, where
            // a device's own echo is still recorded.
            QVERIFY(!f.status().state().lastRealtimeAt);
        }
        // Only the logo path is expected: the signature path in that row is empty and must not be
        // passed on. A configuration of another parish drops nothing.
        QCOMPARE(dropped, table == "parish_configurations" && counts ? QStringList{"logos/a.png"} : QStringList());
    }

    // A notice that comes while the runs' spacing holds is taken up when it has passed, though
    // no other run comes to take it.
    void noticeWithinTheSpacingRunsOnceItHasPassed()
    {
        RealtimeFixture f;
        ParishRealtimeController controller(*f.container);
        startFor(f, controller);
        controller.setTimeScale(0.5); // runs at least 1 s apart
        const QJsonObject row{{"id", "b"}, {"parish_id", "p1"}};
        f.change("realtime:parish:p1", "baptisms", "UPDATE", row);
        // Waits for the first run to end, so the second notice falls into the pause after it and
        // not into the run itself.
        QTRY_COMPARE(f.linesOf("end").size(), 1);
        f.change("realtime:parish:p1", "baptisms", "UPDATE", row);
        // Nothing else is sent after the second notice, so the second run can come only from the
        // controller remembering it.
        QTRY_COMPARE_WITH_TIMEOUT(f.runs(), 2, 5000);
    }

    // A notice every 150 ms for 20 s (on the controller's clock, a quarter of real time) keeps
    // restarting the debounce; a run still starts within 2 s of the previous one's end (a run's
    // own length is real time, not scaled).
    void steadyNoticesStillGiveARunEveryTwoSeconds()
    {
        RealtimeFixture f;
        ParishRealtimeController controller(*f.container);
        startFor(f, controller);
        // At this scale the 20 s take 5 s of real time and a notice goes out about every 37 ms.
        // The allowed gap of 2500 ms becomes 625 ms.
        constexpr double scale = 0.25;
        controller.setTimeScale(scale);
        const QJsonObject row{{"id", "b"}, {"parish_id", "p1"}};
        QElapsedTimer clock;
        clock.start();
        // The leading 0 stands for an end before the first run, so ends[i] is the end that
        // precedes starts[i], and the wait for the first run is measured too.
        QList<qint64> starts, ends{0};
        while (clock.elapsed() < qint64(20000 * scale)) {
            f.change("realtime:parish:p1", "baptisms", "UPDATE", row);
            QTest::qWait(int(150 * scale));
            // Gives the current time to each start or end line that appeared since the last turn,
            // so times are exact to about one turn of the loop. The extra 1 accounts for the
            // leading 0 in ends.
            for (const auto &[times, event] : {std::pair{&starts, "start"}, std::pair{&ends, "end"}})
                while (times->size() < f.linesOf(event).size() + (times == &ends ? 1 : 0))
                    times->append(clock.elapsed());
        }
        // One more end than starts means that no run is going on. The closing time is then added
        // as a start, so that a long silence at the very end is checked like the other gaps.
        if (ends.size() == starts.size() + 1)
            starts << clock.elapsed();
        QVERIFY(starts.size() >= 2);
        for (qsizetype i = 0; i < starts.size(); ++i) {
            // 2 s, and a quarter of it for a loaded machine's timers.
            QVERIFY2(starts[i] - ends[i] <= qint64(2500 * scale),
                     qPrintable(QStringLiteral("no run for %1 ms (controller time) after %2 ms")
                                    .arg((starts[i] - ends[i]) / scale)
                                    .arg(ends[i] / scale)));
        }
    }

    void failingChannelIsRetriedThenRebuilt()
    {
        RealtimeFixture f;
        ParishRealtimeController controller(*f.container);
        startFor(f, controller);
        // The first join has already succeeded, so the refusals meet only the rejoins that follow
        // the phx_error sent below.
        f.backend.joinReply = [](const QJsonObject &) { return refusal(); };
        // A QPointer turns null when the channel is deleted. A plain pointer could not be compared
        // reliably, as a new channel may be given the same address.
        QPointer<RealtimeChannel> first = controller.channels().value(0);
        f.backend.send("realtime:realtime:parish:p1", "phx_error", QJsonObject());
        // 1, 2 and 4 s on the same channel (scaled), then a fresh channel and a full run.
        QTRY_COMPARE_WITH_TIMEOUT(f.runs(), 1, 5000);
        // One first join, three retries on the old channel and one join of the fresh channel make
        // five; further retries may add more.
        QVERIFY(f.joinedTopics().size() >= 5);
        QCOMPARE(controller.channels().size(), 1);
        QVERIFY(!first || controller.channels()[0] != first.data());
        // With the handler cleared, the fake accepts joins again. The rebuilt channel then has to
        // recover by itself and set the attempt count back to 0.
        f.backend.joinReply = nullptr;
        QTRY_COMPARE(controller.channels()[0]->state(), RealtimeChannel::State::Joined);
        QCOMPARE(controller.reconnectAttempts(), 0);
    }

    // Selecting another parish while running must leave one channel, not two: the old topic is
    // left and a new channel object joins the topic of p2.
    void switchingParishMovesTheChannel()
    {
        RealtimeFixture f;
        ParishRealtimeController controller(*f.container);
        startFor(f, controller);
        QPointer<RealtimeChannel> first = controller.channels().value(0);
        currentParishProvider(*f.container).selectParish(ParishConfiguration{"p2", std::nullopt, "Q", {}, {}});
        QTRY_COMPARE(controller.subscribedParishId(), std::optional<QString>("p2"));
        QCOMPARE(controller.channels().size(), 1);
        QVERIFY(controller.channels()[0] != first);
        QTRY_VERIFY(f.joinedTopics().contains("realtime:realtime:parish:p2"));
        QVERIFY(!f.backend.framesWithEvent("phx_leave").isEmpty());
    }

    // The waiting count goes 0, 1, 0, 1, 0 over the test. The two rises start a run each; the
    // falls back to 0, made by the runs themselves, must not, or runs would follow each other
    // without end.
    void waitingOutboxRowsStartARunOnlyWhenTheirNumberChanges()
    {
        RealtimeFixture f;
        // Only the controller's runs push here. The engine's own push after a write would
        // otherwise, on a slow machine, take a row before the count ever shows it waiting.
        onOutboxChanged = nullptr;
        ParishRealtimeController controller(*f.container);
        startFor(f, controller);
        f.enqueue("offerings", "o1", db::JsonObject{{"id", "o1"}});
        QTRY_COMPARE(f.runs(), 1);
        QTRY_COMPARE(outboxQueuedCountProvider(*f.container).state(), std::optional(0));
        // The first run has to be over before the next row is added, otherwise that run could take
        // the row along and no second one would be needed.
        QTRY_COMPARE(f.linesOf("end").size(), 1);
        f.enqueue("offerings", "o2", db::JsonObject{{"id", "o2"}});
        QTRY_COMPARE(f.runs(), 2);
        QTest::qWait(300);
        // The runs emptied the outbox: no run starts another.
        QCOMPARE(f.runs(), 2);
    }

    // Even when shown, the widget creates no controller and sends no join, so other tests can
    // display it without opening a channel.
    void activatorDoesNothingInTestMode()
    {
        RealtimeFixture f;
        RealtimeActivator activator(*f.container);
        activator.show();
        QTest::qWait(50);
        QVERIFY(!activator.controller());
        QVERIFY(f.backend.framesWithEvent("phx_join").isEmpty());
    }
};

// Tests what brings realtime up or back: the periodic watchdog check and the refresh that follows
// a sign-in.
class RealtimeStartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A restart needs two things together: a session and an inactive status. The test goes through
    // no session, then active with a session, then inactive with a session, and only the last may
    // restart.
    void watchdogRestartsOnlyWithASession()
    {
        RealtimeFixture f;
        int restarts = 0;
        syncCollaboratorsProvider(*f.container).restartParishConfigRealtime = [&] { ++restarts; };
        LogCapture log;
        RealtimeWatchdog watchdog(*f.container);
        watchdog.check();
        QCOMPARE(restarts, 0);
        QVERIFY(f.signIn());
        auto globalJoins = [&] { return f.joinedTopics().count("realtime:global_db_changes"); };
        globalRealtimeInitializerProvider(*f.container);
        QTRY_COMPARE(globalJoins(), 1);
        QTRY_VERIFY(f.status().state().realtimeActive);
        watchdog.check();
        QCOMPARE(restarts, 0); // active: nothing to do
        f.status().setRealtimeActive(false);
        watchdog.check();
        QCOMPARE(restarts, 1);
        // The restart covers both sides: the parish configuration callback was counted above, and
        // the global channel joins a second time.
        QTRY_COMPARE(globalJoins(), 2);
        QCOMPARE(log.lines().count("[RealtimeWatchdog] ⚠️ Realtime inactive but session exists — restarting channels"), 1);
        watchdog.start();
        // start() is left to the end and only its one-minute interval is checked; the checks
        // before it are called directly.
        QCOMPARE(watchdog.timer().interval(), 60000);
    }

    void managerRefreshesOnSignInOnly()
    {
        RealtimeFixture f;
        int reloads = 0;
        // The reload is made to fail on purpose, to show that an error in it does not stop the
        // sync run that follows.
        syncCollaboratorsProvider(*f.container).reloadParishSetup = [&] {
            ++reloads;
            return async::failed<void>(std::make_exception_ptr(std::runtime_error("setup broke")));
        };
        RealtimeSyncManager manager(*f.container);
        manager.initialize();
        QTest::qWait(50);
        QCOMPARE(reloads, 0); // no session yet
        QVERIFY(f.signIn());
        QTRY_COMPARE(f.runs(), 1); // a failing reload still leads to the run
        QCOMPARE(reloads, 1);
        // A refreshed token also changes the session, but it is not a sign-in, so the reload count
        // has to stay at 1.
        f.backend.enqueue(FakeResponse::json(200, session("at2", "rt2")));
        QVERIFY(awaitResult(f.client->auth().refreshSession()).has_value());
        QTest::qWait(100);
        QCOMPARE(reloads, 1);
    }
};

// Tests the services behind editing a shared record: the lock, the patch call, and the channel
// that shows who else is editing. These use a bare client without the sync engine.
class RecordEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A lock is refused when the backend answers without a true "ok", whatever the shape of the
    // answer. When the backend answers with 503 the lock is granted, so editing goes on while it
    // is down.
    void lockAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << 200 << QJsonValue(QJsonObject{{"ok", true}}) << true;
        QTest::newRow("held by another") << 200 << QJsonValue(QJsonObject{{"ok", false}}) << false;
        QTest::newRow("empty object") << 200 << QJsonValue(QJsonObject()) << false;
        QTest::newRow("array") << 200 << QJsonValue(QJsonArray{1}) << false;
        QTest::newRow("unreachable") << 503 << QJsonValue(QJsonObject{{"error", "down"}}) << true;
    }
    void lockAnswers()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        QFETCH(bool, granted);
        FakeBackend backend;
        auto client = makeTestClient(backend);
        backend.enqueue(FakeResponse::json(status, answer));
        LogCapture log;
        LockService locks(*client);
        QCOMPARE(awaitResult(locks.acquireRecordLock("baptisms", "b1")), granted);
        QCOMPARE(backend.requests[0].json().toObject(), (QJsonObject{{"table", "baptisms"}, {"recordId", "b1"}}));
        const QStringList lockLines = log.lines().filter("[LockService]");
        // Only the unreachable case writes a log line; a plain refusal is a normal answer and
        // stays silent.
        QCOMPARE(lockLines.size(), status == 503 ? 1 : 0);
    }

    void patchAnswerMustBeAnObject()
    {
        FakeBackend backend;
        auto client = makeTestClient(backend);
        backend.enqueue(FakeResponse::json(200, QJsonArray{1}));
        ApplyPatchService patches(*client);
        auto future = patches.applyPatch("baptisms", "b1", QJsonObject{{"notes", "x"}});
        // Waits with the event loop running, since the reply is delivered through it. By the time
        // waitForFinished() is called the future is done, and the call just rethrows its stored
        // exception.
        QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
        try {
            future.waitForFinished();
            QFAIL("expected a failure");
        } catch (const std::exception &e) {
            QCOMPARE(QString(e.what()), QString("Invalid response from applyPatch"));
        }
        backend.enqueue(FakeResponse::json(200, QJsonObject{{"ok", true}}));
        QCOMPARE(awaitResult(patches.applyPatch("baptisms", "b1", {})).value("ok").toBool(), true);
        // QJsonObject returns its keys in sorted order, hence this sequence. The "patch" key is
        // present although the patch passed in is empty.
        QCOMPARE(backend.requests.last().json().toObject().keys(), QStringList({"patch", "recordId", "table"}));
    }

    // The wait after a failed heartbeat doubles with each failure in a row, and one success brings
    // it back to 1000 ms.
    void heartbeatFailuresWaitLonger()
    {
        FakeBackend backend;
        SupabaseClientOptions options;
        options.realtime.timeoutMs = 300;
        auto client = makeTestClient(backend, options);
        CollabChannelsService service(*client);
        auto channel = service.joinRecord("baptisms", "b1");
        QList<int> waits;
        // Replaces the real pause: it notes the length asked for and returns at once, so 7 s of
        // waiting cost no time.
        channel->setSleeper([&](std::chrono::milliseconds w) {
            waits << int(w.count());
            return async::ready();
        });
        awaitFuture(channel->subscribe());
        QVERIFY(channel->heartbeatRunning());
        QTRY_COMPARE(backend.framesWithEvent("phx_join").size(), 1);
        backend.autoReplyPush = false; // presence pushes go unanswered: the heartbeat fails
        for (int i = 0; i < 3; ++i)
            awaitFuture(channel->heartbeat(), 20000);
        QCOMPARE(waits, QList<int>({1000, 2000, 4000}));
        backend.autoReplyPush = true;
        // The failures may have disturbed the channel, so the test waits until it is joined before
        // sending the heartbeat that must succeed.
        QTRY_VERIFY(channel->channel()->state() == RealtimeChannel::State::Joined);
        awaitFuture(channel->heartbeat(), 20000);
        backend.autoReplyPush = false;
        awaitFuture(channel->heartbeat(), 20000);
        QCOMPARE(waits.last(), 1000);
    }

    void unsubscribeEndsBothStreams()
    {
        FakeBackend backend;
        auto client = makeTestClient(backend);
        // The service is a temporary and is gone after this statement, so the channel has to work
        // without it.
        auto channel = CollabChannelsService(*client).joinRecord("marriages", "m1");
        // The spies are attached before subscribing, so nothing emitted during the subscription
        // can be missed by the count of 0 events below.
        QSignalSpy presenceEnd(channel.get(), &CollabChannel::presenceClosed);
        QSignalSpy eventsEnd(channel.get(), &CollabChannel::eventsClosed);
        QSignalSpy events(channel.get(), &CollabChannel::event);
        awaitFuture(channel->subscribe());
        awaitFuture(channel->unsubscribe());
        QCOMPARE(presenceEnd.count(), 1);
        QCOMPARE(eventsEnd.count(), 1);
        QCOMPARE(events.count(), 0);
        QVERIFY(!channel->heartbeatRunning());
    }

    // Starting at 0, the sync counts for one editor, the joins raise the number to 2 and 3, and
    // the leave lowers it to 2. A leave at 1 stays at 1, as the user's own presence remains.
    void editorsCount()
    {
        int n = 0;
        for (const char *type : {"presence_sync", "presence_join", "presence_join", "presence_leave"})
            n = CollabChannel::nextEditorsCount(n, QJsonObject{{"type", type}});
        QCOMPARE(n, 2);
        QCOMPARE(CollabChannel::nextEditorsCount(1, QJsonObject{{"type", "presence_leave"}}), 1);
    }
};

// Each test class needs its own registration here. The moc include comes after the classes because
// they use Q_OBJECT inside a source file, and their generated code needs the full definitions.
SORVIA_TEST(GlobalRealtimeTest)
SORVIA_TEST(ParishRealtimeTest)
SORVIA_TEST(RealtimeStartupTest)
SORVIA_TEST(RecordEditingTest)
#include "test_realtime_channels.moc"
