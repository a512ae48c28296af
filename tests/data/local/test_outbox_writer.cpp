/*
 * Checks how records are queued for sending in the sync_outbox table: a first enqueue, a replaced
 * payload, batches, failures, the clean-up of old rows, the backfill and the turning of keys into
 * snake case. The database tests open a TestDatabase, queue through it or through OutboxWriter on
 * a Connection, and then read the rows back with plain selects. The small helpers at the top read
 * and age those rows. The change hook onOutboxChanged is shared by the whole program, so a test
 * that installs one has to clear it again. Hook calls may arrive after the write has finished,
 * which is why the tests spin the event loop before they count them.
 */
#include "data/local/outbox_writer.h"
#include "data/local/database_fixture.h"
#include "support/registry.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace db;

// Lets a JsonObject be a column type in QTest data tables and be read back with QFETCH. The macro
// specialises a Qt template, so it has to stand outside every namespace and name the type in full.
Q_DECLARE_METATYPE(db::JsonObject)

namespace {

// Counts hook calls for as long as it lives. The hook is one shared variable, so use one counter
// at a time: a second would take over the calls, and whichever is destroyed first would clear the
// hook for both.
struct HookCounter {
    HookCounter()
    {
        // The lambda holds the address of this counter, so the counter must stay where it was
        // built; a copy would leave the hook counting in the original.
        onOutboxChanged = [this] { ++calls; };
    }
    // Without this, a later write would call a lambda whose counter is gone.
    ~HookCounter() { onOutboxChanged = nullptr; }
    int calls = 0;
};

// Reads the whole outbox and insists on exactly one row, so it fits only tests that queue a single
// record. The QTest check macros leave with a bare return and can't be used in a function that
// returns a value; qFatal ends the whole test run instead.
SyncOutboxRow onlyRow(TestDatabase &t)
{
    const auto rows = t->run([&](Connection &c) { return c.select(t->syncOutbox()); });
    if (rows.size() != 1)
        qFatal("expected one outbox row, found %d", int(rows.size()));
    return rows.first();
}

// Serves look-ups of values, not of key order. Text that is not a JSON object gives an empty
// object, so a comparison with a non-empty value then fails.
QJsonObject payloadOf(const SyncOutboxRow &row) { return QJsonDocument::fromJson(row.payloadJson.toUtf8()).object(); }

// Gives the keys in the order they were written. Text that can't be parsed gives an empty list,
// which no expected key list in these tests equals.
QStringList payloadKeys(const SyncOutboxRow &row)
{
    // QJsonObject sorts its keys; the stored order is what the text holds.
    const auto parsed = JsonValue::parse(row.payloadJson.toUtf8());
    return parsed ? parsed->toObject().keys() : QStringList();
}

// Puts a row into a state that enqueueing alone does not reach, by changing the table directly.
// The age is subtracted from the current time in seconds, so 3600 makes the row one hour old. An
// id that matches no row changes nothing and raises no error.
void setOutboxRow(TestDatabase &t, const QString &id, const QString &status, qint64 retries, qint64 ageSeconds)
{
    t->run([&](Connection &c) {
        c.execute(QStringLiteral("UPDATE sync_outbox SET status = ?, retries = ?, created_at = ? WHERE id = ?"),
                  {status, retries, DateTime::nowUtc().storedSeconds() - ageSeconds, id});
    });
}

// The order of the entries matters, because the first enqueue test expects these three keys first
// and in this order. The name has a letter outside ASCII so that the stored text can be checked
// for it.
const JsonObject samplePayload{{QStringLiteral("id"), QStringLiteral("b1")},
                               {QStringLiteral("baptized_last_name"), QStringLiteral("Wiśniewski")},
                               {QStringLiteral("is_deleted"), false}};

} // namespace

