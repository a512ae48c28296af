/*
 * Drives a realtime client against a fake backend and checks both directions of the traffic: the
 * frames the client puts on the socket, and the callbacks and futures that server frames set off.
 * A typical test opens a channel, registers listeners, subscribes, then sends server frames or
 * switches off one of the backend's automatic replies. Status callbacks append to lists on the
 * test object, so tests can compare the whole sequence of statuses and not just the latest one.
 * Answers arrive through the event loop, which is why tests wait with the QTRY macros, frame() or
 * awaitResult() before they look.
 */
#include "base/storage/secure_store.h"
#include "data/remote/supabase/supabase_client.h"
#include "fake_backend.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QTest>

namespace {

const QString &anonKey = testAnonKey;
using Status = RealtimeSubscribeStatus;

// A frame without a payload, or the empty object frame() returns on a timeout, gives an empty
// object here. A test that expects an empty payload therefore has to check another field too, to
// know that the frame came.
QJsonObject payloadOf(const QJsonObject &frame) { return frame.value("payload").toObject(); }

// Body of a successful token answer. Only the two tokens vary, so a test can tell the sign-in
// session from the refreshed one; the lifetime of an hour keeps expiry out of a test's run.
QJsonObject session(const QString &access, const QString &refresh)
{
    return {{"access_token", access},
            {"token_type", "bearer"},
            {"expires_in", 3600},
            {"refresh_token", refresh},
            {"user", QJsonObject{{"id", "u-1"}, {"email", "jan@example.org"}}}};
}

} // namespace

// QObject has to stay the first base, because moc requires that under multiple inheritance. One
// object runs all the tests, so the lists below outlive a test and are emptied in init().
class RealtimeTest : public QObject, FakeBackendFixture {
    Q_OBJECT

    QList<Status> statuses;
    // Filled in step with statuses, but some tests clear only statuses halfway. From then on the
    // indexes no longer match, so search this list by content.
    QStringList errors;

    // The callback writes to the shared lists and does not say which channel reported. With two
    // channels subscribed, their statuses end up mixed in one list.
    RealtimeChannel::StatusCallback recorder()
    {
        return [this](Status s, const QString &e) {
            statuses << s;
            errors << e;
        };
    }

    // Waits for the n-th frame of an event and returns it.
    QJsonObject frame(const QString &event, int n = 0, int timeoutMs = 3000)
    {
        // The index n counts from zero, so n = 2 waits until three such frames are there. Frames
        // are picked by event alone, whichever channel sent them. On a timeout the caller gets an
        // empty object and its own comparison fails.
        if (!QTest::qWaitFor([&] { return backend->framesWithEvent(event).size() > n; }, timeoutMs))
            return {};
        return backend->framesWithEvent(event).at(n);
    }

    // Opens a channel and returns once Subscribed is in the list. An entry left by an earlier
    // channel would end the wait at once, so clear statuses before a second call in the same test.
    // qFatal is used because QVERIFY returns without a value and cannot stand in a function that
    // returns a pointer.
    RealtimeChannel *subscribed(const QString &name, const RealtimeChannelConfig &config = {})
    {
        RealtimeChannel *ch = client->channel(name, config);
        ch->subscribe(recorder());
        if (!QTest::qWaitFor([&] { return statuses.contains(Status::Subscribed); }, 30000))
            qFatal("channel did not subscribe");
        return ch;
    }

