/*
 * Checks how a row stream joins its first read of the table with the changes that come over the
 * realtime channel. A fake backend records requests and frames, and its automatic answer to a join
 * is turned off so that the tests control when, or whether, the join succeeds. Each delivery is a
 * full picture of the rows, not a single change, and the tests count both the deliveries and the
 * reads behind them.
 */
#include "fake_backend.h"
#include "features/data_sync/data/realtime_row_stream.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Sorted, so the comparisons do not depend on the order in which the stream holds its rows.
QStringList idsOf(const QJsonArray &rows)
{
    QStringList ids;
    for (const QJsonValue &v : rows)
        ids << v.toObject().value("id").toString();
    ids.sort();
    return ids;
}

int readsOf(const FakeBackend &backend)
{
    int reads = 0;
    // The condition is a bool and adds 1 for a matching request and 0 for others.
    for (const RecordedRequest &r : backend.requests)
        reads += r.method == "GET" && r.path == "/rest/v1/intentions";
    return reads;
}

// A deletion carries an empty record, so the id of the lost row can be found in old_record alone.
QJsonObject change(const QString &type, const QString &id)
{
    const QJsonObject row{{"id", id}, {"parish_id", "p1"}};
    const QJsonObject data{{"schema", "public"}, {"table", "intentions"}, {"type", type},
                           {"record", type == "DELETE" ? QJsonObject() : row}, {"old_record", row},
                           {"columns", QJsonArray()}};
    return QJsonObject{{"ids", QJsonArray()}, {"data", data}};
}

} // namespace

class RealtimeRowStreamTest : public QObject, FakeBackendFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { stop(); }

    // A row another computer writes while the channel is being joined reaches the stream: the
    // rows are read after the join, once, and later changes come on the channel.
    void aChangeBeforeTheJoinIsNotLost()
    {
        QJsonArray backendRows{QJsonObject{{"id", "a"}, {"parish_id", "p1"}}};
        // Captured by reference, so a row appended later shows up in the next answer.
        backend->handler = [&backendRows](const RecordedRequest &) { return FakeResponse::json(200, backendRows); };
        backend->autoReplyJoin = false;
        RealtimeRowStream stream(*client, "intentions", "id");
        stream.setFilter("parish_id", "p1");
        QList<QJsonArray> pictures;
        // Connected before start(), so that no delivery can be missed.
        connect(&stream, &RealtimeRowStream::delivered, this, [&](const QJsonArray &rows) { pictures << rows; });
        stream.start();
        QTRY_COMPARE(backend->framesWithEvent("phx_join").size(), 1);

        // Written before the join is answered: no event for it will come.
        backendRows.append(QJsonObject{{"id", "b"}, {"parish_id", "p1"}});
        const QJsonObject join = backend->framesWithEvent("phx_join").first();
        QJsonArray bound;
        // The reply repeats the bindings the client asked for, with an id added to each, as a
        // server confirms them.
        for (const QJsonValue &v : join["payload"].toObject()["config"].toObject()["postgres_changes"].toArray()) {
            QJsonObject entry = v.toObject();
            entry.insert("id", 7);
            bound.append(entry);
        }
        // Topic, ref and join_ref are taken from the join itself, because the client matches a
        // reply to its request by them.
        backend->send(join["topic"].toString(), "phx_reply",
                      QJsonObject{{"status", "ok"}, {"response", QJsonObject{{"postgres_changes", bound}}}}, join["ref"],
                      join["join_ref"]);

        QTRY_COMPARE(pictures.size(), 1);
        // Row b has had no event, so it can be here only if the read came after the join.
        QCOMPARE(idsOf(pictures.last()), (QStringList{"a", "b"}));
        QCOMPARE(readsOf(*backend), 1);

        backend->send(join["topic"].toString(), "postgres_changes", change("INSERT", "c"));
        QTRY_COMPARE(pictures.size(), 2);
        QCOMPARE(idsOf(pictures.last()), (QStringList{"a", "b", "c"}));
        backend->send(join["topic"].toString(), "postgres_changes", change("DELETE", "a"));
        QTRY_COMPARE(pictures.size(), 3);
        QCOMPARE(idsOf(pictures.last()), (QStringList{"b", "c"}));
        // Still one read: the insert and the deletion were applied to the rows already held. A new
        // read would have returned a and b.
        QCOMPARE(readsOf(*backend), 1);
    }

    // Without a channel (the join goes unanswered) the rows are still read, once.
    void anUnansweredJoinStillGivesThePicture()
    {
        backend->handler = [](const RecordedRequest &) {
            return FakeResponse::json(200, QJsonArray{QJsonObject{{"id", "a"}, {"parish_id", "p1"}}});
        };
        backend->autoReplyJoin = false;
        RealtimeRowStream stream(*client, "intentions", "id");
        QList<QJsonArray> pictures;
        connect(&stream, &RealtimeRowStream::delivered, this, [&](const QJsonArray &rows) { pictures << rows; });
        stream.start();
        // The read follows the join's time-out (ten seconds), so the wait must outlast it.
        QTRY_COMPARE_WITH_TIMEOUT(pictures.size(), 1, 25000);
        QCOMPARE(idsOf(pictures.first()), QStringList{"a"});
        QCOMPARE(readsOf(*backend), 1);
    }
};

SORVIA_TEST(RealtimeRowStreamTest)
#include "test_realtime_row_stream.moc"
