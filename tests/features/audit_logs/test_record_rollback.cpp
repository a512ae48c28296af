/*
 * Runs the record rollback service against a fixture database and checks what it leaves in the
 * record's own table, in sync_outbox and in audit_logs. Each test opens its own AuditDb, seeds a
 * record r1 of parish P at revision 3, builds an audit entry with entryOf, waits for the service's
 * future and reads the tables back by SQL. A restore that succeeds raises the revision, queues one
 * outbox row and adds one journal row. A restore that is refused must leave the record as it was
 * and queue nothing, so most failure checks compare old values and row counts as well as the
 * message.
 */
#include "audit_db_fixture.h"
#include "features/audit_logs/data/audit_log_repository_impl.h"
#include "features/audit_logs/data/record_rollback_service.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using audit::AuditLogEntry;
using audit::RecordRollbackService;

namespace {

// One row of each restorable table (and a first communion), all of parish P, revision 3.
void seedRecords(AuditDb &f, bool deleted = false)
{
    // Values are laid over each other in three steps: the table's required columns, then the
    // caller's, then the shared ones below. A later insert replaces the same key, so a caller
    // cannot change id, parish or revision from here.
    auto add = [&](const db::TableInfo &table, QVariantMap values) {
        QVariantMap row = requiredValues(table);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        // The same id in every table lets rowOf read any of them with one query. is_synced starts
        // at 1, so the 0 expected after a restore proves that the restore reset it.
        row.insert("id", "r1");
        row.insert("parish_id", "P");
        row.insert("revision", 3);
        row.insert("is_synced", 1);
        row.insert("is_deleted", deleted ? 1 : 0);
        f.database->run([&](db::Connection &c) { c.insert(table, row); });
    };
    // A QDateTime built without a time zone is local time, so this equals localSeconds(2001, 1, 1,
    // 9) in whatever zone the tests run. Rows that expect an untouched date compare against that
    // value.
    const qint64 old = QDateTime(QDate(2001, 1, 1), QTime(9, 0)).toSecsSinceEpoch();
    add(f.database->baptisms(), {{"baptism_number", "1/2001"}, {"baptized_first_name", "Stary"},
                                 {"baptized_last_name", "Stary"}, {"baptism_date", old}});
    add(f.database->confirmations(), {{"certificate_number", "c"}, {"date_of_confirmation", old}});
    add(f.database->marriages(), {{"certificate_number", "m"}, {"date_of_marriage", old}});
    add(f.database->funerals(), {{"funeral_act_number", "f"}, {"funeral_date", old}});
    // Unpaid at first, so the cases that expect is_paid 1 show a real change.
    add(f.database->intentions(), {{"amount", 10.0}, {"is_paid", 0}, {"description", "stara"}});
    add(f.database->families(), {{"family_name", "Stara"}});
    add(f.database->firstCommunions(), {});
}

// Builds the journal entry to roll back to. "audit-9" comes back later in the new journal row's
// metadata. The user "u" is the author of the old change and differs from the acting user "ks-1",
// so a test can tell which of the two was logged. A snapshot of nullopt means the entry has none,
// which is not the same as an empty JSON object.
AuditLogEntry entryOf(const QString &table, const std::optional<QString> &oldValues,
                      const std::optional<QString> &newValues = std::nullopt,
                      const std::optional<QString> &recordId = QStringLiteral("r1"))
{
    return AuditLogEntry::fromDb({.action = "update", .affectedTable = table, .createdAt = db::DateTime::nowLocal(),
                                  .id = "audit-9", .newValues = newValues, .oldValues = oldValues,
                                  .parishId = "P", .recordId = recordId, .userId = "u"});
}

// The table name is pasted into the SQL because a name cannot be a bound parameter. When no row
// has the id, value(0) gives an empty map.
QVariantMap rowOf(AuditDb &f, const QString &table)
{
    return f.rows(QStringLiteral("SELECT * FROM %1 WHERE id = 'r1'").arg(table)).value(0);
}

qint64 localSeconds(int y, int m, int d, int h) { return QDateTime(QDate(y, m, d), QTime(h, 0)).toSecsSinceEpoch(); }

} // namespace

