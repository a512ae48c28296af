/*
 * Runs the sync engine against a local SQLite database and a fake remote, then checks what a run
 * or a push leaves behind. Each test body builds its own SyncFixture, seeds local rows and outbox
 * rows, starts the engine and waits for the future with await. It then reads three kinds of
 * evidence: the calls the remote recorded, the state of sync_outbox and the data tables, and the
 * sync log lines. Tests of overlapping work set holdUpserts before starting, wait until one upsert
 * is held, act while the run is parked there, and only then release it. SyncRunTest covers mainly
 * whole runs, OutboxPushTest mainly the push by itself.
 */
#include "base/platform/connectivity.h"
#include "base/platform/platform_facilities.h"
#include "core/sync/supabase_exception.h"
#include "support/registry.h"
#include "sync_test_fixture.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Answers with whatever kinds holds at that moment. Listeners are dropped and never called, so a
// change of kinds takes effect only when currentConnections() is asked again.
class FixedConnectivity : public Connectivity {
public:
    QList<ConnectionKind> kinds{ConnectionKind::Wifi};
    QList<ConnectionKind> currentConnections() override { return kinds; }
    int addListener(Listener) override { return 1; }
    void removeListener(int) override {}
};

// Tests that queue several payloads for one record vary the name, which tells them afterwards
// which payload reached the remote.
db::JsonObject payload(const QString &id, const QString &name = QStringLiteral("x"))
{
    return db::JsonObject{{"id", id}, {"parish_id", "p1"}, {"name", name}};
}

// A queued outbox row of the given priority and age, written as it stands.
void queueRow(SyncFixture &f, const QString &id, const QString &table, int priority, qint64 created)
{
    // The id also serves as record_id and request_id, so rows with different ids are different
    // records. Writing the row directly lets a test choose priority and created_at, the two values
    // the push order is tested on.
    f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, priority, "
           "created_at) VALUES (?, ?, ?, ?, ?, 'queued', ?, ?)",
           {id, table, id, QString::fromUtf8(payload(id).toJson()), id, priority, created});
}

// A malformed or empty line gives an empty object, so a later value lookup fails the comparison
// instead of crashing.
QJsonObject json(const QString &line) { return QJsonDocument::fromJson(line.toUtf8()).object(); }

// Throwing fails the upsert call as a whole. To refuse single rows, a test returns an outcome that
// lists their ids instead.
[[noreturn]] PostgrestUpsertOutcome refuse(const QString &message)
{
    throw SupabaseException(SupabaseError{SupabaseErrorKind::Postgrest, 500, "XX000", message, {}, {}});
}

} // namespace
// QTest stores data columns in a QVariant, which needs this type declared as a metatype. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QStringList>)

class SyncRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first run is parked in its upsert while a second caller arrives. The second future must
    // stay open until that run is over, and then report success with nothing counted.
    void secondCallerWaitsAndGetsNothing()
    {
        SyncFixture f;
        f.configureParish();
        // A whole record: it comes back down with the pull and must fit the local table.
        db::JsonObject record;
        const QJsonObject full = remoteRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}});
        // Bools are tested before the integer fallback because toInteger() on a bool gives its
        // default 0, which would turn true into 0. A null or fractional value would also come out
        // as 0 here.
        for (auto it = full.begin(); it != full.end(); ++it)
            record.insert(it.key(), it.value().isString() ? db::JsonValue(it.value().toString())
                                    : it.value().isBool() ? db::JsonValue(it.value().toBool())
                                                          : db::JsonValue(qint64(it.value().toInteger())));
        f.enqueue("offerings", "o1", record);
        // Has to be set before the run starts, or the upsert could pass before the second call is
        // made.
        f.remote->holdUpserts = true;
        auto &engine = f.engine();
        auto first = engine.synchronizeAll();
        auto second = engine.synchronizeTables(QStringList{"baptisms"});
        // qWaitFor keeps the event loop turning while it polls, so the engine can make progress.
        // The 30 seconds are only an upper limit.
        QVERIFY(QTest::qWaitFor([&] { return f.remote->heldCount() == 1; }, 30000));
        // The second caller waits although it asked for baptisms and the held upsert is for
        // offerings: runs exclude each other whatever their tables are.
        QVERIFY(!second.isFinished());
        f.remote->release();
        const SyncResult r1 = await(first);
        const SyncResult r2 = await(second);
        QVERIFY2(r1.success, qPrintable(r1.message.value_or(QString())));
        QCOMPARE(r1.pushed, 1);
        // The one pushed record is counted for the first caller alone, so adding up both results
        // does not count it twice.
        QCOMPARE(r2, (SyncResult{true, std::nullopt, 0, 0}));
        // One start and one end line for two calls show that the second call caused no run of its
        // own.
        QCOMPARE(f.linesOf("start").size(), 1);
        QCOMPARE(f.linesOf("end").size(), 1);
        // The waiting caller asked for baptisms, which were pulled once only.
        int baptismSelects = 0;
        // The comparison adds 1 for a select on baptisms and 0 for another table.
        for (const auto &c : f.remote->callsOf("select"))
            baptismSelects += c.table == "baptisms";
        QCOMPARE(baptismSelects, 1);
    }

    // A realtime notice during a run may name a change its pull has passed: one run of the
    // noticed tables follows it, shared by every notice meanwhile.
    void noticesDuringARunGetOneRunAfterIt()
    {
        SyncFixture f;
        f.configureParish();
        f.insertRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}});
        f.enqueue("offerings", "o1", payload("o1"));
        // Holding the upsert keeps the full run open, so both notices surely arrive during it and
        // not after it.
        f.remote->holdUpserts = true;
        auto &engine = f.engine();
        auto first = engine.synchronizeAll();
        QVERIFY(QTest::qWaitFor([&] { return f.remote->heldCount() == 1; }, 30000));
        // The two notices overlap on baptisms. The follow-up run must take their union with the
        // duplicate removed, here baptisms and families.
        auto noticed = engine.synchronizeNoticed(QStringList{"baptisms"});
        auto again = engine.synchronizeNoticed(QStringList{"families", "baptisms"});
        f.remote->release();
        QVERIFY(await(first).success);
        QVERIFY(await(noticed).success);
        QVERIFY(await(again).success);
        const QStringList starts = f.linesOf("start");
        // Two starts for three requests: starts[0] belongs to the full run, starts[1] to the
        // single run that serves both notices.
        QCOMPARE(starts.size(), 2);
        QVERIFY2(starts[1].contains(R"("tables":["baptisms","families"])"), qPrintable(starts[1]));
        // Idle again: a notice runs at once, alone.
        QVERIFY(await(engine.synchronizeNoticed(QStringList{"masses"})).success);
        QCOMPARE(f.linesOf("start").size(), 3);
    }

    void offlineRunDoesNothing()
    {
        SyncFixture f;
        auto connectivity = std::make_shared<FixedConnectivity>();
        connectivity->kinds = {ConnectionKind::None};
        // The registry is reached through a shared instance that outlives this test, which is why
        // the test clears it at the end. The engine sees the same object as the test, so changing
        // kinds later needs no new registration.
        PlatformFacilities::instance().registerFacility<Connectivity>(connectivity);
        auto &engine = f.engine();
        // Switches on the check that this test depends on; the other tests here register no
        // connectivity.
        engine.setChecksConnectivity(true);
        const SyncResult r = await(engine.synchronizeAll());
        // The message is compared word for word, so a change to the text in the engine has to be
        // made here too.
        QCOMPARE(r, (SyncResult{false, QString("Brak połączenia z internetem"), 0, 0}));
        // No log line and an untouched default status: the run is turned away before it records a
        // start or changes any state.
        QVERIFY(f.syncLines().isEmpty());
        QCOMPARE(f.status().state(), SyncStatus());
        connectivity->kinds = {ConnectionKind::Ethernet};
        QVERIFY(await(engine.synchronizeAll()).success);
        PlatformFacilities::instance().clear();
    }

    void startLineNamesTheTables_data()
    {
        QTest::addColumn<std::optional<QStringList>>("tables");
        QTest::addColumn<QString>("prefix");
        // The prefix is compared as raw text, so the order of the keys matters: sync, then tables,
        // then ts. It stops at the opening quote of ts because the time differs from run to run.
        QTest::newRow("listed") << std::optional<QStringList>(QStringList{"baptisms", "families"})
                                << QString("{\"sync\":\"start\",\"tables\":[\"baptisms\",\"families\"],\"ts\":\"");
        // An absent list means all tables, and the line then has no tables key at all, neither an
        // empty list nor a null.
        QTest::newRow("all") << std::optional<QStringList>() << QString("{\"sync\":\"start\",\"ts\":\"");
    }
    void startLineNamesTheTables()
    {
        QFETCH(std::optional<QStringList>, tables);
        QFETCH(QString, prefix);
        SyncFixture f;
        QVERIFY(await(f.engine().synchronizeTables(tables)).success);
        // value(0) gives an empty string when no start line was logged, so the check below fails
        // cleanly instead of reading past the end.
        const QString start = f.linesOf("start").value(0);
        QVERIFY2(start.startsWith(prefix), qPrintable(start));
        const QJsonObject end = json(f.linesOf("end").value(0));
        // QJsonObject returns its keys sorted, so this checks which keys the end line has and not
        // the order they were written in.
        QCOMPARE(end.keys(), QStringList({"duration_ms", "pulled", "pushed", "sync", "ts"}));
    }

    void failingPushStepFailsTheRun()
    {
        SyncFixture f;
        // Without its table the push step hits a database error, which reaches the caller as a
        // failed result and not as an exception.
        f.exec("DROP TABLE sync_outbox");
        const SyncResult r = await(f.engine().synchronizeAll());
        QVERIFY(!r.success);
        QVERIFY(r.message->contains("sync_outbox"));
        QVERIFY(!f.status().state().isPushing);
        // The run stops before a pull is recorded, while the time of the push is set even though
        // the push failed. isPushing must be reset on this path too, or the status would show a
        // push that never ends.
        QVERIFY(!f.status().state().lastPullAt);
        QVERIFY(f.status().state().lastPushAt);
        const QString error = f.linesOf("error").value(0);
        QCOMPARE(json(error).value("message").toString(), *r.message);
        // A failed run closes with an error line in place of the end line, and that line carries
        // the same message as the result.
        QVERIFY(f.linesOf("end").isEmpty());
    }

    void outboxWritesAreDebounced()
    {
        SyncFixture f;
        f.enqueue("offerings", "o1", payload("o1"));
        auto &engine = f.engine();
        Q_UNUSED(engine);
        f.remote->calls.clear();
        QElapsedTimer timer;
        // Five notices 100 ms apart must lead to one push. The test never calls for a push itself,
        // it only reports changes.
        for (int i = 0; i < 5; ++i) {
            onOutboxChanged();
            QTest::qWait(100);
        }
        // Started 100 ms after the last notice, because the loop waits once more after it. At
        // least 200 ms here therefore means at least about 300 ms of quiet since that notice.
        timer.start();
        QVERIFY(QTest::qWaitFor([&] { return !f.remote->callsOf("upsert").isEmpty(); }, 30000));
        QVERIFY(timer.elapsed() >= 200);
        // Leaves time for a surplus second push to show up before the calls are counted.
        QTest::qWait(500);
        QCOMPARE(f.remote->callsOf("upsert").size(), 1);
    }

    void maintenanceLineOnlyWhenRowsWentAway()
    {
        SyncFixture f;
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // With nothing removed the line is left out, rather than logged with a count of 0.
        QVERIFY(f.linesOf("outbox_maintenance").isEmpty());
        for (int i = 0; i < 3; ++i)
            f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, created_at) "
                   "VALUES (?, 'offerings', ?, '{}', 'r', 'sent', 0)",
                   {QString("old%1").arg(i), QString("o%1").arg(i)});
        // The push purges sent rows first; old ones kept by a concurrent writer go at the end.
        f.remote->onSelect = [&](const QString &table, const PostgrestSelectOptions &) {
            // The count of 0 tells that the push has already purged the old rows. It also keeps
            // the hook from inserting twice: once the three late rows are in, the count is 3 and a
            // further select of this table does nothing.
            if (table == "parish_configurations" && f.value("SELECT count(*) FROM sync_outbox").toInt() == 0)
                for (int i = 0; i < 3; ++i)
                    f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, "
                           "created_at) VALUES (?, 'offerings', ?, '{}', 'r', 'sent', 0)",
                           {QString("late%1").arg(i), QString("o%1").arg(i)});
        };
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // The 3 are the late rows. The three old ones were gone before, and counting them as well
        // would give 6.
        QCOMPARE(f.linesOf("outbox_maintenance"), QStringList{R"({"sync":"outbox_maintenance","cleaned":3})"});
    }
};