// QTest runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot of the same name without that ending. A class with Q_OBJECT declared in a .cpp file
// also needs its moc output included at the end.
class OutboxWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the size, both ends and the numbering of the table list, so that a table added, dropped
    // or moved to an end shows up here.
    void tableListHasItsMembersAndPriorities()
    {
        const auto &all = OutboxTable::values();
        QCOMPARE(int(all.size()), 25);
        // A table's index has to equal its position in values(), so that one can stand for the
        // other.
        for (int i = 0; i < OutboxTable::count; ++i)
            QCOMPARE(all[i].index(), i);
        QCOMPARE(all.front().dbName(), QStringLiteral("parishes"));
        QCOMPARE(all.back().dbName(), QStringLiteral("fundraising_campaigns"));
        QCOMPARE(OutboxTable::familyCardOtherResidents.toString(), QStringLiteral("OutboxTable.familyCardOtherResidents"));
        QCOMPARE(OutboxTable::fromDbName(u"first_communions"), OutboxTable::firstCommunions);
        // The look-up respects case: the lower-case name is the listed one, and this spelling
        // finds nothing.
        QVERIFY(!OutboxTable::fromDbName(u"Baptisms"));
        QCOMPARE(OutboxTable::priorityOf(u"offering_categories"), 0);
    }

    // Follows one enqueue into an empty outbox and checks the columns first, then the payload
    // text.
    void firstEnqueueWritesOneQueuedRow()
    {
        TestDatabase t;
        HookCounter hook;
        t->enqueueOutbox(samplePayload, QStringLiteral("b1"), QStringLiteral("baptisms")).waitForFinished();
        // The future covers the write, while the hook may come later through the event loop.
        // QTRY_COMPARE keeps handling events until the count is 1 or its time runs out.
        QTRY_COMPARE(hook.calls, 1);

        const SyncOutboxRow row = onlyRow(t);
        QVERIFY(isOrderedUuid(row.id));
        // A new row has one id in three places: its own id, the request id column and _req_id in
        // the payload. The replacement test below shows where they part.
        QCOMPARE(row.requestId, row.id);
        QCOMPARE(row.tableNameColumn, QStringLiteral("baptisms"));
        QCOMPARE(row.recordId, QStringLiteral("b1"));
        QCOMPARE(row.status, QStringLiteral("queued"));
        QCOMPARE(row.retries, 0);
        QCOMPARE(row.priority, 2);
        // Times are compared in whole seconds, so two seconds of slack cover a tick of the clock
        // between the write and this check.
        QVERIFY(qAbs(row.createdAt.storedSeconds() - DateTime::nowUtc().storedSeconds()) <= 2);

        // The caller's keys come first in their own order, and the markers follow. A backfilled
        // row has a fourth marker, _backfilled, which must be absent here.
        QCOMPARE(payloadKeys(row), (QStringList{"id", "baptized_last_name", "is_deleted", "_op", "_req_id", "_queued_at"}));
        const QJsonObject payload = payloadOf(row);
        QCOMPARE(payload.value("_op").toString(), QStringLiteral("upsert"));
        QCOMPARE(payload.value("_req_id").toString(), row.id);
        // Accepts three or six digits of fraction and demands the Z of UTC:
        // 2024-05-01T10:20:30.123Z and 2024-05-01T10:20:30.123456Z match, while a time without a
        // fraction or with an offset such as +02:00 does not.
        QVERIFY(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?Z$)"))
                    .match(payload.value("_queued_at").toString())
                    .hasMatch());
        // Non-ASCII text is stored as it is, not escaped.
        QVERIFY(row.payloadJson.contains(QStringLiteral("Wiśniewski")));
    }

    // Pending rows (queued or error) take the newest payload and keep the rest; a sent row
    // gives way to a new queued row.
    void laterEnqueueReplacesThePendingPayload_data()
    {
        // The status and retries are forced on the first row before the second enqueue; sameRow
        // tells whether that row should survive it.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("retries");
        QTest::addColumn<bool>("sameRow");
        QTest::newRow("queued") << "queued" << 0 << true;
        QTest::newRow("error") << "error" << 3 << true;
        QTest::newRow("sent") << "sent" << 1 << false;
    }
    // Queues the same record twice, with the first row put into the given state in between. The
    // second call differs in name and operation, so both the caller's part of the payload and its
    // markers can be seen to change.
    void laterEnqueueReplacesThePendingPayload()
    {
        QFETCH(QString, status);
        QFETCH(int, retries);
        QFETCH(bool, sameRow);
        TestDatabase t;
        t->enqueueOutbox(samplePayload, QStringLiteral("b1"), QStringLiteral("baptisms")).waitForFinished();
        const SyncOutboxRow first = onlyRow(t);
        // The row is made an hour old so that the later check of created_at can tell a renewed
        // time from the old one. Without this both times would lie within the two seconds allowed.
        setOutboxRow(t, first.id, status, retries, 3600);

        JsonObject second = samplePayload;
        second.insert(QStringLiteral("baptized_last_name"), QStringLiteral("Nowak"));
        t->enqueueOutbox(second, QStringLiteral("b1"), QStringLiteral("baptisms"), QStringLiteral("delete")).waitForFinished();

        const SyncOutboxRow row = onlyRow(t);
        const QJsonObject payload = payloadOf(row);
        QCOMPARE(payload.value("baptized_last_name").toString(), QStringLiteral("Nowak"));
        QCOMPARE(payload.value("_op").toString(), QStringLiteral("delete"));
        // The payload gets a new request id in all three cases, even where the row and its request
        // id column stay as they were.
        QVERIFY(payload.value("_req_id").toString() != first.id);
        QVERIFY(qAbs(row.createdAt.storedSeconds() - DateTime::nowUtc().storedSeconds()) <= 2);
        if (sameRow) {
            QCOMPARE(row.id, first.id);
            // In a kept row the request id column still holds the first id, while _req_id in the
            // payload has moved on, so the two differ from here on.
            QCOMPARE(row.requestId, first.id);
            QCOMPARE(row.status, status);
            QCOMPARE(row.retries, retries);
        } else {
            // A replaced "sent" row starts afresh: a new id shared by the three places, status
            // "queued" and the retries back from 1 to 0.
            QVERIFY(row.id != first.id);
            QCOMPARE(row.requestId, row.id);
            QCOMPARE(payload.value("_req_id").toString(), row.id);
            QCOMPARE(row.status, QStringLiteral("queued"));
            QCOMPARE(row.retries, 0);
        }
    }

    // Many records at once: each ends as one enqueue of its own would leave it.
    void manyRecordsAtOnceEndAsOneByOne()
    {
        TestDatabase t;
        HookCounter hook;
        const QString baptisms = QStringLiteral("baptisms");
        for (const char *id : {"queued", "error", "sent"})
            t->enqueueOutbox(samplePayload, QString::fromLatin1(id), baptisms).waitForFinished();
        // Has the record id of a baptisms row but belongs to another table. It must come through
        // untouched, which shows that rows are matched by table and record together.
        t->enqueueOutbox(samplePayload, QStringLiteral("queued"), QStringLiteral("funerals")).waitForFinished();
        QHash<QString, SyncOutboxRow> before;
        for (const SyncOutboxRow &row : t->run([&](Connection &c) { return c.select(t->syncOutbox()); }))
            if (row.tableNameColumn == baptisms)
                before.insert(row.recordId, row);
        setOutboxRow(t, before.value(QStringLiteral("error")).id, QStringLiteral("error"), 3, 60);
        setOutboxRow(t, before.value(QStringLiteral("sent")).id, QStringLiteral("sent"), 1, 60);
        // Three baptisms and one funeral make four calls. Waiting for them here keeps late ones
        // from being counted as part of the batch below.
        QTRY_COMPARE(hook.calls, 4);

        auto named = [](const QString &name) {
            JsonObject p = samplePayload;
            p.insert(QStringLiteral("baptized_last_name"), name);
            return p;
        };
        // The record "new" comes twice, first with D and then with E. One row must come out of it,
        // holding the later name E.
        const QList<std::pair<QString, JsonObject>> payloads{{QStringLiteral("queued"), named(QStringLiteral("A"))},
                                                             {QStringLiteral("error"), named(QStringLiteral("B"))},
                                                             {QStringLiteral("sent"), named(QStringLiteral("C"))},
                                                             {QStringLiteral("new"), named(QStringLiteral("D"))},
                                                             {QStringLiteral("new"), named(QStringLiteral("E"))}};
        t->run([&](Connection &c) { OutboxWriter::enqueueOutboxMany(c, payloads, baptisms, OutboxWriter::deleteOperation); });
        // Five payloads in one batch add a single call, from 4 to 5.
        QTRY_COMPARE(hook.calls, 5);

        QHash<QString, SyncOutboxRow> after;
        int funerals = 0;
        for (const SyncOutboxRow &row : t->run([&](Connection &c) { return c.select(t->syncOutbox()); })) {
            if (row.tableNameColumn != baptisms) {
                ++funerals;
                QCOMPARE(payloadOf(row).value("_op").toString(), QStringLiteral("upsert"));
                continue;
            }
            // Fails on a second row for the same record; inserting into the hash without this
            // check would hide it.
            QVERIFY2(!after.contains(row.recordId), qPrintable(row.recordId));
            after.insert(row.recordId, row);
        }
        QCOMPARE(funerals, 1);
        // The records are queued, error, sent and new; the two payloads for "new" share one row.
        QCOMPARE(after.size(), 4);
        // Pending rows keep their id, status and retries; a sent one gives way to a new queued row.
        QCOMPARE(after.value("queued").id, before.value("queued").id);
        QCOMPARE(after.value("error").id, before.value("error").id);
        QCOMPARE(after.value("error").status, QStringLiteral("error"));
        QCOMPARE(after.value("error").retries, 3);
        QVERIFY(after.value("sent").id != before.value("sent").id);
        QCOMPARE(after.value("sent").status, QStringLiteral("queued"));
        QCOMPARE(after.value("new").requestId, after.value("new").id);
        // The two lists run in parallel. D is missing because E replaced it within the same batch.
        const QStringList names{"A", "B", "C", "E"};
        const QStringList ids{"queued", "error", "sent", "new"};
        for (int i = 0; i < ids.size(); ++i) {
            const QJsonObject payload = payloadOf(after.value(ids[i]));
            QCOMPARE(payload.value("baptized_last_name").toString(), names[i]);
            QCOMPARE(payload.value("_op").toString(), QStringLiteral("delete"));
        }
    }

    // A set of records written by set statements ends as writing each by itself: the same
    // rows, statuses, retries and payload text but for the fresh request ids and queue times.
    void aSetOfRecordsEndsAsOneByOne()
    {
        const QString baptisms = QStringLiteral("baptisms");
        // The last id holds a quote and a backslash, so it has to survive both as a bound SQL
        // value and as escaped text within the payload.
        const QStringList records{"queued", "error", "sent", "new", "cz\"y\\ste"};
        // Gives each record its own id and a note with Polish letters, quotes, a backslash and a
        // tab, so that a difference in escaping between the two ways of writing would show up in
        // the stored text.
        auto payloadFor = [](const QString &id) {
            JsonObject p = samplePayload;
            p.insert(QStringLiteral("id"), id);
            p.insert(QStringLiteral("note"), QStringLiteral("Żółć \"w\" \\ i\ttab"));
            p.insert(QStringLiteral("is_deleted"), true);
            return p;
        };
        // Gives both databases the same start: a queued row, one in error with 3 retries, a sent
        // one with 1 retry, and a funerals row for "new" that the baptisms payload for "new" must
        // leave alone.
        auto prepare = [&](TestDatabase &t) {
            for (const char *id : {"queued", "error", "sent"})
                t->enqueueOutbox(samplePayload, QString::fromLatin1(id), baptisms).waitForFinished();
            t->enqueueOutbox(samplePayload, QStringLiteral("new"), QStringLiteral("funerals")).waitForFinished();
            for (const SyncOutboxRow &row : t->run([&](Connection &c) { return c.select(t->syncOutbox()); })) {
                if (row.recordId == QStringLiteral("error"))
                    setOutboxRow(t, row.id, QStringLiteral("error"), 3, 60);
                if (row.recordId == QStringLiteral("sent"))
                    setOutboxRow(t, row.id, QStringLiteral("sent"), 1, 60);
            }
        };
        // The text with the request id and queue time left out, and the rest of the row.
        auto rowsOf = [&](TestDatabase &t, const QHash<QString, SyncOutboxRow> &before) {
            // The two markers that differ from run to run stand next to each other, so one pattern
            // takes out both. What remains, as in "_op":"delete",} with its loose comma, is no
            // longer valid JSON and serves for comparing text only.
            const QRegularExpression fresh(QStringLiteral("\"_req_id\":\"[^\"]*\",\"_queued_at\":\"[^\"]*\""));
            QStringList out;
            for (const SyncOutboxRow &row : t->run([&](Connection &c) { return c.select(t->syncOutbox()); })) {
                QString text = row.payloadJson;
                text.replace(fresh, QString());
                // The table name and record id together are the key, since "new" occurs under both
                // baptisms and funerals. A record without an earlier row gets a default row, whose
                // id differs from a real one.
                const bool kept = before.value(row.tableNameColumn + row.recordId).id == row.id;
                // True when the row id, the request id column and the payload's _req_id agree, as
                // they do in a newly inserted row. A pending row that took a new payload fails
                // this, so it can count only as kept.
                const bool freshId = row.requestId == row.id && payloadOf(row).value("_req_id").toString() == row.id;
                // Ids differ between the two databases, so the line holds the words kept, fresh or
                // other in their place. The payload text goes in last, so a percent sign followed
                // by a digit inside it would not be taken for a placeholder.
                out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                           .arg(row.tableNameColumn, row.recordId, row.status)
                           .arg(row.retries)
                           .arg(row.priority)
                           .arg(kept ? "kept" : freshId ? "fresh" : "other")
                           .arg(isUuid(row.id))
                           .arg(text);
            }
            // The select asks for no order, so the lines are sorted to make the two databases
            // comparable.
            out.sort();
            return out;
        };
        // One database after the other: both would open the same file.
        QStringList expected;
        {
            // This scope closes the first database before the second is opened; only the lines in
            // expected outlive it.
            TestDatabase one;
            prepare(one);
            QHash<QString, SyncOutboxRow> before;
            // The ids have to be noted after the preparation and before the enqueues under test,
            // or no row could be told as kept.
            for (const SyncOutboxRow &row : one->run([&](Connection &c) { return c.select(one->syncOutbox()); }))
                before.insert(row.tableNameColumn + row.recordId, row);
            for (const QString &id : records)
                one->enqueueOutbox(payloadFor(id), id, baptisms, OutboxWriter::deleteOperation).waitForFinished();
            expected = rowsOf(one, before);
        }
        TestDatabase set;
        prepare(set);
        QHash<QString, SyncOutboxRow> before;
        for (const SyncOutboxRow &row : set->run([&](Connection &c) { return c.select(set->syncOutbox()); }))
            before.insert(row.tableNameColumn + row.recordId, row);
        HookCounter hook;
        // A temporary table belongs to one SQLite connection, so it is created, filled and read on
        // the same one. Its columns are the record id and the payload as plain JSON without
        // markers; enqueueOutboxFrom gets the table by its qualified name.
        set->run([&](Connection &c) {
            c.execute(QStringLiteral("CREATE TEMP TABLE src (record_id TEXT, payload TEXT)"));
            for (const QString &id : records)
                c.execute(QStringLiteral("INSERT INTO src VALUES (?, ?)"), {id, QString::fromUtf8(payloadFor(id).toJson())});
            OutboxWriter::enqueueOutboxFrom(c, QStringLiteral("temp.src"), baptisms, OutboxWriter::deleteOperation);
        });
        // The set of five records gives one call, just as a batch does.
        QTRY_COMPARE(hook.calls, 1);
        QCOMPARE(rowsOf(set, before), expected);
        // Five baptisms rows, one for each record in the list, and the funerals row.
        QCOMPARE(expected.size(), 6);
        // Two results are spelled out, since equal lists would also come from two ways that are
        // wrong alike. This one reads: the sent row became a queued one with 0 retries and
        // priority 2, under a fresh id that is a UUID.
        QVERIFY(expected.join('\n').contains(QStringLiteral("baptisms|sent|queued|0|2|fresh|1|")));
        QVERIFY(expected.join('\n').contains(QStringLiteral("baptisms|error|error|3|2|kept|1|")));
    }

    // Rows are told apart by table and record together: b1 in baptisms, b2 in baptisms and b1 in
    // funerals make three rows, and none replaces another.
    void otherRecordsAndTablesKeepTheirRows()
    {
        TestDatabase t;
        t->enqueueOutbox(samplePayload, QStringLiteral("b1"), QStringLiteral("baptisms")).waitForFinished();
        t->enqueueOutbox(samplePayload, QStringLiteral("b2"), QStringLiteral("baptisms")).waitForFinished();
        t->enqueueOutbox(samplePayload, QStringLiteral("b1"), QStringLiteral("funerals")).waitForFinished();
        QCOMPARE(t->run([&](Connection &c) { return c.count(t->syncOutbox()); }), 3);
    }

    void priorityFollowsTheTableList_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("priority");
        // A table outside the list still gets queued, with priority 1.
        QTest::newRow("not listed") << "support_tickets" << 1;
        QTest::newRow("intention types") << "intention_types" << 0;
        QTest::newRow("priests") << "priests" << 1;
        QTest::newRow("baptisms") << "baptisms" << 2;
        // With the capital the name is not in the list, so it falls back to 1, where "baptisms"
        // has 2.
        QTest::newRow("case matters") << "Baptisms" << 1;
    }
    void priorityFollowsTheTableList()
    {
        QFETCH(QString, table);
        QFETCH(int, priority);
        TestDatabase t;
        t->enqueueOutbox(samplePayload, QStringLiteral("r"), table).waitForFinished();
        QCOMPARE(onlyRow(t).priority, priority);
    }

    // Starts from a payload that already has an _op of its own. The value changes from "mine" to
    // "update" but the key stays in front, and the two missing markers go to the end.
    void callerMarkersKeepTheirPlace()
    {
        TestDatabase t;
        const JsonObject payload{{QStringLiteral("_op"), QStringLiteral("mine")}, {QStringLiteral("id"), QStringLiteral("m1")}};
        const JsonObject before = payload;
        t->enqueueOutbox(payload, QStringLiteral("m1"), QStringLiteral("masses"), QStringLiteral("update")).waitForFinished();
        // The markers must go into the stored text and not into the caller's object.
        QCOMPARE(payload, before);
        const SyncOutboxRow row = onlyRow(t);
        QCOMPARE(payloadKeys(row), (QStringList{"_op", "id", "_req_id", "_queued_at"}));
        QCOMPARE(payloadOf(row).value("_op").toString(), QStringLiteral("update"));
    }

    // The text is the payload with the markers inserted, written out: byte for byte, whether the
    // caller's entries hold a marker key or not, for texts that need escaping or are not ASCII.
    void payloadTextIsThePayloadWithTheMarkersInserted_data()
    {
        QTest::addColumn<JsonObject>("payload");
        QTest::addColumn<bool>("backfilled");
        QTest::newRow("empty") << JsonObject{} << false;
        QTest::newRow("empty, backfilled") << JsonObject{} << true;
        QTest::newRow("plain") << samplePayload << false;
        // Covers a key that needs escaping, a tab, a line break and a control character in a
        // value, and then a default JsonValue, a fraction and a negative integer.
        QTest::newRow("escapes") << JsonObject{{QStringLiteral("n\"o\\te"), QStringLiteral("a\tb\n\x01\"c\"")},
                                               {QStringLiteral("x"), JsonValue()},
                                               {QStringLiteral("y"), 1.5},
                                               {QStringLiteral("z"), qint64(-7)}}
                                 << true;
        // Has a character beyond the 16-bit range, and the marker name _op as a value. A search
        // for marker names in the finished text would wrongly take that value for a key.
        QTest::newRow("not ASCII") << JsonObject{{QStringLiteral("imię"), QStringLiteral("Żółć \u20ac \U0001F600")},
                                                 {QStringLiteral("_x"), QStringLiteral("_op")}}
                                   << false;
        // The caller's _queued_at keeps its second place and takes the new time, so the keys come
        // out as id, _queued_at, _op, _req_id.
        QTest::newRow("a marker key") << JsonObject{{QStringLiteral("id"), QStringLiteral("m1")},
                                                    {QStringLiteral("_queued_at"), QStringLiteral("mine")}}
                                      << false;
        // The caller's false has to turn into true in the first place, with the other markers
        // after it.
        QTest::newRow("a marker key, backfilled") << JsonObject{{QStringLiteral("_backfilled"), false}} << true;
    }

    void payloadTextIsThePayloadWithTheMarkersInserted()
    {
        QFETCH(JsonObject, payload);
        QFETCH(bool, backfilled);
        // A local time is handed over on purpose: the expected text has it in UTC, so payloadText
        // has to convert it itself.
        const DateTime at = DateTime::nowLocal();
        // Builds the expected object by plain inserts. Their order is the order of the markers in
        // the text, so _backfilled has to come before _queued_at.
        JsonObject expected = payload;
        expected.insert(QStringLiteral("_op"), QStringLiteral("upsert"));
        expected.insert(QStringLiteral("_req_id"), QStringLiteral("r-1"));
        if (backfilled)
            expected.insert(QStringLiteral("_backfilled"), true);
        expected.insert(QStringLiteral("_queued_at"), at.toUtc().toIso8601());
        const QByteArray text = OutboxWriter::payloadText(payload, QStringLiteral("upsert"), QStringLiteral("r-1"), at, backfilled);
        QCOMPARE(text, expected.toJson());
        // Reading the text back shows that the escaping loses nothing, which comparing two texts
        // made alike would not.
        QCOMPARE(JsonValue::parse(text)->toObject(), expected);
    }

    void hookFailuresAndBadPayloads()
    {
        TestDatabase t;
        // A throwing hook does not fail the write; nor does having none.
        onOutboxChanged = [] { throw std::runtime_error("listener broke"); };
        t->enqueueOutbox(samplePayload, QStringLiteral("b1"), QStringLiteral("baptisms")).waitForFinished();
        // Gives a waiting call the chance to run while the throwing hook is still installed;
        // clearing the hook first could skip the very case under test.
        QCoreApplication::processEvents();
        onOutboxChanged = nullptr;
        QVERIFY(!onOutboxChanged);
        t->enqueueOutbox(samplePayload, QStringLiteral("b2"), QStringLiteral("baptisms")).waitForFinished();
        QCOMPARE(t->run([&](Connection &c) { return c.count(t->syncOutbox()); }), 2);

        // A value without a JSON form fails before anything is written, and calls no hook.
        HookCounter hook;
        // JSON has no way to write NaN, so turning this payload into text has to fail.
        const JsonObject broken{{QStringLiteral("amount"), std::nan("")}};
        QVERIFY_THROWS_EXCEPTION(DatabaseException,
                                 t->enqueueOutbox(broken, QStringLiteral("o1"), QStringLiteral("offerings")).waitForFinished());
        // A check for zero passes at once, so a wrongly posted call must first get its chance to
        // arrive.
        QCoreApplication::processEvents();
        QCOMPARE(hook.calls, 0);
        QCOMPARE(t->run([&](Connection &c) { return c.count(t->syncOutbox()); }), 2);
    }

    // Queues on the caller's connection, so the write belongs to the transaction around it. The
    // exception leaves that transaction, which rolls back, and is caught inside the job so that
    // the count can follow.
    void writesInsideARolledBackTransactionVanish()
    {
        TestDatabase t;
        t->run([&](Connection &c) {
            try {
                c.transaction([&] {
                    OutboxWriter::enqueueOutbox(c, samplePayload, QStringLiteral("b1"), QStringLiteral("baptisms"));
                    throw std::runtime_error("import failed");
                });
            } catch (const std::runtime_error &) {
            }
        });
        QCOMPARE(t->run([&](Connection &c) { return c.count(t->syncOutbox()); }), 0);
    }

    // A failure half-way through a queueing leaves the outbox as it was, alone or inside a
    // caller's transaction (whose own writes stand when it carries on).
    void aFailedQueueingChangesNothing_data()
    {
        QTest::addColumn<bool>("insideCaller");
        QTest::newRow("alone") << false;
        QTest::newRow("inside a caller's transaction") << true;
    }
    void aFailedQueueingChangesNothing()
    {
        QFETCH(bool, insideCaller);
        TestDatabase t;
        t->enqueueOutbox(samplePayload, QStringLiteral("b1"), QStringLiteral("baptisms")).waitForFinished();
        // Replacing a "sent" row takes a removal and an insert, and only such a pair can fail
        // half-way.
        setOutboxRow(t, onlyRow(t).id, QStringLiteral("sent"), 1, 60);
        const SyncOutboxRow sent = onlyRow(t);
        // The insert that follows the removal of the "sent" row fails.
        t->run([](Connection &c) {
            // In SQLite, ABORT takes back the failing statement but keeps the earlier ones of the
            // transaction, so the removal has to be undone by the queueing itself. The trigger
            // comes after the first enqueue, which it would otherwise refuse as well.
            c.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        });
        const bool threw = t->run([&](Connection &c) {
            // Turns the exception into a result. Inside the caller's transaction this matters,
            // because an exception passing through would roll back the caller's writes too.
            auto queue = [&] {
                try {
                    OutboxWriter::enqueueOutbox(c, samplePayload, QStringLiteral("b1"), QStringLiteral("baptisms"));
                } catch (const std::exception &) {
                    return true;
                }
                return false;
            };
            if (!insideCaller)
                return queue();
            // The caller writes before and after the failed queueing, so both its earlier and its
            // later work can be checked.
            return c.transaction([&] {
                c.execute(QStringLiteral("CREATE TABLE caller_mark (x INTEGER)"));
                const bool failed = queue();
                c.execute(QStringLiteral("INSERT INTO caller_mark VALUES (1)"));
                return failed;
            });
        });
        QVERIFY(threw);
        const SyncOutboxRow after = onlyRow(t);
        QCOMPARE(after.id, sent.id);
        QCOMPARE(after.status, QStringLiteral("sent"));
        // The table was created before the failure and the row was added after it; a count of 1
        // shows that both were committed.
        if (insideCaller)
            QCOMPARE(t->run([](Connection &c) { return c.queryValue(QStringLiteral("SELECT count(*) FROM caller_mark")).toInt(); }), 1);
    }

    // The ages lie on both sides of the limit: a sent row of 8 days goes and one of 6 days stays.
    // Rows queued or in error stay even at 30 days, since they have not been delivered.
    void cleanupRemovesOnlyOldSentRows()
    {
        TestDatabase t;
        for (const char *id : {"old-sent", "young-sent", "old-queued", "old-error"})
            t->enqueueOutbox(samplePayload, QString::fromLatin1(id), QStringLiteral("baptisms")).waitForFinished();
        const auto rows = t->run([&](Connection &c) { return c.select(t->syncOutbox()); });
        const qint64 day = 24 * 3600;
        for (const SyncOutboxRow &r : rows) {
            if (r.recordId == u"old-sent")
                setOutboxRow(t, r.id, QStringLiteral("sent"), 1, 8 * day);
            else if (r.recordId == u"young-sent")
                setOutboxRow(t, r.id, QStringLiteral("sent"), 1, 6 * day);
            else if (r.recordId == u"old-queued")
                setOutboxRow(t, r.id, QStringLiteral("queued"), 0, 30 * day);
            else
                setOutboxRow(t, r.id, QStringLiteral("error"), 10, 30 * day);
        }
        QCOMPARE(t->cleanOldSentOutboxEntries().result(), 1);
        const auto left = t->run([&](Connection &c) {
            QStringList ids;
            // Sorted by record id, so the expected list below is in alphabetical order.
            for (const SyncOutboxRow &r : c.select(t->syncOutbox(), {}, QStringLiteral("record_id")))
                ids << r.recordId;
            return ids;
        });
        QCOMPARE(left, (QStringList{"old-error", "old-queued", "young-sent"}));
        // A second run finds nothing left to remove, which shows that the young sent row does not
        // count.
        QCOMPARE(t->cleanOldSentOutboxEntries().result(), 0);
    }

    // Three baptisms cover the cases: b1 is unsynced with a "sent" outbox row, b2 is unsynced
    // without one, and b3 is synced. The first two get queued, hence the count of 2.
    void backfillQueuesUnsyncedRowsWithoutOutboxRows()
    {
        TestDatabase t;
        const int added = t->run([&](Connection &c) {
            for (const char *id : {"b1", "b2", "b3"}) {
                QVariantMap values = requiredValues(t->baptisms());
                values.insert(QStringLiteral("id"), QString::fromLatin1(id));
                // Act numbers are unique within a parish, so the three rows need different ones.
                values.insert(QStringLiteral("baptism_number"), QString::fromLatin1(id));
                values.insert(QStringLiteral("is_synced"), QByteArray(id) == "b3" ? 1 : 0);
                c.insert(t->baptisms(), values);
            }
            // b1 was pushed before and changed since: its "sent" row does not count.
            c.insert(t->syncOutbox(), SyncOutboxCompanion::insert(QStringLiteral("r1"), QStringLiteral("baptisms"),
                                                                  QStringLiteral("b1"), QStringLiteral("{}"),
                                                                  QStringLiteral("r1"), DateTime::nowUtc()));
            // Touches the whole table, so it has to run while r1 is the only row and before the
            // backfill adds its own.
            c.execute(QStringLiteral("UPDATE sync_outbox SET status = 'sent'"));
            return runOutboxBackfill(c);
        });
        QCOMPARE(added, 2);
        // The old "sent" row must be gone and not stand beside the new one.
        const auto b1 = t->run([&](Connection &c) { return c.select(t->syncOutbox(), {QStringLiteral("record_id = 'b1'"), {}}); });
        QCOMPARE(b1.size(), 1);
        QCOMPARE(b1.first().status, QStringLiteral("queued"));
        const auto row = t->run([&](Connection &c) {
            return *c.selectOne(t->syncOutbox(), {QStringLiteral("record_id = 'b2'"), {}});
        });
        QCOMPARE(row.status, QStringLiteral("queued"));
        QCOMPARE(row.priority, 2);
        QCOMPARE(row.requestId, row.id);
        const QStringList keys = payloadKeys(row);
        QCOMPARE(keys.first(), QStringLiteral("parish_id"));
        // The row's own columns come first, starting with parish_id, and the four markers close
        // the text.
        QCOMPARE(keys.mid(keys.size() - 4), (QStringList{"_op", "_req_id", "_backfilled", "_queued_at"}));
        const QJsonObject payload = payloadOf(row);
        QCOMPARE(payload.value("id").toString(), QStringLiteral("b2"));
        QCOMPARE(payload.value("_backfilled").toBool(), true);
        // The column stores 0 or 1, but the payload has to carry a JSON boolean.
        QCOMPARE(payload.value("is_synced").toBool(), false);
        // Date-times as milliseconds, as the row JSON has them.
        QCOMPARE(payload.value("baptism_date").toInteger(), 1000);

        // The rows queued by the first run now count as pending, so a second run adds nothing.
        QCOMPARE(t->run([](Connection &c) { return runOutboxBackfill(c); }), 0);
    }

    // Fields stored under another name go out under the column's name, which the backend has;
    // secrets never leave.
    void backfilledPayloadsUseTheBackendNames()
    {
        TestDatabase t;
        const auto payloads = t->run([&](Connection &c) {
            QVariantMap marriage = requiredValues(t->marriages());
            marriage.insert(QStringLiteral("given_by"), QStringLiteral("ks. Jan"));
            c.insert(t->marriages(), marriage);
            QVariantMap confirmation = requiredValues(t->confirmations());
            confirmation.insert(QStringLiteral("bishop_performing"), QStringLiteral("bp Adam"));
            confirmation.insert(QStringLiteral("witness_name"), QStringLiteral("Ewa"));
            c.insert(t->confirmations(), confirmation);
            QVariantMap configuration = requiredValues(t->parishConfigurations());
            configuration.insert(QStringLiteral("stripe_secret_key"), QStringLiteral("sk_live_secret"));
            configuration.insert(QStringLiteral("stripe_webhook_secret"), QStringLiteral("whsec_secret"));
            c.insert(t->parishConfigurations(), configuration);
            runOutboxBackfill(c);
            QHash<QString, SyncOutboxRow> out;
            // One row was inserted into each of three tables, so the table name is enough as a key
            // here.
            for (const SyncOutboxRow &r : c.select(t->syncOutbox()))
                out.insert(r.tableNameColumn, r);
            return out;
        });
        const QStringList marriageKeys = payloadKeys(payloads.value("marriages"));
        for (const char *key : {"husband_witness_name", "wife_witness_name", "given_by"})
            QVERIFY2(marriageKeys.contains(QString::fromLatin1(key)), key);
        // The field is called husbandWitness but its column is husband_witness_name; a name
        // derived from the field would give this wrong key.
        QVERIFY(!marriageKeys.contains("husband_witness"));
        const QJsonObject confirmation = payloadOf(payloads.value("confirmations"));
        QCOMPARE(confirmation.value("bishop_performing").toString(), QStringLiteral("bp Adam"));
        QCOMPARE(confirmation.value("witness_name").toString(), QStringLiteral("Ewa"));
        QVERIFY(!confirmation.contains("given_by") && !confirmation.contains("witness"));
        const QString configuration = payloads.value("parish_configurations").payloadJson;
        // The word occurs in both column names and in both sample values, so one search over the
        // raw text covers keys and values.
        QVERIFY(!configuration.contains("secret"));
        // A missing row would give an empty text and pass the check above; this shows that there
        // is a real payload.
        QVERIFY(configuration.contains("\"modules_enabled_json\""));
    }

    void keysTurnIntoSnakeCase_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("snake");
        QTest::newRow("camel") << "parishId" << "parish_id";
        QTest::newRow("longer") << "modulesEnabledJson" << "modules_enabled_json";
        // A name without lower-case letters stays whole and does not become "i_d".
        QTest::newRow("all capitals") << "ID" << "ID";
        // An underscore anywhere in the key, also in front as in the next row, leaves the key as
        // it is.
        QTest::newRow("has underscore") << "already_snakeCase" << "already_snakeCase";
        QTest::newRow("marker") << "_queuedAt" << "_queuedAt";
        QTest::newRow("empty") << "" << "";
    }
    void keysTurnIntoSnakeCase()
    {
        QFETCH(QString, key);
        QFETCH(QString, snake);
        // For the empty key the expected list holds one empty string, so the entry has to stay and
        // not be dropped.
        QCOMPARE(mapKeysToSnakeCase(JsonObject{{key, 1}}).keys(), QStringList{snake});
    }

    // parishId turns into parish_id and meets the key that is already there. The entry stays in
    // front, where parishId stood, but ends with the later value 3 and not 1.
    void meetingKeysKeepTheFirstPlaceAndTheLaterValue()
    {
        const JsonObject out = mapKeysToSnakeCase(JsonObject{{"parishId", 1}, {"x", 2}, {"parish_id", 3}});
        QCOMPARE(out.keys(), (QStringList{"parish_id", "x"}));
        QCOMPARE(out.value("parish_id").toInteger(), 3);
    }
};

SORVIA_TEST(OutboxWriterTest)
#include "test_outbox_writer.moc"