    // Heartbeats at the program's own pace unless a test is about them: a beat every 150 ms
    // would call the socket dead whenever a loaded machine holds the event loop that long, and
    // the reconnect fails what a test is waiting for.
    void startClient(int heartbeatIntervalMs = RealtimeOptions{}.heartbeatIntervalMs)
    {
        SupabaseClientOptions options;
        options.testMode = true;
        // Each start gets a store of its own, so a session saved by one client is not handed to
        // the next.
        options.secureStore = std::make_shared<InMemorySecureStore>();
        options.realtime.heartbeatIntervalMs = heartbeatIntervalMs;
        // Short, so that tests about missing answers end quickly. The wait of 600 ms in
        // clientGoneBeforeTheLeaveIsAnswered() has to stay above this value.
        options.realtime.timeoutMs = 400;
        // reconnectBacksOffUntilTheServerIsBack() measures the gaps these delays produce; change
        // its bounds along with them.
        options.realtime.reconnectDelaysMs = {100, 300, 600};
        start(options);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // every row starts with a new client and empty lists.
    void init()
    {
        startClient();
        statuses.clear();
        errors.clear();
    }
    // Also runs after the test that has already reset the client itself.
    void cleanup() { stop(); }

    void joinCarriesTheChannelConfig()
    {
        RealtimeChannel *ch = client->channel("realtime:parish:p-1");
        // Listeners are registered before subscribe() because the join frame carries them as its
        // postgres_changes list, in the order of these calls.
        ch->onPostgresChanges(PostgresChangeEvent::All, "public", "baptisms", {}, [](auto &) {})
            .onPostgresChanges(PostgresChangeEvent::Update, "public", "parish_configurations", {}, [](auto &) {})
            .onPostgresChanges(PostgresChangeEvent::All, "public", "offerings", "parish_id=eq.p-1", [](auto &) {});
        ch->subscribe(recorder());
        QTRY_COMPARE(statuses, QList<Status>{Status::Subscribed});
        QCOMPARE(ch->state(), RealtimeChannel::State::Joined);

        const QUrl socketUrl = backend->socketUrls.first();
        QCOMPARE(socketUrl.path(), QStringLiteral("/realtime/v1/websocket"));
        QCOMPARE(QUrlQuery(socketUrl).queryItemValue("apikey"), anonKey);
        QCOMPARE(QUrlQuery(socketUrl).queryItemValue("vsn"), QStringLiteral("1.0.0"));

        const QJsonObject join = frame("phx_join");
        // The client puts "realtime:" in front of the channel name without looking at it, so a
        // name that already begins that way has the prefix twice in its topic.
        QCOMPARE(join.value("topic").toString(), QStringLiteral("realtime:realtime:parish:p-1"));
        // A join is its own reference. Later frames of the channel, such as the leave, carry this
        // ref as their join_ref.
        QCOMPARE(join.value("ref"), join.value("join_ref"));
        // PostgresChangeEvent::All goes out as "*", and an empty filter leaves the key out instead
        // of sending an empty string. The whole object is compared, so an additional key in the
        // config fails the test as well.
        const QJsonObject expected{
            {"broadcast", QJsonObject{{"ack", false}, {"self", false}}},
            {"presence", QJsonObject{{"key", ""}}},
            {"postgres_changes",
             QJsonArray{QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "baptisms"}},
                        QJsonObject{{"event", "UPDATE"}, {"schema", "public"}, {"table", "parish_configurations"}},
                        QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "offerings"}, {"filter", "parish_id=eq.p-1"}}}},
            {"private", false}};
        QCOMPARE(payloadOf(join).value("config").toObject(), expected);
        QVERIFY(!payloadOf(join).contains("access_token")); // nobody signed in

        // A record's presence channel.
        statuses.clear();
        // The first two config values appear in the join as ack and self. Index 1 below picks this
        // channel's join, since the first channel's join is index 0.
        subscribed("doc:baptisms:r-1", {false, true, {}, false});
        QCOMPARE(payloadOf(frame("phx_join", 1)).value("config").toObject().value("broadcast").toObject(),
                 (QJsonObject{{"ack", false}, {"self", true}}));
    }

    void postgresChangesReachTheirListeners()
    {
        QList<PostgresChangePayload> baptisms, configs;
        RealtimeChannel *ch = client->channel("global_db_changes");
        ch->onPostgresChanges(PostgresChangeEvent::All, "public", "baptisms", {}, [&](auto &p) { baptisms << p; })
            .onPostgresChanges(PostgresChangeEvent::Update, "public", "parish_configurations", {}, [&](auto &p) { configs << p; });
        ch->subscribe(recorder());
        // The join has to be answered before changes are sent, as the answer is what gives the two
        // listeners their ids.
        QTRY_COMPARE(statuses, QList<Status>{Status::Subscribed});
        // The fake numbered the entries 101 and 102.
        auto change = [&](QJsonArray ids, const QString &table, const QString &type, QJsonObject record, QJsonObject old) {
            backend->send(ch->topic(), "postgres_changes",
                          QJsonObject{{"ids", ids},
                                      {"data", QJsonObject{{"schema", "public"},
                                                           {"table", table},
                                                           {"commit_timestamp", "2024-05-01T10:00:00.000Z"},
                                                           {"type", type},
                                                           {"columns", QJsonArray()},
                                                           {"record", record},
                                                           {"old_record", old},
                                                           {"errors", QJsonValue()}}}});
        };
        change({101}, "baptisms", "INSERT", {{"id", "b1"}, {"parish_id", "p-1"}, {"updated_by", "dev-2"}}, {});
        // A delete has its row only in old_record, so the listener gets an empty newRecord and
        // must read the ids from oldRecord.
        change({101}, "baptisms", "DELETE", {}, {{"id", "b1"}, {"parish_id", "p-1"}});
        change({102}, "parish_configurations", "UPDATE", {{"id", "p-1"}, {"logo_path", "logos/a.png"}}, {{"id", "p-1"}});
        // No listener was given id 999, although the table and event would suit the first one.
        change({999}, "baptisms", "INSERT", {{"id", "nobody"}}, {});
        // This change was sent after the two for baptisms, so once it has arrived those can be
        // compared without waiting.
        QTRY_COMPARE(configs.size(), 1);
        QCOMPARE(baptisms.size(), 2);
        QCOMPARE(baptisms[0].eventType, PostgresChangeEvent::Insert);
        QCOMPARE(baptisms[0].newRecord.value("updated_by").toString(), QStringLiteral("dev-2"));
        QCOMPARE(baptisms[1].eventType, PostgresChangeEvent::Delete);
        QVERIFY(baptisms[1].newRecord.isEmpty());
        QCOMPARE(baptisms[1].oldRecord.value("parish_id").toString(), QStringLiteral("p-1"));
        QCOMPARE(configs[0].table, QStringLiteral("parish_configurations"));
        QCOMPARE(configs[0].commitTimestamp, QStringLiteral("2024-05-01T10:00:00.000Z"));
    }

    // Changes this computer made itself are read off the channel's thread and either dropped or
    // handed over in batches, in their place among the other frames.
    void ownEchoesAreGatheredOrDroppedInOrder()
    {
        QStringList seen;
        RealtimeChannel *gathering = client->channel("global_db_changes");
        // A change counts as this computer's own when updated_by in its record equals the id given
        // here. Such changes skip the ordinary listener and go to the echo callback as a list.
        gathering
            ->onPostgresChanges(PostgresChangeEvent::All, "public", "baptisms", {},
                                [&](auto &p) { seen << "change " + p.newRecord.value("id").toString(); })
            .onOwnEchoes("dev-1", [&](const QList<PostgresChangePayload> &echoes) {
                for (const auto &e : echoes)
                    seen << "echo " + e.newRecord.value("id").toString();
            });
        gathering->subscribe(recorder());
        QStringList parishSeen;
        RealtimeChannel *dropping = client->channel("realtime:parish:p-1");
        dropping
            ->onPostgresChanges(PostgresChangeEvent::All, "public", "baptisms", {},
                                [&](auto &p) { parishSeen << p.newRecord.value("id").toString(); })
            .dropOwnEchoes("dev-1");
        dropping->subscribe(recorder());
        // One Subscribed from each channel; both must have joined before the changes are sent.
        QTRY_COMPARE(statuses, (QList<Status>{Status::Subscribed, Status::Subscribed}));
        auto change = [&](RealtimeChannel *ch, const QString &id, const QString &by) {
            // The ids list is empty, so the listener has to be found without an id from the join
            // answer.
            backend->send(ch->topic(), "postgres_changes",
                          QJsonObject{{"ids", QJsonArray()},
                                      {"data", QJsonObject{{"schema", "public"},
                                                           {"table", "baptisms"},
                                                           {"type", "UPDATE"},
                                                           {"record", QJsonObject{{"id", id}, {"updated_by", by}}},
                                                           {"old_record", QJsonObject{{"id", id}}}}}});
        };
        for (RealtimeChannel *ch : {gathering, dropping}) {
            change(ch, "b1", "dev-2");
            change(ch, "b2", "dev-1");
            change(ch, "b3", "dev-1");
            // An empty updated_by does not match "dev-1", so the change is treated as somebody
            // else's and delivered.
            change(ch, "b4", "");
            change(ch, "b5", "dev-1");
        }
        // Of b1 to b5, the changes b2, b3 and b5 carry "dev-1". If b2 or b3 got through, the list
        // could never become equal to the expected one.
        QTRY_COMPARE(parishSeen, (QStringList{"b1", "b4"}));
        // Echoes already gathered must be handed over before b4, or the order breaks. The callback
        // flattens its batches, so the result is the same whether b2 and b3 come together or one
        // by one.
        QTRY_COMPARE(seen, (QStringList{"change b1", "echo b2", "echo b3", "change b4", "echo b5"}));
    }

    void bindingMismatchIsAChannelError()
    {
        // The server accepts the join but confirms a different table from the one asked for. The
        // status is "ok", so the error can only come from the client comparing the answer with its
        // own listeners.
        backend->joinReply = [](const QJsonObject &) {
            return QJsonObject{{"status", "ok"},
                               {"response", QJsonObject{{"postgres_changes", QJsonArray{QJsonObject{
                                                                 {"id", 1}, {"event", "*"}, {"schema", "public"}, {"table", "other"}}}}}}};
        };
        RealtimeChannel *ch = client->channel("global_db_changes");
        ch->onPostgresChanges(PostgresChangeEvent::All, "public", "baptisms", {}, [](auto &) {});
        ch->subscribe(recorder());
        QTRY_VERIFY(statuses.contains(Status::ChannelError));
        QVERIFY(!statuses.contains(Status::Subscribed));
    }

    void heartbeatsKeepTheSocketAndASilentServerIsLeft()
    {
        // init() has already started a client with the default interval, and the interval is only
        // taken at the start, so a new client is needed.
        stop();
        startClient(150);
        subscribed("global_db_changes");
        const QJsonObject beat = frame("heartbeat");
        QCOMPARE(beat.value("topic").toString(), QStringLiteral("phoenix"));
        QCOMPARE(payloadOf(beat), QJsonObject());
        // Shows that a beat really arrived, since the empty payload above would also match a
        // missing frame.
        QVERIFY(!beat.value("ref").toString().isEmpty());
        QVERIFY(!frame("heartbeat", 2).isEmpty()); // answered beats go on over the same socket
        QCOMPARE(backend->socketUrls.size(), 1);

        // Unanswered: the client drops the socket, reconnects and joins again.
        backend->autoReplyHeartbeat = false;
        QTRY_VERIFY_WITH_TIMEOUT(backend->socketUrls.size() >= 2, 3000);
        // Switched back on as soon as the second connection is seen; otherwise the new socket
        // would be dropped for silence too and add further statuses.
        backend->autoReplyHeartbeat = true;
        QTRY_COMPARE_WITH_TIMEOUT(statuses, (QList<Status>{Status::Subscribed, Status::Closed, Status::Subscribed}), 3000);
        QCOMPARE(backend->framesWithEvent("phx_join").size(), 2);
    }

    void reconnectBacksOffUntilTheServerIsBack()
    {
        subscribed("realtime:parish:p-1");
        // Set before the sockets are dropped, or the first retry after 100 ms would succeed and
        // there would be no growing waits to measure.
        backend->rejectConnections = true;
        const int before = backend->connectionTimesMs.size();
        backend->dropSockets();
        // The list has a single entry until the drop is noticed, so value() is used, which
        // tolerates an index past the end.
        QTRY_COMPARE(statuses.value(1), Status::Closed);
        QTRY_VERIFY_WITH_TIMEOUT(backend->connectionTimesMs.size() >= before + 3, 4000);
        // Waits grow: 100, 300, 600 ms (lower bounds only).
        const auto &t = backend->connectionTimesMs;
        // t[before] is the first retry, made after the 100 ms wait, which is not checked. The next
        // two gaps follow waits of 300 and 600 ms, and the bounds of 250 and 500 leave some slack
        // for timers that fire early.
        QVERIFY(t[before + 1] - t[before] >= 250);
        QVERIFY(t[before + 2] - t[before + 1] >= 500);
        backend->rejectConnections = false;
        QTRY_COMPARE_WITH_TIMEOUT(statuses.last(), Status::Subscribed, 3000);
        QCOMPARE(statuses.count(Status::Closed), 1); // failed attempts report nothing more
    }

    void presenceTrackStateAndDiffs()
    {
        int syncs = 0;
        QList<PresenceEvent> joins, leaves;
        RealtimeChannel *ch = client->channel("doc:baptisms:r-1", {false, true, {}, false});
        ch->onPresenceSync([&] { ++syncs; })
            .onPresenceJoin([&](const PresenceEvent &e) { joins << e; })
            .onPresenceLeave([&](const PresenceEvent &e) { leaves << e; });
        ch->subscribe(recorder());
        // Tracked while still joining: sent after the join.
        auto tracked = ch->track({{"user_id", "u-1"}, {"record_id", "r-1"}, {"editing", true}});
        QCOMPARE(awaitResult(tracked), RealtimeResponse::Ok);
        const QJsonObject track = frame("presence");
        QCOMPARE(payloadOf(track), (QJsonObject{{"type", "presence"},
                                                {"event", "track"},
                                                {"payload", QJsonObject{{"user_id", "u-1"}, {"record_id", "r-1"}, {"editing", true}}}}));
        // Compares positions in the backend's list of received frames, so it proves the order on
        // the wire and not just that both frames were sent.
        QVERIFY(backend->frames.indexOf(frame("phx_join")) < backend->frames.indexOf(track));

        backend->send(ch->topic(), "presence_state",
                      QJsonObject{{"k1", QJsonObject{{"metas", QJsonArray{QJsonObject{{"phx_ref", "a"}, {"record_id", "r-1"}}}}}}});
        QTRY_COMPARE(syncs, 1);
        // Compared without waiting: the join must have been reported by the time the sync is seen.
        QCOMPARE(joins.size(), 1);
        QCOMPARE(joins[0].key, QStringLiteral("k1"));
        backend->send(ch->topic(), "presence_diff",
                      QJsonObject{{"joins", QJsonObject{{"k2", QJsonObject{{"metas", QJsonArray{QJsonObject{{"phx_ref", "b"}}}}}}}},
                                  {"leaves", QJsonObject{{"k1", QJsonObject{{"metas", QJsonArray{QJsonObject{{"phx_ref", "a"}}}}}}}}});
        QTRY_COMPARE(syncs, 2);
        QCOMPARE(joins.size(), 2);
        QCOMPARE(leaves.size(), 1);
        QCOMPARE(leaves[0].key, QStringLiteral("k1"));
        // The meta with ref "a" was the only one under k1, so nothing remains for that key and it
        // disappears from presenceState() too.
        QVERIFY(leaves[0].currentPresences.isEmpty());
        QCOMPARE(leaves[0].changedPresences.first().value("phx_ref").toString(), QStringLiteral("a"));
        QCOMPARE(ch->presenceState().keys(), QStringList{"k2"});

        // A full state replaces: k2's meta changes ref, k3 appears.
        backend->send(ch->topic(), "presence_state",
                      QJsonObject{{"k2", QJsonObject{{"metas", QJsonArray{QJsonObject{{"phx_ref", "c"}}}}}},
                                  {"k3", QJsonObject{{"metas", QJsonArray{QJsonObject{{"phx_ref", "d"}}}}}}});
        QTRY_COMPARE(syncs, 3);
        QCOMPARE(ch->presenceState().value("k2").first().value("phx_ref").toString(), QStringLiteral("c"));
        // The key k2 stays, but its ref goes from "b" to "c", and the old meta is reported as a
        // leave. Presences are thus told apart by phx_ref, not by key alone.
        QCOMPARE(leaves.last().changedPresences.first().value("phx_ref").toString(), QStringLiteral("b"));

        QCOMPARE(awaitResult(ch->untrack()), RealtimeResponse::Ok);
        // Index 1, because the track was the first presence frame. An untrack carries no inner
        // payload key.
        QCOMPARE(payloadOf(frame("presence", 1)), (QJsonObject{{"type", "presence"}, {"event", "untrack"}}));
    }

    void broadcastSendAndReceive()
    {
        QList<BroadcastMessage> messages, others;
        RealtimeChannel *ch = client->channel("agent:s-1", {true, false, {}, false});
        ch->onBroadcast("message", [&](const BroadcastMessage &m) { messages << m; })
            .onBroadcast("other", [&](const BroadcastMessage &m) { others << m; });
        ch->subscribe(recorder());
        QTRY_COMPARE(statuses, QList<Status>{Status::Subscribed});

        QCOMPARE(awaitResult(ch->send("message", {{"x", 1}})), RealtimeResponse::Ok);
        QCOMPARE(payloadOf(frame("broadcast")),
                 (QJsonObject{{"type", "broadcast"}, {"event", "message"}, {"payload", QJsonObject{{"x", 1}}}}));
        // Stays off for the rest of the test. Joins have a switch of their own, so the later
        // channel can still subscribe, and its send succeeds without an answer because it does not
        // ask for an ack.
        backend->autoReplyPush = false;
        QCOMPARE(awaitResult(ch->send("message", {{"x", 2}})), RealtimeResponse::TimedOut); // ack asked, none came

        // The outer event is "broadcast" for any message; the event inside the payload selects the
        // listener, so only the "message" one is called.
        backend->send(ch->topic(), "broadcast",
                      QJsonObject{{"type", "broadcast"}, {"event", "message"}, {"payload", QJsonObject{{"session_id", "s-1"}}}});
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages[0].payload.value("session_id").toString(), QStringLiteral("s-1"));
        QVERIFY(others.isEmpty());

        // Without ack a send is done once it is on the wire; nothing is sent on a closed channel.
        statuses.clear();
        RealtimeChannel *quiet = subscribed("doc:baptisms:r-2", {false, true, {}, false});
        QCOMPARE(awaitResult(quiet->send("ping", {})), RealtimeResponse::Ok);
        RealtimeChannel *never = client->channel("never");
        QCOMPARE(awaitResult(never->send("ping", {})), RealtimeResponse::Error);
    }

    void statusesOfFailedAndEndedChannels_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QList<Status>>("expected");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused join") << "refuse" << QList<Status>{Status::ChannelError} << "Unauthorized: no access";
        QTest::newRow("no answer") << "silent" << QList<Status>{Status::TimedOut} << "";
        QTest::newRow("closed by the server") << "close" << QList<Status>{Status::Subscribed, Status::Closed} << "";
        // Two frames cause the two last statuses: the system message gives ChannelError with its
        // text, and the close that follows gives Closed.
        QTest::newRow("token expired") << "expired" << QList<Status>{Status::Subscribed, Status::ChannelError, Status::Closed}
                                       << "Token has expired";
        QTest::newRow("server channel error") << "error" << QList<Status>{Status::Subscribed, Status::ChannelError} << "";
    }
    void statusesOfFailedAndEndedChannels()
    {
        QFETCH(QString, scenario);
        QFETCH(QList<Status>, expected);
        QFETCH(QString, error);
        // The backend's behaviour is set before subscribe(), since it decides how the join is
        // answered.
        if (scenario == "refuse")
            backend->joinReply = [](const QJsonObject &) {
                return QJsonObject{{"status", "error"}, {"response", QJsonObject{{"reason", "Unauthorized: no access"}}}};
            };
        if (scenario == "silent")
            backend->autoReplyJoin = false;
        RealtimeChannel *ch = client->channel("doc:baptisms:r-9");
        ch->subscribe(recorder());
        // A row that begins with Subscribed needs a joined channel before the server can end it.
        // The other two rows fail during the join and have nothing more to send.
        if (expected.first() == Status::Subscribed) {
            QTRY_COMPARE(statuses.size(), 1);
            // The server's close and error frames carry the ref of the current join; the client
            // ignores a close with another ref, as the end of this test checks.
            const QJsonValue joinRef = frame("phx_join").value("ref");
            if (scenario == "close")
                backend->send(ch->topic(), "phx_close", QJsonObject(), joinRef, joinRef);
            if (scenario == "expired") {
                backend->send(ch->topic(), "system",
                              QJsonObject{{"status", "error"}, {"extension", "system"}, {"message", "Token has expired"}, {"channel", "doc:baptisms:r-9"}});
                backend->send(ch->topic(), "phx_close", QJsonObject(), joinRef, joinRef);
            }
            if (scenario == "error")
                backend->send(ch->topic(), "phx_error", QJsonObject(), joinRef, joinRef);
        }
        QTRY_COMPARE_WITH_TIMEOUT(statuses, expected, 3000);
        if (!error.isEmpty())
            QVERIFY(errors.contains(error));
        QVERIFY(ch->state() != RealtimeChannel::State::Joined);
        // A stale close of an earlier join changes nothing.
        backend->send(ch->topic(), "phx_close", QJsonObject(), "old", "old");
        // There is no signal to wait for when nothing should happen, so the frame just gets time
        // to arrive.
        QTest::qWait(50);
        QCOMPARE(statuses, expected);
    }

    void unsubscribeLeavesAndRemoveChannelClosesTheSocket()
    {
        RealtimeChannel *a = subscribed("global_db_changes");
        statuses.clear();
        auto left = awaitResult(a->unsubscribe());
        QCOMPARE(left, RealtimeResponse::Ok);
        const QJsonObject leave = frame("phx_leave");
        QCOMPARE(leave.value("topic").toString(), QStringLiteral("realtime:global_db_changes"));
        // Ties the leave to the join it ends.
        QCOMPARE(leave.value("join_ref"), frame("phx_join").value("ref"));
        QCOMPARE(statuses, QList<Status>{Status::Closed});

        // Subscribing again joins again.
        a->subscribe();
        // subscribe() was called without a callback this time, yet the status arrives, so the
        // channel keeps the recorder from its first subscription.
        QTRY_COMPARE(statuses.last(), Status::Subscribed);
        QPointer<RealtimeChannel> guard(a);
        QCOMPARE(awaitResult(client->removeChannel(a)), RealtimeResponse::Ok);
        // Waits because the channel object may be deleted only after the future has finished.
        // QPointer turns null on deletion, while the raw pointer must not be used any more.
        QTRY_VERIFY(guard.isNull());
        QVERIFY(client->realtime().channels().isEmpty());
        QTRY_COMPARE(backend->socketCount(), 0);
    }

    // The client may go away while a leave is unanswered: nothing runs on it afterwards.
    void clientGoneBeforeTheLeaveIsAnswered()
    {
        RealtimeChannel *a = subscribed("global_db_changes");
        backend->autoReplyPush = false;
        QFuture<RealtimeResponse> removing = client->removeChannel(a);
        QVERIFY(!frame("phx_leave").isEmpty());
        // The leave has to be still open here, or resetting the client would not test anything.
        QVERIFY(!removing.isFinished());
        client.reset();
        QTest::qWait(600); // past the leave's time limit
        // The future is finished although no answer came and its client is gone, so a caller
        // waiting on it does not hang.
        QVERIFY(removing.isFinished());
    }

    void channelsFollowTheSessionToken()
    {
        // Only the password sign-in gets the first pair of tokens; any other request, the refresh
        // included, gets the second.
        backend->handler = [](const RecordedRequest &r) {
            if (r.target.endsWith("grant_type=password"))
                return FakeResponse::json(200, session("at-1", "rt-1"));
            return FakeResponse::json(200, session("at-2", "rt-2"));
        };
        QVERIFY(awaitResult(client->auth().signInWithEmail("jan@example.org", "secret1")));
        RealtimeChannel *ch = subscribed("realtime:parish:p-1");
        QCOMPARE(payloadOf(frame("phx_join")).value("access_token").toString(), QStringLiteral("at-1"));
        QVERIFY(awaitResult(client->auth().refreshSession()));
        // A channel that is already joined is told the new token in a frame on its own topic.
        const QJsonObject update = frame("access_token");
        QCOMPARE(update.value("topic").toString(), ch->topic());
        QCOMPARE(payloadOf(update), (QJsonObject{{"access_token", "at-2"}}));
        QCOMPARE(client->realtime().accessToken(), QStringLiteral("at-2"));
    }
};
// The moc include below must come after the class, because a Q_OBJECT class defined in a .cpp file
// needs its generated code compiled in the same unit.
SORVIA_TEST(RealtimeTest)
#include "test_realtime.moc"