// The number processOutbox gives counts records the remote accepted, not outbox rows. Several rows
// of one record count once, and rows closed without being sent count as nothing.
class OutboxPushTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyOutboxSendsNothing()
    {
        SyncFixture f;
        // Plants stale counts, so the zeros below prove that even a push with nothing to send
        // refreshes the snapshot.
        f.status().recordOutboxSnapshot(5, 2);
        QCOMPARE(await(f.engine().processOutbox()), 0);
        QCOMPARE(f.status().state().outboxQueued, 0);
        QCOMPARE(f.status().state().outboxErrors, 0);
        QVERIFY(f.remote->callsOf("upsert").isEmpty());
    }

    void newestPayloadOfARecordWins()
    {
        SyncFixture f;
        f.insertRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}});
        f.enqueue("offerings", "o1", payload("o1", "first"));
        f.enqueue("offerings", "o1", payload("o1", "second"));
        // A second pending row of the same record (a concurrent backfill) that is newer still.
        f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, priority, "
               "created_at) VALUES ('dup', 'offerings', 'o1', ?, 'dup', 'queued', 1, ?)",
               {QString::fromUtf8(payload("o1", "third").toJson()), QDateTime::currentSecsSinceEpoch() + 5});
        // This payload cannot be parsed. The row must neither stop the good record beside it nor
        // stay pending for good.
        f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, priority, "
               "created_at) VALUES ('bad', 'offerings', 'o2', 'not json', 'bad', 'queued', 1, 0)");
        // Three payloads were queued for o1 and one unreadable row for o2, but only one record
        // goes up.
        QCOMPARE(await(f.engine().processOutbox()), 1);
        const auto upserts = f.remote->callsOf("upsert");
        QCOMPARE(upserts.size(), 1);
        QCOMPARE(upserts[0].rows.size(), 1);
        QCOMPARE(upserts[0].rows[0].value("name").toString(), QString("third"));
        // Runs over all rows, so the duplicate and the unreadable one must be closed as well. A
        // superseded row left pending could later send an older payload over the newer one.
        for (const auto &row : f.outbox()) {
            QCOMPARE(row.value("status").toString(), QString("sent"));
            QCOMPARE(row.value("retries").toInt(), 1);
        }
        QCOMPARE(f.value("SELECT is_synced FROM offerings WHERE id = 'o1'").toInt(), 1);
    }

    void tablesGoInTheOrderOfTheirBestRow()
    {
        SyncFixture f;
        queueRow(f, "a", "offerings", 1, 100);
        queueRow(f, "b", "zeta_first", 5, 300);
        // zeta_first leads through its higher priority 5, although its row is the newest. The
        // other two tie on priority 1, so age decides: baptisms at 50 comes before offerings at
        // 100.
        queueRow(f, "c", "baptisms", 1, 50);
        await(f.engine().processOutbox());
        QStringList order;
        for (const auto &c : f.remote->callsOf("upsert"))
            order << c.table;
        QCOMPARE(order, QStringList({"zeta_first", "baptisms", "offerings"}));
    }

    // A table goes up after the tables its rows need on the backend, whatever the age of its rows.
    void parentsGoBeforeTheRowsThatNeedThem()
    {
        SyncFixture f;
        queueRow(f, "m1", "family_members", 2, 50);
        queueRow(f, "b1", "baptisms", 2, 60);
        queueRow(f, "f1", "families", 2, 100);
        queueRow(f, "c1", "parish_configurations", 1, 200);
        await(f.engine().processOutbox());
        QStringList order;
        for (const auto &c : f.remote->callsOf("upsert"))
            order << c.table;
        // Priority and age alone would give family_members (50), baptisms (60), families (100),
        // and parish_configurations last with its lower priority. The dependencies move
        // parish_configurations and families to the front; the remaining two keep their order by
        // age.
        QCOMPARE(order, QStringList({"parish_configurations", "families", "family_members", "baptisms"}));
    }

    // A row refused by row security (its family not seen yet) goes again in the same run once
    // what it needs went up, and is no error when that succeeds; without it going up, or for
    // another refusal, it is refused at once and sent once.
    void childRefusedForWantOfItsParentGoesAgainInTheRun_data()
    {
        QTest::addColumn<bool>("familyInRun");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("memberUpserts");
        QTest::addColumn<QString>("status");
        // The columns are whether the family is queued too, the refusal code, how many upserts the
        // member should cause and the final status of its row. Only the first case meets both
        // conditions for a second try.
        QTest::newRow("family up in the run") << true << "42501" << 2 << "sent";
        QTest::newRow("family not in the run") << false << "42501" << 1 << "error";
        QTest::newRow("other refusal") << true << "23514" << 1 << "error";
    }
    void childRefusedForWantOfItsParentGoesAgainInTheRun()
    {
        QFETCH(bool, familyInRun);
        QFETCH(QString, code);
        QFETCH(int, memberUpserts);
        QFETCH(QString, status);
        SyncFixture f;
        f.insertRow("family_members", {{"id", "m1"}, {"parish_id", "p1"}});
        f.enqueue("family_members", "m1", db::JsonObject{{"id", "m1"}, {"family_id", "f1"}});
        if (familyInRun) {
            f.insertRow("families", {{"id", "f1"}, {"parish_id", "p1"}});
            f.enqueue("families", "f1", payload("f1"));
        }
        int memberCalls = 0;
        f.remote->onUpsert = [&](const QString &table, const QList<db::JsonObject> &) {
            // Only the first family_members call is refused. The short circuit keeps memberCalls
            // from counting calls for other tables.
            if (table != "family_members" || ++memberCalls > 1)
                return PostgrestUpsertOutcome{};
            // The refusal is returned with the row's id and its error, not thrown, so the call
            // itself counts as answered and only m1 is affected.
            return PostgrestUpsertOutcome{
                {"m1"}, {SupabaseError{SupabaseErrorKind::Postgrest, 403, code, "new row violates row-level security", {}, {}}}};
        };
        await(f.engine().processOutbox());
        QCOMPARE(memberCalls, memberUpserts);
        const auto member = f.query("SELECT status, retries FROM sync_outbox WHERE record_id = 'm1'").value(0);
        QCOMPARE(member.value("status").toString(), status);
        // One push counts as one step in retries, even in the case where the member went up twice
        // within it.
        QCOMPARE(member.value("retries").toInt(), 1);
        // A refusal that the second try made good must not show up as an error in the status.
        QCOMPARE(f.status().state().outboxErrors, status == "error" ? 1 : 0);
        QCOMPARE(f.value("SELECT is_synced FROM family_members WHERE id = 'm1'").toInt(), status == "sent" ? 1 : 0);
    }

    void failedAttemptsWaitLongerThenSucceed()
    {
        SyncFixture f;
        f.enqueue("offerings", "o1", payload("o1"));
        int calls = 0;
        f.remote->onUpsert = [&](const QString &, const QList<db::JsonObject> &) {
            // Calls 1 and 2 throw and call 3 succeeds, so there are exactly two waits between
            // them.
            if (++calls < 3)
                refuse("busy");
            return PostgrestUpsertOutcome{};
        };
        QCOMPARE(await(f.engine().processOutbox()), 1);
        QCOMPARE(f.waits.size(), 2);
        // Each wait is a base plus less than a quarter of it: 500 to 624 for the first, 2000 to
        // 2499 for the second. The bounds leave room for the varying part while still proving that
        // the wait grows. The fixture records the waits in f.waits.
        QVERIFY(f.waits[0].count() >= 500 && f.waits[0].count() <= 624);
        QVERIFY(f.waits[1].count() >= 2000 && f.waits[1].count() <= 2499);
        QCOMPARE(f.outbox()[0].value("status").toString(), QString("sent"));
        // The three tries belong to one push and raise retries by 1, not by 3.
        QCOMPARE(f.outbox()[0].value("retries").toInt(), 1);
    }

    void threeFailuresLeaveRowsInErrorUntilTheTenthCall()
    {
        SyncFixture f;
        f.enqueue("baptisms", "b1", payload("b1"));
        f.enqueue("baptisms", "b2", payload("b2"));
        // The return type is written out because the body only throws, and it would otherwise be
        // deduced as void.
        f.remote->onUpsert = [](const QString &, const QList<db::JsonObject> &) -> PostgrestUpsertOutcome {
            refuse("down");
        };
        QCOMPARE(await(f.engine().processOutbox()), 0);
        for (const auto &row : f.outbox()) {
            QCOMPARE(row.value("status").toString(), QString("error"));
            QCOMPARE(row.value("retries").toInt(), 1);
        }
        QCOMPARE(f.status().state().outboxErrors, 2);
        // Puts both rows one step below the cap, which saves running eight more failing pushes.
        f.exec("UPDATE sync_outbox SET retries = 9");
        f.remote->calls.clear();
        await(f.engine().processOutbox());
        // Three tries of one call each: both rows belong to baptisms and travel together.
        QCOMPARE(f.remote->callsOf("upsert").size(), 3);
        QCOMPARE(f.outbox()[0].value("retries").toInt(), 10);
        f.remote->calls.clear();
        // At 10 retries the rows are no longer picked up, so the push ends without calling the
        // remote.
        QCOMPARE(await(f.engine().processOutbox()), 0);
        QVERIFY(f.remote->callsOf("upsert").isEmpty());
    }

    // A long outbox goes up in steps, in the order of its rows; a step that keeps failing leaves
    // the steps before it pushed and the rest waiting for the next push.
    void longOutboxGoesUpStepByStep()
    {
        SyncFixture f;
        const int step = ImprovedSyncService::pushChunkRecords;
        // Two full steps and a rest of 7, so that full and partial steps are both covered.
        const int records = 2 * step + 7;
        f.database->run([&](db::Connection &c) {
            c.transaction([&] {
                for (int i = 0; i < records; ++i) {
                    // Padding to five digits makes text order equal to number order (7 becomes
                    // o00007), so the order of the ids can be checked whichever way they are
                    // sorted.
                    const QString id = QStringLiteral("o%1").arg(i, 5, 10, QLatin1Char('0'));
                    OutboxWriter::enqueueOutbox(c, payload(id), id, QStringLiteral("offerings"));
                }
            });
        });
        const qint64 mapped = f.value("PRAGMA mmap_size").toLongLong();
        // If the mapping were off to begin with, the later check that it was restored would prove
        // nothing.
        QVERIFY(mapped > 0);
        const qint64 cache = f.value("PRAGMA cache_size").toLongLong();
        int calls = 0;
        f.remote->onUpsert = [&](const QString &, const QList<db::JsonObject> &) {
            // The first two steps pass, and the third fails on each of its tries.
            if (++calls > 2)
                refuse("down");
            return PostgrestUpsertOutcome{};
        };
        QCOMPARE(await(f.engine().processOutbox()), 2 * step);
        // The push's jobs read the file without its mapping (the count through a small cache);
        // the connection has both back after them.
        QCOMPARE(f.value("PRAGMA mmap_size").toLongLong(), mapped);
        QCOMPARE(f.value("PRAGMA cache_size").toLongLong(), cache);
        const auto upserts = f.remote->callsOf("upsert");
        // One call for each of the two good steps, plus pushAttempts calls for the failing third
        // one.
        QCOMPARE(upserts.size(), 2 + ImprovedSyncService::pushAttempts);
        QStringList sent;
        for (const auto &call : upserts.mid(0, 2))
            for (const auto &row : call.rows)
                sent << row.value("id").toString();
        QCOMPARE(sent.size(), 2 * step);
        QCOMPARE(sent.first(), QString("o00000"));
        QCOMPARE(sent.last(), QStringLiteral("o%1").arg(2 * step - 1, 5, 10, QLatin1Char('0')));
        QCOMPARE(upserts.last().rows.size(), 7);
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE status = 'sent'").toInt(), 2 * step);
        // Only the 7 rows of the failed step are marked as errors; the steps before it keep their
        // sent status.
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE status = 'error' AND retries = 1").toInt(), 7);

        f.remote->onUpsert = nullptr;
        f.remote->calls.clear();
        // Rows in error are taken up again by the next push, and those already sent are not
        // repeated.
        QCOMPARE(await(f.engine().processOutbox()), 7);
        QCOMPARE(f.remote->callsOf("upsert").size(), 1);
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE status IN ('queued', 'error')").toInt(), 0);
    }

    // A record's rows far apart in a long outbox go up together, in the step of its first row and
    // with its newest payload; the steps hold whole records.
    void aRecordsRowsFarApartGoUpInOneStep()
    {
        SyncFixture f;
        const int step = ImprovedSyncService::pushChunkRecords;
        f.database->run([&](db::Connection &c) {
            c.transaction([&] {
                for (int i = 0; i < step + 5; ++i) {
                    const QString id = QStringLiteral("o%1").arg(i, 5, 10, QLatin1Char('0'));
                    OutboxWriter::enqueueOutbox(c, payload(id), id, QStringLiteral("offerings"));
                }
            });
        });
        // A second pending row of the first record (a concurrent backfill), behind all the others.
        f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, priority, "
               "created_at) SELECT 'dup', table_name, record_id, ?, 'dup', 'queued', priority, created_at + 5 "
               "FROM sync_outbox WHERE record_id = 'o00000'",
               {QString::fromUtf8(payload("o00000", "newest").toJson())});
        QCOMPARE(await(f.engine().processOutbox()), step + 5);
        const auto upserts = f.remote->callsOf("upsert");
        QCOMPARE(upserts.size(), 2);
        // A step is measured in records. The first one covers step + 1 outbox rows, because both
        // rows of o00000 are merged into it.
        QCOMPARE(upserts[0].rows.size(), step);
        QCOMPARE(upserts[0].rows[0].value("id").toString(), QString("o00000"));
        QCOMPARE(upserts[0].rows[0].value("name").toString(), QString("newest"));
        QCOMPARE(upserts[1].rows.size(), 5);
        // The second step starts at record number step, so the extra row neither pushed a record
        // out of the first step nor caused one to be skipped.
        QCOMPARE(upserts[1].rows[0].value("id").toString(), QStringLiteral("o%1").arg(step, 5, 10, QLatin1Char('0')));
        // One more than the records sent, since both rows of o00000 are closed.
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE status = 'sent'").toInt(), step + 6);
    }

    // A backend that cannot be reached says nothing about the rows: no step towards the cap.
    void unansweredPushesDoNotCountTowardsTheCap()
    {
        SyncFixture f;
        f.enqueue("baptisms", "b1", payload("b1"));
        f.remote->onUpsert = [](const QString &, const QList<db::JsonObject> &) -> PostgrestUpsertOutcome {
            // A network error means no answer came back, in contrast to refuse(), which stands for
            // an answer from the backend and does count.
            throw SupabaseException(SupabaseError::network("Connection refused"));
        };
        // Twelve pushes are more than the cap of 10, so the row would be given up by now if these
        // failures counted.
        for (int call = 0; call < 12; ++call)
            await(f.engine().processOutbox());
        QCOMPARE(f.outbox()[0].value("status").toString(), QString("error"));
        QCOMPARE(f.outbox()[0].value("retries").toInt(), 0);
        f.remote->onUpsert = nullptr;
        QCOMPARE(await(f.engine().processOutbox()), 1);
    }

    // A local edit made while its push is on the way is pushed next time, not lost.
    void editDuringPushStaysQueued()
    {
        SyncFixture f;
        f.insertRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}});
        f.enqueue("offerings", "o1", payload("o1", "before"));
        f.remote->holdUpserts = true;
        auto push = f.engine().processOutbox();
        QVERIFY(QTest::qWaitFor([&] { return f.remote->heldCount() == 1; }, 30000));
        // A local edit is played by hand: the row is marked unsynced and its new payload queued
        // while the old one is under way.
        f.exec("UPDATE offerings SET is_synced = 0 WHERE id = 'o1'");
        f.enqueue("offerings", "o1", payload("o1", "after"));
        f.remote->release();
        // The first payload did arrive, so it is counted. Yet neither the outbox row nor is_synced
        // may be marked done, as both now stand for the newer edit. Marking them by record id
        // alone would lose that edit.
        QCOMPARE(await(push), 1);
        QCOMPARE(f.outbox()[0].value("status").toString(), QString("queued"));
        QCOMPARE(f.value("SELECT is_synced FROM offerings WHERE id = 'o1'").toInt(), 0);
        await(f.engine().processOutbox());
        QCOMPARE(f.remote->callsOf("upsert").last().rows[0].value("name").toString(), QString("after"));
        QCOMPARE(f.outbox()[0].value("status").toString(), QString("sent"));
        QCOMPARE(f.value("SELECT is_synced FROM offerings WHERE id = 'o1'").toInt(), 1);
    }

    // A push asked for while one is in flight waits for it: two pushes at once could carry two
    // payloads of one record, and the backend would keep whichever arrived last.
    void pushesDoNotOverlap()
    {
        SyncFixture f;
        f.insertRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}});
        f.enqueue("offerings", "o1", payload("o1", "before"));
        f.remote->holdUpserts = true;
        auto first = f.engine().processOutbox();
        QVERIFY(QTest::qWaitFor([&] { return f.remote->heldCount() == 1; }, 30000));
        f.enqueue("offerings", "o1", payload("o1", "after"));
        auto second = f.engine().processOutbox();
        // Gives an overlapping push time to reach the remote. The call count staying at 1 shows
        // that the second push is waiting.
        QTest::qWait(300);
        QCOMPARE(f.remote->callsOf("upsert").size(), 1);
        f.remote->release();
        QCOMPARE(await(first), 1);
        await(second); // the newer payload goes with it, or with the engine's own push before it
        const auto upserts = f.remote->callsOf("upsert");
        QCOMPARE(upserts.size(), 2);
        QCOMPARE(upserts.last().rows[0].value("name").toString(), QString("after"));
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE status IN ('queued', 'error')").toInt(), 0);
    }

    void refusedRowsStayPendingTheOthersAreSent()
    {
        SyncFixture f;
        for (const QString id : {"b1", "b2", "b3"}) {
            f.insertRow("baptisms", {{"id", id}, {"parish_id", "p1"}, {"baptism_number", id}});
            f.enqueue("baptisms", id, payload(id));
        }
        f.remote->onUpsert = [](const QString &, const QList<db::JsonObject> &) {
            // Names b2 as refused with no error attached. The other ids of the same call are taken
            // as accepted.
            return PostgrestUpsertOutcome{{"b2"}};
        };
        QCOMPARE(await(f.engine().processOutbox()), 2);
        const auto rows = f.query("SELECT record_id, status, retries FROM sync_outbox ORDER BY record_id");
        QCOMPARE(rows[0].value("status").toString(), QString("sent"));
        QCOMPARE(rows[1].value("status").toString(), QString("error"));
        QCOMPARE(rows[1].value("retries").toInt(), 1);
        QCOMPARE(rows[2].value("status").toString(), QString("sent"));
        // The data rows follow the outbox: only accepted records are marked synced, and b2 keeps
        // its unsynced mark.
        QCOMPARE(f.value("SELECT group_concat(id) FROM baptisms WHERE is_synced = 1 ORDER BY id").toString(),
                 QString("b1,b3"));
        QCOMPARE(f.status().state().outboxErrors, 1);
    }

    // Parish rows are kept by the remote parish check; their outbox rows do not wait forever.
    void parishRowsAreDoneWithoutBeingSent()
    {
        SyncFixture f;
        f.enqueue("parishes", "p1", payload("p1"));
        // Nothing reached the remote, so the result is 0 although the outbox row ends as sent.
        QCOMPARE(await(f.engine().processOutbox()), 0);
        QVERIFY(f.remote->callsOf("upsert").isEmpty());
        QCOMPARE(f.outbox()[0].value("status").toString(), QString("sent"));
        QCOMPARE(f.status().state().outboxQueued, 0);
    }

    void unsyncedRowsWithoutOutboxRowAreBackfilled()
    {
        SyncFixture f;
        f.insertRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}});
        f.insertRow("family_card_children", {{"id", "c1"}, {"parish_id", "p1"}});
        // A table the backfill must leave alone; the check further down expects no outbox row for
        // it.
        f.insertRow("family_roles", {{"id", "r1"}, {"parish_id", "p1"}});
        // A row deleted locally is backfilled as well, so that the remote hears of it.
        f.insertRow("baptisms", {{"id", "b1"}, {"parish_id", "p1"}, {"is_deleted", 1}});
        f.insertRow("baptisms", {{"id", "b2"}, {"parish_id", "p1"}, {"baptism_number", "2"}});
        f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, created_at) "
               "VALUES ('s', 'baptisms', 'b2', '{}', 's', 'sent', 0)");
        // b3 waits with its own row already: it goes up once, from that row.
        f.insertRow("baptisms", {{"id", "b3"}, {"parish_id", "p1"}, {"baptism_number", "3"}});
        f.exec("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, created_at) "
               "VALUES ('q', 'baptisms', 'b3', '{\"id\":\"b3\",\"parish_id\":\"p1\"}', 'q', 'queued', 0)");
        // b2 too: its only outbox row was sent before it changed again.
        QCOMPARE(await(f.engine().processOutbox()), 5);
        QCOMPARE(f.linesOf("backfill_done"), QStringList{R"({"sync":"backfill_done","count":4})"});
        const auto child = f.remote->callsOf("upsert");
        bool sawChild = false;
        for (const auto &call : child)
            if (call.table == "family_card_children") {
                sawChild = true;
                const db::JsonObject p = call.rows[0];
                // A backfilled payload is built from the local row and carries a marker. It holds
                // the table's columns without SQLite's rowid, and created_at keeps its integer
                // form.
                QVERIFY(p.value("_backfilled").toBool());
                QVERIFY(p.contains("parish_id") && p.contains("created_at") && !p.contains("rowid"));
                QVERIFY(p.value("created_at").isInteger());
            }
        QVERIFY(sawChild);
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE table_name = 'family_roles'").toInt(), 0);
        // The old sent row of b2 does not remain beside a new one: the record still has a single
        // outbox row.
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE record_id = 'b2'").toInt(), 1);
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE record_id = 'b3'").toInt(), 1);
    }

    void localDeletionsGoUpAndLeave()
    {
        SyncFixture f;
        f.configureParish();
        f.insertRow("baptisms", {{"id", "b1"}, {"parish_id", "p1"}, {"is_deleted", 1}, {"baptism_number", "1"}});
        f.insertRow("baptisms", {{"id", "b2"}, {"parish_id", "p1"}, {"is_deleted", 1}, {"baptism_number", "2"}});
        // Already marked as synced, so its deletion is tried because of is_deleted and not because
        // the row counts as changed.
        f.insertRow("priests", {{"id", "k1"}, {"parish_id", "p1"}, {"is_deleted", 1}, {"is_synced", 1}});
        f.remote->onDelete = [](const QString &table, const QStringList &) {
            if (table == "priests")
                throw SupabaseException(SupabaseError{SupabaseErrorKind::Postgrest, 403, "42501", "refused", {}, {}});
        };
        const SyncResult r = await(f.engine().synchronizeAll());
        // A refused deletion is logged for its table and does not fail the run.
        QVERIFY(r.success);
        QCOMPARE(f.linesOf("push_delete"), QStringList{R"({"sync":"push_delete","table":"baptisms","count":2})"});
        // Local rows are removed only once the remote took the deletion. The refused priest stays,
        // so its deletion is not forgotten.
        QCOMPARE(f.value("SELECT count(*) FROM baptisms").toInt(), 0);
        QCOMPARE(f.value("SELECT count(*) FROM priests").toInt(), 1);
        QCOMPARE(f.linesOf("push_delete_error").size(), 1);
        // The line is logged once for each syncable table, including priests, whose deletion was
        // refused.
        QCOMPARE(f.linesOf("push_table_done").size(), ImprovedSyncService::syncableTables().size());
        QVERIFY(r.pushed >= 2);
    }

    void missingRemoteParishIsCreated()
    {
        SyncFixture f;
        f.configureParish("p1");
        // The remote has a parish, but not this one, so the check has to look for the id and not
        // just for any row.
        f.remote->put("parishes", QJsonObject{{"id", "other"}, {"name", "Inna"}});
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // Filters by table, since a run may upsert other tables too.
        const auto parishUpserts = [&] {
            QList<FakeRemote::Call> out;
            for (const auto &c : f.remote->callsOf("upsert"))
                if (c.table == "parishes")
                    out << c;
            return out;
        }();
        QCOMPARE(parishUpserts.size(), 1);
        const db::JsonObject row = parishUpserts[0].rows[0];
        // Only these four columns are sent, and the comparison also fixes their order. Other local
        // columns must not leak into the remote row.
        QCOMPARE(row.keys(), QStringList({"id", "name", "created_at", "updated_at"}));
        QCOMPARE(row.value("name").toString(), QString("Parafia"));
        QVERIFY(row.value("created_at").toString().endsWith('Z'));
        QCOMPARE(f.linesOf("ensure_parish_created"), QStringList{R"({"sync":"ensure_parish_created","id":"p1"})"});
        // Present now: no second upsert.
        await(f.engine().synchronizeAll());
        // The recorded calls were not cleared, so this counts both runs together: 1 means the
        // second run added none.
        int again = 0;
        for (const auto &c : f.remote->callsOf("upsert"))
            again += c.table == "parishes";
        QCOMPARE(again, 1);
    }
};

// Each class needs its own registration line. The moc output is included below because Q_OBJECT
// classes declared in a .cpp file need their generated code in the same translation unit.
SORVIA_TEST(SyncRunTest)
SORVIA_TEST(OutboxPushTest)
#include "test_sync_run_and_push.moc"
