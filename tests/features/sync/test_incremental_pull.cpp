/*
 * Tests how the sync engine pulls backend rows into the local database. Each test builds its own
 * SyncFixture, puts rows into the fake remote, runs synchronizeAll or synchronizeTables to the end
 * with await, and then compares local tables, logged JSON lines or recorded select calls. Apart
 * from the two tests that start without a local parish, configureParish comes before the first
 * run, since the engine asks only for the parish tables until it knows its parish. The hooks
 * onSelect and onPage throw errors or change data in the middle of a pull. Watermarks in
 * sync_timestamps carry over between the runs of one test, so a second run continues where the
 * first stopped.
 */
#include "core/sync/supabase_exception.h"
#include "support/registry.h"
#include "sync_test_fixture.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Putting the same id again with another last name plays a change made on the backend.
QJsonObject baptism(const QString &id, const QString &number, const QString &lastName = QStringLiteral("Nowak"))
{
    return remoteRow("baptisms", {{"id", id},
                                  {"parish_id", "p1"},
                                  {"baptism_number", number},
                                  {"baptized_first_name", "Jan"},
                                  {"baptized_last_name", lastName},
                                  {"baptism_date", "2024-04-01T00:00:00.000Z"}});
}

// is_synced is sent as false, so a 1 found in the local table cannot have been copied from the
// row.
QJsonObject offering(const QString &id, const QJsonValue &deleted = false)
{
    return remoteRow("offerings", {{"id", id}, {"parish_id", "p1"}, {"amount", 10}, {"is_deleted", deleted},
                                   {"is_synced", false}});
}

} // namespace

class IncrementalPullTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRunFindsItsParishFirst()
    {
        SyncFixture f;
        f.remote->put("parish_configurations", QJsonObject{{"id", "p1"}, {"name", "Parafia św. Anny"}, {"address_city", "Kraków"}});
        f.remote->put("baptisms", baptism("b1", "1/2024"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        const auto selects = f.remote->callsOf("select");
        // The parish has to be found before the other tables are asked, because their selects are
        // filtered by its id.
        QCOMPARE(selects[0].table, QString("parishes"));
        QCOMPARE(selects[1].table, QString("parish_configurations"));
        // The first two calls are checked above. Later calls for the parish tables are left out
        // here, as the filter is demanded only of the others.
        for (const auto &c : selects.mid(2))
            if (c.table != "parishes" && c.table != "parish_configurations")
                QCOMPARE(c.options.parishId, std::optional<QString>("p1"));
        QCOMPARE(f.value("SELECT baptized_last_name FROM baptisms WHERE id = 'b1'").toString(), QString("Nowak"));
        // The parish mirror follows the configuration.
        QCOMPARE(f.value("SELECT city FROM parishes WHERE id = 'p1'").toString(), QString("Kraków"));
        QVERIFY(!f.linesOf("mirror_parishes").isEmpty());
    }

    void noParishMeansNothingElseIsAsked()
    {
        SyncFixture f;
        QVERIFY(await(f.engine().synchronizeAll()).success);
        for (const auto &c : f.remote->callsOf("select"))
            QVERIFY(c.table == "parishes" || c.table == "parish_configurations");
        // The done line is logged once for each syncable table, even for those that were never
        // requested because no parish is known.
        QCOMPARE(f.linesOf("pull_table_done").size(), ImprovedSyncService::syncableTables().size());
    }

    void pulledRowsAreStoredAsSynced()
    {
        SyncFixture f;
        f.configureParish();
        f.remote->put("offerings", offering("o1"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // The backend's own is_synced, false in this row, is overridden: what came from the
        // backend counts as synced.
        QCOMPARE(f.value("SELECT is_synced FROM offerings WHERE id = 'o1'").toInt(), 1);
        // So nothing goes back up.
        f.remote->calls.clear();
        QCOMPARE(await(f.engine().processOutbox()), 0);
        QVERIFY(f.remote->callsOf("upsert").isEmpty());
    }

    void watermarkKeepsWholeSeconds()
    {
        SyncFixture f;
        f.configureParish();
        // o2 and o3 fall into the same second, 10:00:05, and differ only in milliseconds, so a
        // whole-second watermark alone cannot tell them apart. o1 lies more than five seconds
        // earlier.
        for (const auto &[id, at] : {std::pair{"o1", "2024-05-01T10:00:00.250Z"}, std::pair{"o2", "2024-05-01T10:00:05.500Z"},
                                    std::pair{"o3", "2024-05-01T10:00:05.900Z"}}) {
            QJsonObject row = offering(id);
            row.insert("updated_at", at);
            f.remote->put("offerings", row);
        }
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"offerings"})).success);
        // 10:00:05.900 is cut down to 10:00:05, not rounded up to 10:00:06. Rounding up would put
        // the watermark past rows that may still arrive within that second. The log line keeps the
        // exact time.
        QCOMPARE(f.value("SELECT last_sync FROM sync_timestamps WHERE table_name = 'offerings'").toLongLong(),
                 QDateTime(QDate(2024, 5, 1), QTime(10, 0, 5), Qt::UTC).toSecsSinceEpoch());
        QVERIFY(f.linesOf("last_sync_saved").contains(
            R"({"sync":"last_sync_saved","table":"offerings","ts":"2024-05-01T10:00:05.900Z"})"));
        // The next pull goes on from the exact place of the last row, not from the second.
        f.remote->calls.clear();
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"offerings"})).success);
        QList<FakeRemote::Call> selects;
        for (const auto &c : f.remote->callsOf("select"))
            if (c.table == "offerings")
                selects << c;
        QCOMPARE(selects.size(), 1);
        // The time filter carries the whole second, while the cursor carries the exact time and
        // the id of o3. Together they keep o2 and o3 from being fetched twice.
        QCOMPARE(selects[0].options.updatedAfter->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 0, 5), Qt::UTC));
        QCOMPARE(selects[0].options.after, (PostgrestKeyCursor{"2024-05-01T10:00:05.900Z", "o3"}));
        // This is still the line of the first run: a pull that brings no rows logs none.
        QCOMPARE(f.linesOf("pull").size(), 1);
        // A watermark written without the place (an older program) still pulls its second again.
        f.exec("UPDATE sync_timestamps SET cursor_at = NULL, cursor_id = NULL");
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"offerings"})).success);
        // Without the cursor the pull starts at 10:00:05 and meets o2 and o3 again, hence 2; o1
        // lies before that second.
        QCOMPARE(f.linesOf("pull").last(), QString(R"({"sync":"pull","table":"offerings","count":2})"));
    }

    void missingTableIsSilentOtherErrorsAreLogged()
    {
        SyncFixture f;
        f.configureParish();
        f.remote->put("offerings", offering("o1"));
        // Two PostgreSQL codes are told apart: 42P01, an undefined table, passes without a log
        // line, while 42501, a missing privilege, is logged as a pull error.
        f.remote->onSelect = [](const QString &table, const PostgrestSelectOptions &) {
            if (table == "family_roles")
                throw SupabaseException(SupabaseError{SupabaseErrorKind::Postgrest, 404, "42P01",
                                                      "relation \"public.family_roles\" does not exist", {}, {}});
            if (table == "offerings")
                throw SupabaseException(SupabaseError{SupabaseErrorKind::Postgrest, 403, "42501",
                                                      "permission denied for table offerings", {}, {}});
        };
        const SyncResult r = await(f.engine().synchronizeAll());
        // A refused table does not fail the run as a whole, unlike the broken page in
        // brokenPageFailsItsTable.
        QVERIFY(r.success);
        const QStringList errors = f.linesOf("pull_error");
        // Comparing the whole list also proves that family_roles left no line.
        QCOMPARE(errors, QStringList{R"({"sync":"pull_error","table":"offerings","message":"permission denied for )"
                                     R"(table offerings","code":"42501"})"});
        // No watermark is stored for the refused table, so a later run starts it from the
        // beginning instead of skipping o1.
        QVERIFY(!f.value("SELECT last_sync FROM sync_timestamps WHERE table_name = 'offerings'").isValid());
        QCOMPARE(f.value("SELECT count(*) FROM offerings").toInt(), 0);
    }

    // A page that is not a list of rows fails its table's pull: named in the result and the status,
    // its watermark where the last good page left it, and the next run asks again.
    void brokenPageFailsItsTable()
    {
        SyncFixture f;
        f.configureParish();
        f.remote->put("offerings", offering("o1"));
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"offerings"})).success);
        // Taken after a good pull, so that the broken run can be shown to leave it as it was.
        const QVariant watermark = f.value("SELECT last_sync FROM sync_timestamps WHERE table_name = 'offerings'");
        f.remote->put("offerings", offering("o2"));
        f.remote->onSelect = [](const QString &table, const PostgrestSelectOptions &) {
            if (table == "offerings")
                throw SupabaseException(SupabaseError{SupabaseErrorKind::Postgrest, 200, SupabasePostgrestApi::brokenPageCode,
                                                      "Nieprawidłowa odpowiedź serwera dla tabeli offerings", {}, {}});
        };
        const SyncResult broken = await(f.engine().synchronizeTables(QStringList{"offerings"}));
        // The HTTP status in the error is 200, so it is the broken page code that makes this a
        // failed run; the permission error in the test above leaves success true.
        QVERIFY(!broken.success);
        QVERIFY2(broken.message && broken.message->contains("offerings"), qPrintable(broken.message.value_or("")));
        QCOMPARE(SyncStatus::valueOf(f.status().state().errorsByTable, "offerings"), 1);
        // Had the watermark moved, the next run would start behind o2 and never store it.
        QCOMPARE(f.value("SELECT last_sync FROM sync_timestamps WHERE table_name = 'offerings'"), watermark);
        QCOMPARE(f.value("SELECT count(*) FROM offerings").toInt(), 1);

        // With the hook gone, the same call asks again from the unmoved watermark and o2 arrives
        // beside o1.
        f.remote->onSelect = nullptr;
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"offerings"})).success);
        QCOMPARE(f.value("SELECT count(*) FROM offerings").toInt(), 2);
    }

    void pendingLocalChangeWins()
    {
        SyncFixture f;
        f.configureParish();
        f.insertRow("baptisms", {{"id", "b1"}, {"parish_id", "p1"}, {"baptism_number", "1/2024"},
                                 {"baptized_last_name", "Local"}});
        f.enqueue("baptisms", "b1", db::JsonObject{{"id", "b1"}});
        // An outbox entry in the error state after ten retries still counts as an unsent local
        // change and keeps protecting its row.
        f.exec("UPDATE sync_outbox SET status = 'error', retries = 10");
        f.remote->put("baptisms", baptism("b1", "1/2024", "Remote"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // The row is counted although it is not written: the count tells what arrived, not what
        // was stored.
        QVERIFY(f.linesOf("pull").contains(R"({"sync":"pull","table":"baptisms","count":1})"));
        QCOMPARE(f.value("SELECT baptized_last_name FROM baptisms WHERE id = 'b1'").toString(), QString("Local"));
        // The local record did not change, so no audit row may claim that it did.
        QCOMPARE(f.value("SELECT count(*) FROM audit_logs").toInt(), 0);
    }

    // The deletion mark may arrive as a boolean, a text or a number, and all three forms have to
    // remove the row.
    void remoteDeletionRemovesTheLocalRow_data()
    {
        QTest::addColumn<QJsonValue>("mark");
        QTest::newRow("true") << QJsonValue(true);
        QTest::newRow("text") << QJsonValue("true");
        QTest::newRow("one") << QJsonValue(1);
    }
    void remoteDeletionRemovesTheLocalRow()
    {
        QFETCH(QJsonValue, mark);
        SyncFixture f;
        f.configureParish();
        // The row is marked as synced and has no outbox entry, so no pending change holds off the
        // deletion as in pendingLocalChangeWins.
        f.insertRow("first_communions", {{"id", "fc1"}, {"parish_id", "p1"}, {"is_synced", 1}});
        QJsonObject row{{"id", "fc1"}, {"parish_id", "p1"}, {"is_deleted", mark}};
        f.remote->put("first_communions", row);
        QVERIFY(await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.value("SELECT count(*) FROM first_communions").toInt(), 0);
    }

    // Deletions of another computer reach this one once the table has been pulled before.
    void laterPullAsksForDeletedRows()
    {
        SyncFixture f;
        f.configureParish();
        f.remote->put("offerings", offering("o1"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.value("SELECT count(*) FROM offerings").toInt(), 1);
        f.remote->put("offerings", offering("o1", true));
        f.remote->calls.clear();
        // This run continues from the first one's watermark. If it asked only for live rows, the
        // deleted o1 would not be returned and would stay in the local table.
        QVERIFY(await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.value("SELECT count(*) FROM offerings").toInt(), 0);
    }

    // A record made here before this computer's first pull, deleted elsewhere meanwhile.
    void firstPullIntoAFilledTableSeesDeletions()
    {
        SyncFixture f;
        f.configureParish();
        // The table holds a row before any pull has run, so the first pull cannot treat everything
        // it receives as new.
        f.insertRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}, {"is_synced", 1}});
        f.remote->put("offerings", offering("o1", true));
        f.remote->put("offerings", offering("o2"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // One text shows both results: o1 was removed and o2 was stored.
        QCOMPARE(f.value("SELECT group_concat(id) FROM offerings").toString(), QString("o2"));
        // An empty table's first pull asks for them too: a deletion made elsewhere while its
        // pages are read lies behind the watermark afterwards.
        for (const auto &c : f.remote->callsOf("select"))
            if (c.table == "baptisms")
                QVERIFY(c.options.includeDeleted);
    }

    void valuesMapOntoLocalColumns()
    {
        SyncFixture f;
        f.configureParish();
        f.insertRow("marriages", {{"id", "m1"}, {"parish_id", "p1"}, {"husband_first_name", "Adam"},
                                  {"certificate_number", "5"}, {"is_synced", 1}});
        // A column the backend has as null is never cleared locally; a known record takes what came.
        f.remote->put("marriages", QJsonObject{{"id", "m1"}, {"parish_id", "p1"}, {"husband_first_name", QJsonValue()},
                                               {"wife_first_name", "Ewa"}, {"is_deleted", 0}});
        // The text "FALSE" has to be read as not deleted whatever its case; taking any non-empty
        // text as true would drop this row.
        f.remote->put("offerings", remoteRow("offerings", {{"id", "o2"}, {"parish_id", "p1"}, {"amount", 3},
                                                           {"is_deleted", "FALSE"}}));
        f.remote->put("parishes", QJsonObject{{"id", "p1"}, {"name", "P"}});
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // The rule works per column, not per row: the null leaves Adam in place while the wife's
        // name from the same row is written.
        QCOMPARE(f.value("SELECT husband_first_name FROM marriages WHERE id = 'm1'").toString(), QString("Adam"));
        QCOMPARE(f.value("SELECT wife_first_name FROM marriages WHERE id = 'm1'").toString(), QString("Ewa"));
        QCOMPARE(f.value("SELECT is_deleted FROM offerings WHERE id = 'o2'").toInt(), 0);
        QCOMPARE(f.value("SELECT amount FROM offerings WHERE id = 'o2'").toDouble(), 3.0);
        const auto parish = f.query("SELECT city, postal_code, parish_id FROM parishes WHERE id = 'p1'").value(0);
        QCOMPARE(parish.value("city").toString(), QString(""));
        // The backend row names no parish_id; in this table the column holds the row's own id.
        QCOMPARE(parish.value("parish_id").toString(), QString("p1"));
    }

    // Texts are stored exactly as the backend sent them, whatever else the row holds around them.
    void pulledTextsKeepTheirForm_data()
    {
        QTest::addColumn<QJsonValue>("description");
        QTest::addColumn<QString>("stored");
        // Quotes, the line break and the emoji may be escaped on the way as JSON, but the column
        // must hold the plain characters.
        QTest::newRow("Polish letters and emoji") << QJsonValue("Łódź – ślub 🎉 \"cytat\"\n") << "Łódź – ślub 🎉 \"cytat\"\n";
        // Empty text is a value of its own and must not turn into null.
        QTest::newRow("empty text") << QJsonValue("") << "";
        // Values of other JSON types are stored in a text column as their JSON text; the object is
        // written compactly, without spaces.
        QTest::newRow("number in a text column") << QJsonValue(12.5) << "12.5";
        QTest::newRow("flag in a text column") << QJsonValue(true) << "true";
        QTest::newRow("object in a text column") << QJsonValue(QJsonObject{{"a", 1}}) << "{\"a\":1}";
        // The letter takes two bytes in UTF-8, so 3000 characters make 6000 bytes. A length
        // counted in characters would cut the text or disturb the values stored after it.
        const QString longText = QString(3000, QChar(u'ż'));
        QTest::newRow("long text before other texts") << QJsonValue(longText) << longText;
    }
    void pulledTextsKeepTheirForm()
    {
        QFETCH(QJsonValue, description);
        QFETCH(QString, stored);
        SyncFixture f;
        f.configureParish();
        // The donor, the reference and the amount have fixed values, so a description that spills
        // into its neighbours shows up in the checks below.
        f.remote->put("offerings", remoteRow("offerings", {{"id", "o1"}, {"parish_id", "p1"}, {"amount", 3},
                                                           {"description", description}, {"donor_name", "Zofia Wąs"},
                                                           {"payment_reference", "ref/1"}}));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        const auto row = f.query("SELECT description, donor_name, payment_reference, amount FROM offerings").value(0);
        QCOMPARE(row.value("description").toString(), stored);
        // toString() gives an empty string for null as well, so only this check tells a stored
        // empty text from a missing one.
        QVERIFY(!row.value("description").isNull());
        QCOMPARE(row.value("donor_name").toString(), QString("Zofia Wąs"));
        QCOMPARE(row.value("payment_reference").toString(), QString("ref/1"));
        QCOMPARE(row.value("amount").toDouble(), 3.0);
    }

    // Rows of one page need not share their keys: each value lands in its own column.
    void rowsOfAPageWithOtherKeys()
    {
        SyncFixture f;
        f.configureParish();
        // Leaves given_by out, so each row below decides whether it has that key.
        auto marriage = [](const char *id, const char *husband, const char *wife, const char *number) {
            return remoteRow("marriages", {{"id", id}, {"parish_id", "p1"}, {"husband_first_name", husband},
                                           {"wife_first_name", wife}, {"certificate_number", number}});
        };
        QJsonObject full = marriage("m1", "Adam", "Ewa", "1");
        // QJsonObject keeps its keys sorted, so given_by stands before husband_first_name and
        // shifts the keys after it. Binding m2 by the positions found in m1 would put its values
        // into the wrong columns.
        full.insert("given_by", "ks. A");
        const QJsonObject fewer = marriage("m2", "Jan", "Maria", "2"); // no given_by: the later keys move up
        QJsonObject more = marriage("m3", "Piotr", "Anna", "3");
        more.insert("given_by", "ks. C");
        more.insert("aaa_remote_only", "nie stąd"); // a key the table lacks, first of all
        for (const QJsonObject &row : {full, fewer, more})
            f.remote->put("marriages", row);
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"marriages"})).success);
        const auto rows = f.query("SELECT id, given_by, husband_first_name, wife_first_name, certificate_number "
                                  "FROM marriages ORDER BY id");
        QCOMPARE(rows.size(), 3);
        const QList<QStringList> expected{
            {"m1", "ks. A", "Adam", "Ewa", "1"}, {"m2", "", "Jan", "Maria", "2"}, {"m3", "ks. C", "Piotr", "Anna", "3"}};
        // A null given_by reads as empty text in this comparison, so the check after the loop
        // makes sure that m2 really has null there.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QStringList got;
            for (const char *column : {"id", "given_by", "husband_first_name", "wife_first_name", "certificate_number"})
                got << rows[i].value(column).toString();
            QCOMPARE(got, expected[i]);
        }
        QVERIFY(rows[1].value("given_by").isNull());
    }

    void registerChangesLeaveAuditRows()
    {
        SyncFixture f;
        f.configureParish();
        // The quote in the name tests the escaping of the audit JSON: unescaped, new_values would
        // not parse and the object read below would be empty.
        f.remote->put("baptisms", baptism("b1", "1/2024", "O\"Brien"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        auto audits = f.query("SELECT action, new_values, old_values, user_id FROM audit_logs");
        QCOMPARE(audits.size(), 1);
        QCOMPARE(audits[0].value("action").toString(), QString("sync_insert"));
        QVERIFY(audits[0].value("old_values").isNull());
        QCOMPARE(audits[0].value("user_id").toString(), QString("sync"));
        const QJsonObject values = QJsonDocument::fromJson(audits[0].value("new_values").toString().toUtf8()).object();
        // keys() returns the names sorted, whatever order they were written in. First and last
        // name are joined under one key, so "Jan" and the last name become a single text.
        QCOMPARE(values.keys(), QStringList({"baptismDate", "baptismNumber", "baptized"}));
        QCOMPARE(values["baptized"].toString(), QString("Jan O\"Brien"));
        // Pulled again unchanged (a pull cut off before its place was saved): no second audit row.
        f.exec("DELETE FROM sync_timestamps");
        // Without a watermark the table is read from its beginning and b1 arrives again with equal
        // values, which must not count as a change.
        QVERIFY(await(f.engine().synchronizeAll()).success);
        QCOMPARE(f.value("SELECT count(*) FROM audit_logs").toInt(), 1);
        // Changed on the backend: an update with the values before.
        f.remote->put("baptisms", baptism("b1", "1/2024", "Kowalski"));
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // rowid follows the order of insertion here, so the older sync_insert stays at index 0 and
        // the new update is at index 1.
        audits = f.query("SELECT action, old_values FROM audit_logs ORDER BY rowid");
        QCOMPARE(audits.size(), 2);
        QCOMPARE(audits[1].value("action").toString(), QString("sync_update"));
        QVERIFY(QJsonDocument::fromJson(audits[1].value("old_values").toString().toUtf8()).isObject());
    }

    // A first pull into an empty book meets records it did not insert itself in this batch: one
    // it wrote in an earlier batch (changed on the backend while the pull read), and one the
    // live channel stored between two batches. Both are updated, nothing is refused.
    void firstPullMeetsRecordsAgain_data()
    {
        QTest::addColumn<bool>("liveRowBetweenBatches");
        QTest::newRow("met again") << false;
        QTest::newRow("met again, and one stored meanwhile") << true;
    }
    void firstPullMeetsRecordsAgain()
    {
        QFETCH(bool, liveRowBetweenBatches);
        SyncFixture f;
        f.configureParish();
        // Numbers are padded to four digits, so 7 gives b0007 and the ids sort as text in the same
        // order as the numbers. 1200 rows do not fit on the first page, as the hook below acts on
        // the page that starts at 1000.
        for (int i = 0; i < 1200; ++i)
            f.remote->put("baptisms", baptism(QStringLiteral("b%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("%1/2024").arg(i)));
        QJsonObject again = baptism("b0000", "0/2024", "Kowalski");
        again.insert("updated_at", f.remote->tick());
        // Appended directly to the fake's list with a later time, so the pull meets b0000 twice:
        // at the front with the old name and at the very end with the new one.
        f.remote->tables["baptisms"] << again;
        if (liveRowBetweenBatches)
            f.remote->onPage = [&f](const QString &table, qsizetype from) {
                // By now the first page has been read and b1100 is still to come, so the pull will
                // find a local row that was not there when it began.
                if (table == "baptisms" && from == 1000)
                    f.insertRow("baptisms", {{"id", "b1100"}, {"parish_id", "p1"}, {"baptism_number", "1100/2024"},
                                             {"baptized_last_name", "Live"}, {"is_synced", 1}});
            };
        QVERIFY(await(f.engine().synchronizeAll()).success);
        // The 1201 backend entries make 1200 records, because both forms of b0000 share one id.
        QCOMPARE(f.value("SELECT count(*) FROM baptisms").toInt(), 1200);
        QCOMPARE(f.value("SELECT baptized_last_name FROM baptisms WHERE id = 'b0000'").toString(), QString("Kowalski"));
        // The live row is not a pending local change, so the backend's name replaces "Live";
        // without the live row, b1100 is simply inserted as "Nowak".
        QCOMPARE(f.value("SELECT baptized_last_name FROM baptisms WHERE id = 'b1100'").toString(), QString("Nowak"));
        // The live row already holds number 1100/2024, but it is the same record by id, so the
        // equal number is no conflict.
        QCOMPARE(f.value("SELECT count(*) FROM sync_pull_conflicts").toInt(), 0);
        // The hook stored b1100 without an audit row, so the pull records it as an update and
        // there is one insert fewer: 1199 instead of 1200.
        QCOMPARE(f.value("SELECT count(*) FROM audit_logs WHERE action = 'sync_insert'").toInt(),
                 liveRowBetweenBatches ? 1199 : 1200);
        // The order is that of the backend list: b1100 stands before the second b0000, which was
        // appended last.
        QCOMPARE(f.value("SELECT group_concat(record_id) FROM audit_logs WHERE action = 'sync_update'").toString(),
                 liveRowBetweenBatches ? QString("b1100,b0000") : QString("b0000"));
    }

    void listedRunPullsOnlyItsTables()
    {
        SyncFixture f;
        f.configureParish();
        QVERIFY(await(f.engine().synchronizeTables(QStringList{"marriages"})).success);
        QStringList tables;
        for (const auto &c : f.remote->callsOf("select"))
            tables << c.table;
        tables.removeAll("parishes"); // the remote parish check
        QCOMPARE(tables, QStringList{"marriages"});
        // Only a listed table reports that it is done; the parish check adds no line of its own.
        QCOMPARE(f.linesOf("pull_table_done").size(), 1);
    }

};

SORVIA_TEST(IncrementalPullTest)
#include "test_incremental_pull.moc"
