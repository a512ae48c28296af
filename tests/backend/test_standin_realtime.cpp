/*
 * Opens WebSocket clients on the realtime hub, joins channels as the owners of two parishes, makes
 * changes over REST or SQL and checks which messages reach which client. Messages are JSON objects
 * with topic, event, ref and payload, and the tests pick them out with predicates, since unrelated
 * ones may come in between. Each slot opens its own sockets but shares the accounts and parishes
 * of initTestCase. To show that something is not delivered, a slot first waits for a change that
 * must arrive and then listens a little longer.
 */
#include "standin_fixture.h"
#include "support/registry.h"

#include <QTest>

// Realtime channels: row changes reach subscribers of the same parish only, presence and
// broadcast reach the members of a channel, and closed doors stay closed.
class StandinRealtimeTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    // Each owner has rights in one parish only. The one account with grants in both is the editor
    // made in filtersAndRowsLeavingReach.
    Account ownerA, ownerB;
    QString parishA, parishB;

    // Asks for all events on three tables without a filter, so whatever keeps out another parish's
    // rows must be the hub's own check. The join reply has to list one entry per table, which is
    // where the 3 in rowChangesReachOnlyTheirParish comes from.
    static QJsonObject parishConfig()
    {
        QJsonArray changes;
        for (const char *t : {"baptisms", "offerings", "parish_configurations"})
            changes.append(QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", t}});
        return QJsonObject{{"broadcast", QJsonObject{{"ack", false}, {"self", false}}},
                           {"presence", QJsonObject{{"key", ""}}},
                           {"postgres_changes", changes},
                           {"private", false}};
    }
    // Builds a predicate for waitFor and arrives that matches one kind of change to one row.
    // Matching by id keeps apart the changes that other slots and test programs make to the same
    // tables.
    static std::function<bool(const QJsonObject &)> changeOf(const QString &table, const QString &type,
                                                              const QString &id)
    {
        // Captured by value, because the returned function is used after the references passed in
        // may have ended.
        return [=](const QJsonObject &m) {
            const QJsonObject data = m.value("payload").toObject().value("data").toObject();
            // A deleted row has no new version, so for DELETE the id is read from old_record; for
            // the other types it is in record.
            const QJsonObject row = type == QLatin1String("DELETE") ? data.value("old_record").toObject()
                                                                    : data.value("record").toObject();
            return m.value("event").toString() == QLatin1String("postgres_changes")
                && data.value("table").toString() == table && data.value("type").toString() == type
                && row.value("id").toString() == id;
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        ownerA = http.signUp("rt-a");
        ownerB = http.signUp("rt-b");
        parishA = http.createParish(ownerA);
        parishB = http.createParish(ownerB);
    }

    void rowChangesReachOnlyTheirParish()
    {
        StandinSocket device2;
        StandinSocket stranger;
        QVERIFY(device2.connected() && stranger.connected());
        QJsonObject joined = device2.join("parish:" + parishA, parishConfig(), ownerA.accessToken);
        QCOMPARE(joined.value("payload").toObject().value("status").toString(), QStringLiteral("ok"));
        QCOMPARE(joined.value("payload").toObject().value("response").toObject().value("postgres_changes").toArray().size(), 3);
        // The system message comes apart from the join reply. Waiting for it puts the insert below
        // after the subscription has been set up, so the change cannot slip by unseen.
        QVERIFY(device2.arrives([](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("system"); },
                                2000));
        // Another parish's owner may join a channel named after A, but sees none of A's rows.
        QCOMPARE(stranger.join("parish:" + parishA, parishConfig(), ownerB.accessToken)
                     .value("payload").toObject().value("status").toString(),
                 QStringLiteral("ok"));

        const QString id = uniqueId("rt-");
        QCOMPARE(http.json("POST", "/rest/v1/baptisms",
                           QJsonObject{{"id", id}, {"parish_id", parishA}, {"updated_by", "device-1"},
                                       {"baptism_date", "2024-01-02T03:04:05Z"}},
                           ownerA.accessToken).status,
                 201);
        QJsonObject insert = device2.waitFor(changeOf("baptisms", "INSERT", id));
        QVERIFY(!insert.isEmpty());
        const QJsonObject data = insert.value("payload").toObject().value("data").toObject();
        QCOMPARE(data.value("record").toObject().value("updated_by").toString(), QStringLiteral("device-1"));
        // The date was sent without a fraction and must arrive with three digits of milliseconds,
        // so a device reads one fixed form.
        QCOMPARE(data.value("record").toObject().value("baptism_date").toString(), QStringLiteral("2024-01-02T03:04:05.000Z"));
        QVERIFY(!insert.value("payload").toObject().value("ids").toArray().isEmpty());

        // Marking a row deleted is an ordinary edit and arrives as UPDATE; only the DELETE request
        // further down arrives as DELETE.
        QCOMPARE(http.json("PATCH", "/rest/v1/baptisms?id=eq." + id, QJsonObject{{"is_deleted", true}}, ownerA.accessToken)
                     .status,
                 204);
        QJsonObject update = device2.waitFor(changeOf("baptisms", "UPDATE", id));
        QVERIFY(!update.isEmpty());
        // The old row must carry more than its key: parish_id shows which parish the row was in
        // before the change.
        QCOMPARE(update.value("payload").toObject().value("data").toObject().value("old_record").toObject()
                     .value("parish_id").toString(),
                 parishA);
        QCOMPARE(http.send("DELETE", "/rest/v1/baptisms?id=eq." + id, {}, ownerA.accessToken).status, 204);
        QVERIFY(!device2.waitFor(changeOf("baptisms", "DELETE", id)).isEmpty());

        // Asked last, when device2 has already had the insert, the update and the delete. The
        // stranger has thus had as long as device2 and a second more for any of them to turn up.
        QVERIFY(!stranger.arrives([](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("postgres_changes"); },
                                  1000));
    }

    void filtersAndRowsLeavingReach()
    {
        StandinSocket socket;
        const Account editor = http.signUp("rt-editor");
        // Moving a row from A to B takes rights in both parishes, which neither owner has, so a
        // third account is given both grants.
        http.grant(ownerA, parishA, editor, "editor");
        http.grant(ownerB, parishB, editor, "editor");
        QJsonObject config = parishConfig();
        // insert replaces the value already under this key, so the three unfiltered subscriptions
        // give way to one on offerings limited to parish A.
        config.insert("postgres_changes", QJsonArray{QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "offerings"},
                                                                 {"filter", "parish_id=eq." + parishA}}});
        QCOMPARE(socket.join("stream:offerings:" + parishA, config, ownerA.accessToken)
                     .value("payload").toObject().value("status").toString(),
                 QStringLiteral("ok"));
        // The row of B is written before the row of A. Once A's insert has arrived, B's has had
        // its chance too, and the short wait at the end of the slot is enough.
        const QString inA = uniqueId(), inB = uniqueId();
        QCOMPARE(http.json("POST", "/rest/v1/offerings", QJsonObject{{"id", inB}, {"parish_id", parishB}, {"amount", 1}},
                           ownerB.accessToken).status,
                 201);
        QCOMPARE(http.json("POST", "/rest/v1/offerings", QJsonObject{{"id", inA}, {"parish_id", parishA}, {"amount", 2}},
                           ownerA.accessToken).status,
                 201);
        QVERIFY(!socket.waitFor(changeOf("offerings", "INSERT", inA)).isEmpty());
        // The editor of both parishes moves the row to B: to A's owner it is gone.
        QCOMPARE(http.json("PATCH", "/rest/v1/offerings?id=eq." + inA, QJsonObject{{"parish_id", parishB}}, editor.accessToken)
                     .status,
                 204);
        // The row still exists and was only updated, but it has left what this subscriber may see,
        // so the hub must report it as DELETE.
        QJsonObject gone = socket.waitFor(changeOf("offerings", "DELETE", inA));
        QVERIFY(!gone.isEmpty());
        // record has to be empty, or the owner of A would be shown the row as it now stands in B.
        QVERIFY(gone.value("payload").toObject().value("data").toObject().value("record").toObject().isEmpty());
        QVERIFY(!socket.arrives(changeOf("offerings", "INSERT", inB), 300));
    }

    // A computer's big push comes back as tens of thousands of changes: the hub keeps answering
    // heartbeats while it sends them, or the computer takes the connection for dead.
    void heartbeatAnsweredWhileABigWriteIsSent()
    {
        StandinSocket socket;
        QVERIFY(socket.connected());
        QCOMPARE(socket.join("parish:" + parishA, parishConfig(), ownerA.accessToken)
                     .value("payload").toObject().value("status").toString(),
                 QStringLiteral("ok"));
        // One commit, as the hub meets a push's chunks that came in while it was sending.
        constexpr int rows = 10000;
        // A single statement is a single commit, so all 10000 changes reach the hub together. The
        // ids are the unique prefix followed by 1 to 10000.
        StandinSql().exec("INSERT INTO public.baptisms (id, parish_id, updated_by) "
                          "SELECT $1 || g, $2, 'device-1' FROM generate_series(1, $3::int) g",
                          {uniqueId("rt-big-").toUtf8() + '-', parishA.toUtf8(), QByteArray::number(rows)});
        auto isChange = [](const QJsonObject &m) {
            return m.value("event").toString() == QLatin1String("postgres_changes");
        };
        // The heartbeat must go out while the changes are still being sent, so the slot waits for
        // the first of them and no longer.
        QVERIFY(socket.arrives(isChange, 20000));
        socket.send(QJsonObject{{"topic", "phoenix"}, {"event", "heartbeat"}, {"ref", "beat"}, {"payload", QJsonObject()}});
        qsizetype replyAt = -1;
        // Each poll goes through the messages from the start and stops at the first reply to ref
        // "beat". replyAt is thus the reply's place in the order of arrival.
        QVERIFY(QTest::qWaitFor([&] {
            const QList<QJsonObject> got = socket.messages();
            for (qsizetype i = 0; i < got.size() && replyAt < 0; ++i)
                if (got[i].value("topic").toString() == QLatin1String("phoenix")
                    && got[i].value("ref").toString() == QLatin1String("beat"))
                    replyAt = i;
            return replyAt >= 0;
        }, 30000));
        const QList<QJsonObject> got = socket.messages();
        // Counts the changes that came ahead of the reply. A hub that sends everything first would
        // give 10000 and fail; the limit is rows - 1, or 9999, so at most 9998 may come before it.
        const auto changesBefore = std::count_if(got.begin(), got.begin() + replyAt, isChange);
        QVERIFY2(changesBefore < rows - 1, qPrintable(QStringLiteral("%1 changes before the reply").arg(changesBefore)));
    }

    void presenceAndBroadcastOfOneRecord()
    {
        const QString record = uniqueId();
        // The record has to exist before anyone joins, since the channel carries its id and
        // admission depends on the parish the record belongs to.
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", record}, {"parish_id", parishA}}, ownerA.accessToken)
                     .status,
                 201);
        // Unlike parishConfig, self is true here, so the sender of a broadcast must receive it as
        // well.
        const QJsonObject config{{"broadcast", QJsonObject{{"ack", false}, {"self", true}}},
                                 {"presence", QJsonObject{{"key", ""}}},
                                 {"private", false}};
        const QString channel = "doc:baptisms:" + record;
        StandinSocket first, second, outsider;
        QCOMPARE(first.join(channel, config, ownerA.accessToken).value("payload").toObject().value("status").toString(),
                 QStringLiteral("ok"));
        QCOMPARE(second.join(channel, config, ownerA.accessToken).value("payload").toObject().value("status").toString(),
                 QStringLiteral("ok"));
        // A record of another parish: the door stays shut.
        QCOMPARE(outsider.join(channel, config, ownerB.accessToken).value("payload").toObject().value("status").toString(),
                 QStringLiteral("error"));
        // A correct token is not enough by itself: an agent channel with a made-up id and a name
        // of no known kind are both refused.
        QCOMPARE(outsider.join("agent:" + uniqueId(), config, ownerB.accessToken)
                     .value("payload").toObject().value("status").toString(),
                 QStringLiteral("error"));
        QCOMPARE(outsider.join("anything-else", config, ownerB.accessToken)
                     .value("payload").toObject().value("status").toString(),
                 QStringLiteral("error"));

        // join takes the bare channel name, while messages sent by hand must name the topic with
        // its realtime: prefix.
        const QString topic = "realtime:" + channel;
        // The outer payload tells the hub what to do, track, and the inner one is the state shown
        // to the other members.
        first.send(QJsonObject{{"topic", topic}, {"event", "presence"}, {"ref", "9"},
                               {"payload", QJsonObject{{"type", "presence"}, {"event", "track"},
                                                       {"payload", QJsonObject{{"record_id", record}, {"editing", true}}}}}});
        // A presence_diff may also hold leaves only, so the predicate waits for one with joins.
        // That also makes it valid to take the first entry below.
        QJsonObject diff = second.waitFor([](const QJsonObject &m) {
            return m.value("event").toString() == QLatin1String("presence_diff")
                && !m.value("payload").toObject().value("joins").toObject().isEmpty();
        });
        QVERIFY(!diff.isEmpty());
        const QJsonObject joins = diff.value("payload").toObject().value("joins").toObject();
        // joins is keyed by presence key. The config sent an empty one, so the test does not know
        // the name and takes the first entry.
        const QJsonObject meta = joins.begin()->toObject().value("metas").toArray().first().toObject();
        QCOMPARE(meta.value("record_id").toString(), record);
        QVERIFY(meta.contains("phx_ref"));
        // The three keys are record_id and editing, which were tracked, and phx_ref, which the hub
        // adds.
        QCOMPARE(meta.keys().size(), 3); // nothing beyond what was tracked

        second.send(QJsonObject{{"topic", topic}, {"event", "broadcast"}, {"ref", "10"},
                                {"payload", QJsonObject{{"type", "broadcast"}, {"event", "saved"}, {"payload", QJsonObject{{"n", 1}}}}}});
        auto isBroadcast = [](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("broadcast"); };
        QVERIFY(first.arrives(isBroadcast, 2000));
        QVERIFY(second.arrives(isBroadcast, 2000)); // "self": true

        // Leaving untracks: the other member sees the leave.
        first.send(QJsonObject{{"topic", topic}, {"event", "phx_leave"}, {"ref", "11"}, {"payload", QJsonObject()}});
        QVERIFY(first.arrives([](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("phx_close"); }, 2000));
        QVERIFY(second.arrives([](const QJsonObject &m) {
            return m.value("event").toString() == QLatin1String("presence_diff")
                && !m.value("payload").toObject().value("leaves").toObject().isEmpty();
        }, 2000));
    }

    void heartbeatTokensAndApiKey()
    {
        StandinSocket socket;
        // Sent before any join: the phoenix topic belongs to the connection, so a heartbeat is
        // answered without a channel.
        socket.send(QJsonObject{{"topic", "phoenix"}, {"event", "heartbeat"}, {"ref", "1"}, {"payload", QJsonObject()}});
        QJsonObject beat = socket.waitFor([](const QJsonObject &m) { return m.value("topic").toString() == QLatin1String("phoenix"); });
        QCOMPARE(beat.value("payload").toObject().value("status").toString(), QStringLiteral("ok"));

        // The anon key lets a client connect but stands for no user, so this channel refuses it.
        // The next join uses the same socket and channel with a user's token and must succeed, so
        // a refused join does not spoil the connection.
        QCOMPARE(socket.join("global_db_changes", parishConfig(), StandinEnv::get().anonKey)
                     .value("payload").toObject().value("status").toString(),
                 QStringLiteral("error"));
        QCOMPARE(socket.join("global_db_changes", parishConfig(), ownerA.accessToken)
                     .value("payload").toObject().value("status").toString(),
                 QStringLiteral("ok"));
        // A token that no longer works closes the channel.
        socket.send(QJsonObject{{"topic", "realtime:global_db_changes"}, {"event", "access_token"}, {"ref", "5"},
                                {"payload", QJsonObject{{"access_token", "not-a-token"}}}});
        QVERIFY(socket.arrives([](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("phx_close"); }, 2000));

        StandinSocket noKey("bad-key");
        // qWait keeps the event loop running, which the socket needs in order to notice that it
        // was turned away.
        QTest::qWait(200);
        QVERIFY(!noKey.connected());
    }
};
SORVIA_TEST(StandinRealtimeTest)
#include "test_standin_realtime.moc"