class TestRecordRollback : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot before restores() and runs that test once for each row. An empty
    // oldValues or newValues stands for an entry without that snapshot.
    void restores_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("oldValues");
        QTest::addColumn<QString>("newValues");
        // Failure rows fill this too: there it holds the seeded values that must still be in
        // place.
        QTest::addColumn<QVariantMap>("columns"); // expected values after the restore
        QTest::addColumn<QString>("failure");      // empty: success
        const qint64 old = localSeconds(2001, 1, 1, 9);
        // Two keys name the same column here and the camelCase one wins: "7/2020" is written,
        // "zły" is not. "fullName" leaves the seeded first name alone, the table name is accepted
        // in mixed case, and the date text without a zone is read as local time.
        QTest::newRow("baptism camel first, date local")
            << "Baptisms"
            << R"({"baptismNumber":"7/2020","baptism_number":"zły","fullName":"X Y","baptismDate":"2020-05-04T10:00:00"})"
            << "" << QVariantMap{{"baptism_number", "7/2020"}, {"baptized_first_name", "Stary"},
                                 {"baptism_date", localSeconds(2020, 5, 4, 10)}}
            << "";
        // The snake_case name is restored from the same snapshot, but baptism_date in snake_case
        // is not read, so the date stays at the seeded 2001 value.
        QTest::newRow("baptism snake date ignored")
            << "baptisms" << R"({"baptized_first_name":"Jan","baptism_date":"2020-05-04T10:00:00"})" << ""
            << QVariantMap{{"baptized_first_name", "Jan"}, {"baptism_date", old}} << "";
        // A date that cannot be parsed is skipped without failing the restore; the other field is
        // still written. The JSON number 5 lands in the text column as "5".
        QTest::newRow("baptism unparsable date kept")
            << "baptisms" << R"({"baptismDate":"wczoraj","baptismNumber":5})" << ""
            << QVariantMap{{"baptism_number", "5"}, {"baptism_date", old}} << "";
        // The last word becomes the last name and the words before it the first name, with spare
        // spaces dropped: " Jan  Maria Kowalski " gives "Jan Maria" and "Kowalski".
        QTest::newRow("register journal's full name")
            << "baptisms" << R"({"baptismNumber":"7/2020","baptized":" Jan  Maria Kowalski ","baptismDate":"2020-05-04T10:00:00"})"
            << "" << QVariantMap{{"baptized_first_name", "Jan Maria"}, {"baptized_last_name", "Kowalski"}} << "";
        // Nothing to write: said so, not "restored" with no change.
        QTest::newRow("one word is not split")
            << "baptisms" << R"({"baptized":"Jan"})" << ""
            << QVariantMap{{"baptized_first_name", "Stary"}, {"baptized_last_name", "Stary"}}
            << "Ta wersja nie zawiera wartości pól, które można przywrócić.";
        QTest::newRow("funeral journal's full name")
            << "funerals" << R"({"funeralDate":"2022-02-02T12:00:00","deceased":"Anna Nowak"})" << ""
            << QVariantMap{{"deceased_first_name", "Anna"}, {"deceased_last_name", "Nowak"}} << "";
        // With no old snapshot the new values are the version to restore.
        QTest::newRow("create entry takes new values")
            << "baptisms" << "" << R"({"baptizedLastName":"Nowy"})"
            << QVariantMap{{"baptized_last_name", "Nowy"}} << "";
        // The trailing Z makes this a UTC instant, so the expected seconds are built with Qt::UTC
        // and not with localSeconds.
        QTest::newRow("confirmation aliases")
            << "confirmations" << R"({"confirmationNumber":"B-1","first_name":"Ola","confirmationDate":"2019-06-01T00:00:00Z"})"
            << "" << QVariantMap{{"certificate_number", "B-1"}, {"first_name", "Ola"},
                                 {"date_of_confirmation", QDateTime(QDate(2019, 6, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch()}}
            << "";
        // Both naming styles may be mixed in one snapshot: groomFirstName and husband_last_name
        // fill the same person's columns. The date is missing from it and therefore keeps its
        // seeded value.
        QTest::newRow("marriage aliases")
            << "marriages" << R"({"groomFirstName":"Adam","husband_last_name":"Żak","brideLastName":"Lis"})" << ""
            << QVariantMap{{"husband_first_name", "Adam"}, {"husband_last_name", "Żak"}, {"wife_last_name", "Lis"},
                           {"date_of_marriage", old}}
            << "";
        QTest::newRow("funeral act aliases")
            << "funerals" << R"({"actNumber":"Z/1","funeral_act_number":"zły","funeralDate":"2022-02-02T12:00:00"})" << ""
            << QVariantMap{{"funeral_act_number", "Z/1"}, {"funeral_date", localSeconds(2022, 2, 2, 12)}} << "";
        // The text "true" counts as paid, and the whole number 50 is stored as the amount 50.0.
        QTest::newRow("intention paid as text")
            << "intentions" << R"({"description":"Za + Jana","amount":50,"isPaid":"true"})" << ""
            << QVariantMap{{"description", "Za + Jana"}, {"amount", 50.0}, {"is_paid", 1}} << "";
        QTest::newRow("intention snake paid")
            << "intentions" << R"({"amount":12.5,"is_paid":true})" << ""
            << QVariantMap{{"amount", 12.5}, {"is_paid", 1}} << "";
        // Unlike the act numbers, where one key wins over the other, a true under either key is
        // enough: false in isPaid does not hide true in is_paid.
        QTest::newRow("intention either key pays")
            << "intentions" << R"({"isPaid":false,"is_paid":true})" << "" << QVariantMap{{"is_paid", 1}} << "";
        // An amount given as text fails the whole restore, so the valid description must not be
        // written either. The expected failure is only a prefix, as the detail after it is not
        // fixed here.
        QTest::newRow("intention amount as text")
            << "intentions" << R"({"amount":"50","description":"nowa"})" << ""
            << QVariantMap{{"amount", 10.0}, {"description", "stara"}} << "Błąd przywracania wersji: ";
        QTest::newRow("family aliases")
            << "families" << R"({"name":"Nowakowie","address":"Polna 1","address_city":"Ząbki"})" << ""
            << QVariantMap{{"family_name", "Nowakowie"}, {"address_street", "Polna 1"}, {"address_city", "Ząbki"}}
            << "";
        // The message names the table in lower case although the entry spells it
        // "First_Communions". No columns are listed, since restores() reads a baptism row for this
        // case.
        QTest::newRow("unsupported table")
            << "First_Communions" << R"({"firstName":"Ola"})" << "" << QVariantMap{}
            << "Przywracanie wersji dla tabeli \"first_communions\" nie jest wspierane.";
        // An empty object is still a present old snapshot. The new values are used only when the
        // old one is missing, so "Nowy" must not be written here.
        QTest::newRow("empty old map does not fall back")
            << "baptisms" << "{}" << R"({"baptizedLastName":"Nowy"})" << QVariantMap{{"baptized_last_name", "Stary"}}
            << "Brak zachowanych danych historycznych dla tej wersji.";
        // Valid JSON is not enough: neither an array nor null is a map of columns, so the entry
        // counts as having no stored data.
        QTest::newRow("no snapshot") << "baptisms" << "[1]" << "null" << QVariantMap{}
                                     << "Brak zachowanych danych historycznych dla tej wersji.";
    }
    // Checks both outcomes, chosen by the failure column. The record's columns are compared before
    // the split, so a refused restore is also shown to have written none of them.
    void restores()
    {
        QFETCH(QString, table);
        QFETCH(QString, oldValues);
        QFETCH(QString, newValues);
        QFETCH(QVariantMap, columns);
        QFETCH(QString, failure);
        AuditDb f;
        seedRecords(f);
        auto repository = std::make_shared<audit::AuditLogRepositoryImpl>(*f);
        // The last argument supplies the acting user, whose id must end up in the new journal row.
        RecordRollbackService service(*f, repository, [] { return AuditUser{"ks-1", QStringLiteral("ks@p.pl")}; });
        const AuditLogEntry entry = entryOf(table, oldValues.isEmpty() ? std::nullopt : std::optional(oldValues),
                                            newValues.isEmpty() ? std::nullopt : std::optional(newValues));
        const Result<Unit> result = awaitFuture(service.rollbackToVersion(entry));
        const QString lower = table.toLower();
        // For the unsupported table the seeded baptism is read instead, which gives the revision
        // check below a row to look at.
        const QVariantMap row = rowOf(f, lower == "first_communions" ? "baptisms" : lower);
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            QCOMPARE(row.value(it.key()), it.value());
        const int outbox = f.value("SELECT count(*) FROM sync_outbox").toInt();
        const int audits = f.value("SELECT count(*) FROM audit_logs").toInt();
        if (!failure.isEmpty()) {
            QVERIFY(!result);
            // error() is read only after the check above has passed, because QVERIFY leaves the
            // function when it fails.
            QVERIFY2(result.error().message().startsWith(failure), qPrintable(result.error().message()));
            // Revision 3 and two empty tables together show that the refusal wrote nothing: no row
            // change, no outbox entry, no journal entry.
            QCOMPARE(row.value("revision").toInt(), 3);
            QCOMPARE(outbox, 0);
            QCOMPARE(audits, 0);
            return;
        }
        // The conditional keeps error() from being read on a successful result.
        QVERIFY2(result, qPrintable(result ? QString() : result.error().message()));
        // One restore is one new revision, 3 to 4, and the row is marked as not yet synced.
        QCOMPARE(row.value("revision").toInt(), 4);
        QCOMPARE(row.value("is_synced").toInt(), 0);
        QCOMPARE(row.value("is_deleted").toInt(), 0);

        // The outbox carries the restored row of its own parish, as a restore by name.
        QCOMPARE(outbox, 1);
        const QVariantMap queued = f.rows("SELECT * FROM sync_outbox").value(0);
        // The queued name is in lower case even when the entry said "Baptisms".
        QCOMPARE(queued.value("table_name").toString(), lower);
        QCOMPARE(queued.value("record_id").toString(), QStringLiteral("r1"));
        const QJsonObject payload = QJsonDocument::fromJson(queued.value("payload_json").toByteArray()).object();
        QCOMPARE(payload.value("_op").toString(), QStringLiteral("restore"));
        QCOMPARE(payload.value("parish_id").toString(), QStringLiteral("P"));
        // The payload carries the new revision, the same 4 that the row now holds.
        QCOMPARE(payload.value("revision").toInt(), 4);
        QCOMPARE(payload.value("is_deleted").toBool(), false);
        // Only text columns are compared with the payload; numbers and dates have been checked on
        // the row itself above.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            if (it.value().typeId() == QMetaType::QString)
                QCOMPARE(payload.value(it.key()).toString(), it.value().toString());

        QCOMPARE(audits, 1);
        const QVariantMap logged = f.rows("SELECT * FROM audit_logs").value(0);
        QCOMPARE(logged.value("action").toString(), QStringLiteral("rollback"));
        QCOMPARE(logged.value("affected_table").toString(), lower);
        // The user who rolled back is logged, not "u", who made the original change.
        QCOMPARE(logged.value("user_id").toString(), QStringLiteral("ks-1"));
        QCOMPARE(logged.value("parish_id").toString(), QStringLiteral("P"));
        const QJsonObject meta = QJsonDocument::fromJson(logged.value("metadata").toByteArray()).object();
        QCOMPARE(meta.value("rolled_back_from_audit_id").toString(), QStringLiteral("audit-9"));
        // The time of the rollback must not be written in the UTC form that ends in Z.
        QVERIFY(!meta.value("rolled_back_at").toString().endsWith('Z'));
        // The journal row stores the snapshot that was applied: the old values when the entry has
        // them, the new values for a create entry.
        QCOMPARE(AuditLogEntry::tryParseJson(logged.value("new_values").toString()), entry.oldValues() ? entry.oldValues() : entry.newValues());
    }

    // Two refusals with different messages: an entry whose record id is empty, and one whose id
    // matches no row. The counts at the end cover both calls.
    void writesNothingWithoutRecord()
    {
        AuditDb f;
        seedRecords(f);
        RecordRollbackService service(*f, std::make_shared<audit::AuditLogRepositoryImpl>(*f));
        // The {} leaves the new values unset so that the record id can be given; "" is an id that
        // is present but empty, not a missing one.
        const auto noId = awaitFuture(service.rollbackToVersion(entryOf("baptisms", R"({"baptismNumber":"1"})", {}, "")));
        QCOMPARE(noId.error().message(), QStringLiteral("Brak identyfikatora rekordu."));
        const auto missing = awaitFuture(service.rollbackToVersion(entryOf("baptisms", R"({"baptismNumber":"1"})", {}, "gone")));
        QVERIFY(!missing);
        QCOMPARE(missing.error().message(), QStringLiteral("Nie znaleziono rekordu do przywrócenia."));
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox").toInt(), 0);
        QCOMPARE(f.value("SELECT count(*) FROM audit_logs").toInt(), 0);
    }

    // Restoring a version also brings the record back: besides the number from the snapshot, the
    // deleted flag must be cleared.
    void restoresADeletedRecord()
    {
        AuditDb f;
        seedRecords(f, true);
        RecordRollbackService service(*f, std::make_shared<audit::AuditLogRepositoryImpl>(*f));
        QVERIFY(awaitFuture(service.rollbackToVersion(entryOf("baptisms", R"({"baptismNumber":"9"})"))));
        const QVariantMap row = rowOf(f, "baptisms");
        QCOMPARE(row.value("is_deleted").toInt(), 0);
        QCOMPARE(row.value("baptism_number").toString(), QStringLiteral("9"));
    }

    // A deleted act whose number another act took meanwhile: the database refuses, and the
    // answer is Polish, not the engine's own text; nothing is written.
    void refusalByTheDatabaseIsPolish()
    {
        AuditDb f;
        seedRecords(f, true);
        QVariantMap other = requiredValues(f.database->baptisms());
        // This act has the number of r1 in the same parish. Both rows can stand while r1 is
        // deleted; the restore would clear that flag, and then the two numbers clash.
        other.insert("id", "r2");
        other.insert("parish_id", "P");
        other.insert("baptism_number", "1/2001");
        other.insert("is_deleted", 0);
        f.database->run([&](db::Connection &c) { c.insert(f.database->baptisms(), other); });
        RecordRollbackService service(*f, std::make_shared<audit::AuditLogRepositoryImpl>(*f));
        const auto result = awaitFuture(service.rollbackToVersion(entryOf("baptisms", R"({"baptismNumber":"1/2001"})")));
        QVERIFY(!result);
        // The whole message is compared, not just its prefix, so any engine text left in it would
        // fail the test.
        QCOMPARE(result.error().message(), QStringLiteral("Błąd przywracania wersji: Numer aktu chrztu już istnieje w tej "
                                                          "parafii. Każdy numer aktu w kartotece parafialnej musi być unikalny."));
        // The flag is still set, so the refused write left no half-restored record.
        QCOMPARE(rowOf(f, "baptisms").value("is_deleted").toInt(), 1);
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox").toInt(), 0);
    }

    // A restore with the revision the user saw: written while it holds, refused with the
    // newer revision named once another edit came in.
    void restoreOnlyOverTheRevisionShown()
    {
        AuditDb f;
        seedRecords(f);
        RecordRollbackService service(*f, std::make_shared<audit::AuditLogRepositoryImpl>(*f));
        // The table name is accepted in mixed case here too, and an unknown id below gives no
        // revision at all.
        const auto shown = awaitFuture(service.currentRevision("Baptisms", "r1"));
        QCOMPARE(shown->revision, 3);
        QVERIFY(!awaitFuture(service.currentRevision("baptisms", "gone")));
        // Plays another user's edit by moving the row from 3 to 8 without going through the
        // service.
        f.database->run([](db::Connection &c) { c.execute("UPDATE baptisms SET revision = 8 WHERE id = 'r1'"); });
        const auto refused = awaitFuture(service.rollbackIfUnchanged(entryOf("baptisms", R"({"baptismNumber":"9"})"), 3));
        // A refusal for a newer revision is not an error: result is still a success and only newer
        // tells that nothing was written. A caller has to look at newer before reporting a
        // restore.
        QVERIFY(refused.result);
        QCOMPARE(refused.newer->revision, 8);
        QCOMPARE(rowOf(f, "baptisms").value("baptism_number").toString(), QStringLiteral("1/2001"));
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox").toInt(), 0);
        // The same entry goes through once the revision passed in matches the 8 in the row.
        const auto done = awaitFuture(service.rollbackIfUnchanged(entryOf("baptisms", R"({"baptismNumber":"9"})"), 8));
        QVERIFY(done.result && !done.newer);
        QCOMPARE(rowOf(f, "baptisms").value("baptism_number").toString(), QStringLiteral("9"));
    }

    // Without the backend: a restore of the revision shown asks first (nothing written) and goes
    // on only when told; a record gone here cannot be stored again without the backend's row.
    void withoutTheBackendARestoreAsksOrRefuses()
    {
        AuditDb f;
        seedRecords(f);
        RecordRollbackService service(*f, std::make_shared<audit::AuditLogRepositoryImpl>(*f), {},
                                      [](const QString &, const QString &) {
                                          // The failure arrives through the future, as from a
                                          // request that was sent and got no answer, not as a
                                          // throw from the call itself.
                                          return QtFuture::makeExceptionalFuture<RecordRollbackService::BackendRow>(
                                              std::make_exception_ptr(std::runtime_error("offline")));
                                      });
        const AuditLogEntry entry = entryOf("baptisms", R"({"baptismNumber":"9"})");
        const auto asked = awaitFuture(service.rollbackIfUnchanged(entry, 3));
        // The local revision is still 3, so newer stays empty; unchecked alone says that the
        // backend could not confirm it. Here too result is a success although nothing was written.
        QVERIFY(asked.result && asked.unchecked && !asked.newer);
        QCOMPARE(rowOf(f, "baptisms").value("baptism_number").toString(), QStringLiteral("1/2001"));
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox").toInt(), 0);
        // The false tells the service to go on without the backend. Revision 3 still matches
        // because the first call wrote nothing.
        const auto told = awaitFuture(service.rollbackIfUnchanged(entry, 3, false));
        QVERIFY(told.result && !told.unchecked);
        QCOMPARE(rowOf(f, "baptisms").value("baptism_number").toString(), QStringLiteral("9"));

        // With a backend lookup in place, a record unknown here gives a message about the missing
        // connection, not the "not found" answer that writesNothingWithoutRecord expects.
        const auto gone = awaitFuture(service.rollbackToVersion(entryOf("baptisms", R"({"baptismNumber":"9"})",
                                                                        std::nullopt, QStringLiteral("gone"))));
        QVERIFY(!gone);
        QVERIFY2(gone.error().message().contains(QStringLiteral("bez połączenia")), qPrintable(gone.error().message()));
        QCOMPARE(f.value("SELECT count(*) FROM baptisms WHERE id = 'gone'").toInt(), 0);
    }

    // The record, the outbox row and the journal row must be written together or not at all. Here
    // the journal insert is made to fail and the other two must be gone as well.
    void failingJournalUndoesTheRestore()
    {
        AuditDb f;
        seedRecords(f);
        // A journal that refuses every row: the restore must not stand without its entry.
        f.database->run([](db::Connection &c) {
            // In SQLite, RAISE(ABORT) undoes only the statement that failed and leaves the
            // transaction open. The old number and the empty outbox therefore depend on the
            // service rolling back the whole transaction.
            c.execute("CREATE TRIGGER no_journal BEFORE INSERT ON audit_logs BEGIN SELECT RAISE(ABORT, 'pełny'); END");
        });
        RecordRollbackService service(*f, std::make_shared<audit::AuditLogRepositoryImpl>(*f));
        const auto result = awaitFuture(service.rollbackToVersion(entryOf("baptisms", R"({"baptismNumber":"9"})")));
        QVERIFY(!result);
        QVERIFY(result.error().message().startsWith(QStringLiteral("Błąd przywracania wersji: ")));
        QCOMPARE(rowOf(f, "baptisms").value("baptism_number").toString(), QStringLiteral("1/2001"));
        QCOMPARE(rowOf(f, "baptisms").value("revision").toInt(), 3);
        // An outbox row left behind would announce a restore that the local record does not have.
        QCOMPARE(f.value("SELECT count(*) FROM sync_outbox").toInt(), 0);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
SORVIA_TEST(TestRecordRollback)
#include "test_record_rollback.moc"
