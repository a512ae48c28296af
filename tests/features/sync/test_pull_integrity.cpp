#include "support/registry.h"
#include "sync_test_fixture.h"

#include <QTest>

namespace {

QJsonObject baptism(const QString &id, const QString &number, const QString &lastName = QStringLiteral("Nowak"))
{
    return remoteRow("baptisms", {{"id", id},
                                  {"parish_id", "p1"},
                                  {"baptism_number", number},
                                  {"baptized_first_name", "Jan"},
                                  {"baptized_last_name", lastName},
                                  {"baptism_date", "2024-04-01T00:00:00.000Z"}});
}

QJsonObject offering(const QString &id, const QString &description = QStringLiteral("taca"))
{
    return remoteRow("offerings", {{"id", id}, {"parish_id", "p1"}, {"amount", 10}, {"description", description}});
}

QString farFuture() { return QStringLiteral("2199-01-01T00:00:00.000Z"); }

} // namespace

// Rows that come from the backend are checked and written one by one: a row that cannot be
// written is reported and never stops the rows after it, and the watermark never hides a row.
class PullIntegrityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Hostile rows: each is refused alone, named in the status and the result; the honest rows
    // of the page are written, and later honest changes still arrive.
    void hostileRowsAreRefusedAlone_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("localDescription"); // an own local record the row must not touch
        QTest::newRow("another parish reusing a local id")
            << remoteRow("offerings", {{"id", "own"}, {"parish_id", "p2"}, {"amount", 1}, {"description", "obca"}})
            << "nasza";
        QTest::newRow("parish id that is no id")
            << remoteRow("offerings", {{"id", "own"}, {"parish_id", QJsonObject{{"x", 1}}}, {"description", "obca"}})
            << "nasza";
        QTest::newRow("text in a number column")
            << remoteRow("offerings", {{"id", "own"}, {"parish_id", "p1"}, {"amount", "dziesięć"}, {"description", "zła"}})
            << "nasza";
        QTest::newRow("object as an id")
            << remoteRow("offerings", {{"id", QJsonObject{{"id", "own"}}}, {"parish_id", "p1"}, {"amount", 1}}) << "nasza";
        QTest::newRow("flag that is no boolean")
            << remoteRow("offerings", {{"id", "own"}, {"parish_id", "p1"}, {"is_deleted", "yes"}, {"description", "zła"}})
            << "nasza";
        QTest::newRow("unreadable date")
            << remoteRow("offerings", {{"id", "own"}, {"parish_id", "p1"}, {"offering_date", "31.02.2024"},
                                       {"description", "zła"}})
            << "nasza";
    }
    void hostileRowsAreRefusedAlone()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, localDescription);
        SyncFixture f;
        f.configureParish();
        f.remote->ignoresParishFilter = true;
        f.insertRow("offerings", {{"id", "own"}, {"parish_id", "p1"}, {"description", localDescription}, {"is_synced", 1}});
        f.remote->put("offerings", offering("o1"));
        f.remote->put("offerings", row);
        f.remote->put("offerings", offering("o2"));

        const SyncResult result = await(f.engine().synchronizeAll());
        QVERIFY(!result.success);
        QVERIFY(result.message->contains("offerings (1)"));
        QCOMPARE(result.refusedByTable, (QList<QPair<QString, int>>{{"offerings", 1}}));
        const auto refusals = f.status().state().pullRefusals;
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].table, QString("offerings"));
        QVERIFY(!refusals[0].kept);
        QVERIFY(!f.linesOf("pull_row_refused").isEmpty());
        // The honest rows around it were written; the local record kept its parish and value.
        QCOMPARE(f.value("SELECT group_concat(id) FROM (SELECT id FROM offerings ORDER BY id)").toString(),
                 QString("o1,o2,own"));
        QCOMPARE(f.value("SELECT parish_id || '/' || description FROM offerings WHERE id = 'own'").toString(),
                 QString("p1/") + localDescription);
        QCOMPARE(f.value("SELECT count(*) FROM offerings WHERE parish_id <> 'p1'").toInt(), 0);

        // A later honest change arrives, and the refusal is gone from the status.
        f.remote->put("offerings", offering("o1", "poprawiona"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.value("SELECT description FROM offerings WHERE id = 'o1'").toString(), QString("poprawiona"));
        QVERIFY(f.status().state().pullRefusals.isEmpty());
    }

    // One wrong clock on the backend side: the row is written, but the watermark stays at now,
    // so rows changed later (with honest times before that date) still come.
    void futureDatedRowDoesNotHideLaterChanges()
    {
        SyncFixture f;
        f.configureParish();
        QJsonObject future = offering("o-future");
        future.insert("updated_at", farFuture());
        f.remote->put("offerings", offering("o1"));
        f.remote->put("offerings", future);
        QVERIFY(await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.value("SELECT count(*) FROM offerings").toInt(), 2);
        const qint64 saved = f.value("SELECT last_sync FROM sync_timestamps WHERE table_name = 'offerings'").toLongLong();
        QVERIFY(saved <= QDateTime::currentSecsSinceEpoch() + ImprovedSyncService::clockSkewSeconds);

        QJsonObject later = offering("o2");
        later.insert("updated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        f.remote->put("offerings", later);
        QVERIFY(await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.value("SELECT count(*) FROM offerings WHERE id = 'o2'").toInt(), 1);
    }

    // A pulled act whose number a local act not yet pushed holds: every other row is written,
    // the conflict names the register and the number with a hint; once the local act is
    // renumbered, the next run brings the pulled act.
    void actNumberClashWaitsForRenumbering()
    {
        SyncFixture f;
        f.configureParish();
        f.insertRow("baptisms", {{"id", "local"}, {"parish_id", "p1"}, {"baptism_number", "7/2024"},
                                 {"baptized_last_name", "Lokalny"}, {"is_synced", 0}});
        f.enqueue("baptisms", "local", db::JsonObject{{"id", "local"}, {"baptism_number", "7/2024"}});
        // The backend refuses the local act too: the number is taken there.
        f.remote->onUpsert = [](const QString &table, const QList<db::JsonObject> &rows) {
            PostgrestUpsertOutcome outcome;
            for (const auto &row : rows)
                if (table == "baptisms" && row.value("baptism_number").toString() == "7/2024")
                    outcome.failedIds << row.value("id").toString();
            return outcome;
        };
        f.remote->put("baptisms", baptism("b1", "6/2024"));
        f.remote->put("baptisms", baptism("remote", "7/2024", "Zdalny"));
        f.remote->put("baptisms", baptism("b3", "8/2024"));

        const SyncResult first = await(f.engine().synchronizeAll());
        QVERIFY(!first.success);
        QCOMPARE(first.refusedByTable, (QList<QPair<QString, int>>{{"baptisms", 1}}));
        QCOMPARE(f.value("SELECT group_concat(id) FROM (SELECT id FROM baptisms ORDER BY id)").toString(),
                 QString("b1,b3,local"));
        const auto conflicts = f.status().state().pullRefusals;
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts[0].table, QString("baptisms"));
        QCOMPARE(conflicts[0].actNumber, std::optional<QString>("7/2024"));
        QVERIFY(conflicts[0].kept);
        QVERIFY(conflicts[0].reason.contains("7/2024"));
        QVERIFY(conflicts[0].reason.contains("Zmień numer"));
        // The register and both persons are named, in the status and in the run's message.
        QVERIFY2(conflicts[0].reason.contains("Księga chrztów") && conflicts[0].reason.contains("Lokalny")
                     && conflicts[0].reason.contains("Jan Zdalny"),
                 qPrintable(conflicts[0].reason));
        QVERIFY2(first.message && first.message->contains("Jan Zdalny"), qPrintable(first.message.value_or("")));
        // The watermark moved on past it; the row is kept for later pulls.
        QCOMPARE(f.value("SELECT cursor_id FROM sync_timestamps WHERE table_name = 'baptisms'").toString(), QString("b3"));
        QCOMPARE(f.value("SELECT count(*) FROM sync_pull_conflicts").toInt(), 1);

        // Still in conflict on the next run.
        QVERIFY(!await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.status().state().pullRefusals.size(), 1);

        // Renumbered here: the local act goes up and the kept one comes down.
        f.exec("UPDATE baptisms SET baptism_number = '9/2024' WHERE id = 'local'");
        f.enqueue("baptisms", "local", db::JsonObject{{"id", "local"}, {"baptism_number", "9/2024"}});
        const SyncResult after = await(f.engine().synchronizeAll());
        QVERIFY2(after.success, qPrintable(after.message.value_or(QString())));
        QCOMPARE(f.value("SELECT baptized_last_name FROM baptisms WHERE id = 'remote'").toString(), QString("Zdalny"));
        QCOMPARE(f.value("SELECT count(*) FROM sync_pull_conflicts").toInt(), 0);
        QVERIFY(f.status().state().pullRefusals.isEmpty());
    }

    void aPulledDeleteTakesAPendingEdit_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("stays");  // the record and its pending row stay here
        QTest::addColumn<bool>("notice"); // the edit is held aside
        QTest::newRow("edit") << OutboxWriter::upsertOperation << false << true;
        QTest::newRow("restore") << OutboxWriter::restoreOperation << true << false;
        QTest::newRow("local delete") << OutboxWriter::deleteOperation << false << false;
    }
    // A pending change that did not get through meets the record's delete in a pull: an edit
    // gives way to it (the record and its outbox row go, the edit is held aside and the run is
    // clean), a restore of the office does not.
    void aPulledDeleteTakesAPendingEdit()
    {
        QFETCH(QString, operation);
        QFETCH(bool, stays);
        QFETCH(bool, notice);
        SyncFixture f;
        f.configureParish();
        const bool deletedHere = operation == OutboxWriter::deleteOperation;
        f.insertRow("baptisms", {{"id", "b1"}, {"parish_id", "p1"}, {"baptism_number", "1/2024"},
                                 {"baptized_last_name", "Lokalny"}, {"is_synced", 0}, {"is_deleted", deletedHere ? 1 : 0}});
        f.database->run([&](db::Connection &c) {
            OutboxWriter::enqueueOutbox(c, db::JsonObject{{"id", "b1"}, {"baptism_number", "1/2024"}, {"baptized_last_name", "Lokalny"}},
                                        "b1", "baptisms", operation);
        });
        f.remote->onUpsert = [](const QString &, const QList<db::JsonObject> &) -> PostgrestUpsertOutcome {
            throw std::runtime_error("no answer");
        };
        QJsonObject deleted = baptism("b1", "1/2024");
        deleted.insert("is_deleted", true);
        f.remote->put("baptisms", deleted);

        const SyncResult run = await(f.engine().synchronizeAll());
        QCOMPARE(f.value("SELECT count(*) FROM baptisms WHERE id = 'b1'").toInt(), stays ? 1 : 0);
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox WHERE record_id = 'b1' AND status IN ('queued', 'error')").toInt(),
                 stays ? 1 : 0);
        const auto held = f.status().state().pullRefusals;
        QCOMPARE(held.size(), notice ? 1 : 0);
        QCOMPARE(f.value("SELECT count(*) FROM sync_pull_conflicts").toInt(), notice ? 1 : 0);
        if (notice) {
            QVERIFY(held[0].deletedElsewhere);
            QVERIFY2(held[0].reason.contains("Księga chrztów, akt nr 1/2024"), qPrintable(held[0].reason));
            QVERIFY(run.refusedByTable.isEmpty());
        }
    }

    // Each commit carries the watermark of its last page: a pull cut off after a
    // commit goes on from there, and rows pulled again unchanged write nothing.
    void interruptedPullResumesAfterItsLastCommit()
    {
        SyncFixture f;
        f.configureParish();
        const int batch = ImprovedSyncService::pullBatchRows;
        const int total = batch + 600;
        auto id = [](int i) { return QStringLiteral("o%1").arg(i, 5, 10, QChar('0')); };
        for (int i = 0; i < total; ++i)
            f.remote->put("offerings", offering(id(i)));
        // The second commit fails, as a pull killed there would leave it.
        f.database->run([&](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TEMP TRIGGER cut_off BEFORE INSERT ON sync_timestamps "
                                     "WHEN NEW.cursor_id = '%1' BEGIN SELECT RAISE(ABORT, 'cut off'); END")
                          .arg(id(batch + 499)));
        });
        (void)await(f.engine().synchronizeTables(QStringList{"offerings"}));
        // The commits before the cut-off one stay, whole pages of them, with their place.
        const int kept = f.value("SELECT count(*) FROM offerings").toInt();
        QVERIFY2(kept > 0 && kept < batch + 500 && kept % 500 == 0, qPrintable(QString::number(kept)));
        QCOMPARE(f.value("SELECT cursor_id FROM sync_timestamps WHERE table_name = 'offerings'").toString(),
                 id(kept - 1));
        f.database->run([](db::Connection &c) { c.execute(QStringLiteral("DROP TRIGGER cut_off")); });
        f.remote->calls.clear();
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"offerings"})).success);
        QCOMPARE(f.value("SELECT count(*) FROM offerings").toInt(), total);
        QCOMPARE(f.remote->callsOf("select").last().options.after,
                 (PostgrestKeyCursor{f.remote->tables["offerings"][kept - 1].value("updated_at").toString(), id(kept - 1)}));
    }

    // A soft delete the backend refuses even row by row leaves the row there and here, queued
    // for the next run; the ones that went through are gone here.
    void refusedSoftDeleteStaysQueued()
    {
        SyncFixture f;
        f.configureParish();
        for (const char *id : {"b1", "b2"})
            f.insertRow("baptisms", {{"id", id}, {"parish_id", "p1"}, {"baptism_number", id}, {"is_deleted", 1},
                                     {"is_synced", 1}});
        f.remote->onDelete = [](const QString &table, const QStringList &) {
            if (table == "baptisms")
                throw PostgrestDeleteIncomplete({"b2"}, SupabaseError{SupabaseErrorKind::Postgrest, 403, "42501",
                                                                      "permission denied", {}, {}});
        };
        (void)await(f.engine().synchronizeTables(QStringList{"baptisms"}));
        QCOMPARE(f.value("SELECT group_concat(id) FROM baptisms").toString(), QString("b2"));
        const auto outbox = f.query("SELECT record_id, status, payload_json FROM sync_outbox WHERE table_name = 'baptisms'");
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(outbox[0].value("record_id").toString(), QString("b2"));
        QVERIFY(outbox[0].value("payload_json").toString().contains("\"_op\":\"delete\""));
    }
};

SORVIA_TEST(PullIntegrityTest)
#include "test_pull_integrity.moc"
