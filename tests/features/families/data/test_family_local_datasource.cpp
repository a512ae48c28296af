/*
 * Writes families and their members to a real database and checks by SQL what each call leaves
 * behind: the rows themselves, the outbox of queued changes, the audit journal and the journal of
 * import runs. Every test opens its own FamilyDb, so none sees another's rows. Calls go either to
 * f.source, which does the storing, or to f.repository, which is built on it and answers with
 * results that carry messages for the user. Both work asynchronously, so a test waits with
 * awaitFuture, or with firstDelivery for live lists, before it looks at the tables.
 */
#include "features/families/family_db_fixture.h"
#include "support/registry.h"

#include <QTest>

using families::Family;
using families::FamilyMember;

namespace {

// The first list a live read delivers.
template <typename T>
T firstDelivery(const std::function<families::LiveSubscription(families::LiveSink<T>)> &start)
{
    // Holds the first delivery; later ones are ignored, so a change that arrives while the caller
    // is still comparing cannot alter the value.
    std::optional<Result<T>> got;
    // The callback writes to got by reference. Locals are destroyed in reverse order, so with this
    // order the subscription goes before the variable it writes to; keep it declared second.
    auto subscription = start([&](const Result<T> &r) {
        if (!got)
            got = r;
    });
    // qWaitFor keeps the event loop running, so deliveries queued to this thread can arrive during
    // the wait. It gives up after 30 seconds.
    if (!QTest::qWaitFor([&] { return got.has_value(); }, 30000))
        QTest::qFail("the subscription delivered nothing", __FILE__, __LINE__);
    // qFail records the failure but does not leave the function, so the empty case still has to be
    // handled here. An error result also turns into an empty value, which the caller's comparison
    // then shows.
    if (!got || !*got)
        return T{};
    return **got;
}

QList<Family> familiesOf(FamilyDb &f, const QString &parish)
{
    // The list type is spelled out because the compiler cannot deduce it from a lambda passed as
    // std::function.
    return firstDelivery<QList<Family>>([&](auto sink) { return f.source->watchFamilies(parish, sink); });
}

} // namespace

class TestFamilyLocalDatasource : public QObject {
    Q_OBJECT
private slots:
    void searchMatchesFamilyAndMemberTexts_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Two more families are called Nowak, f4 in parish p2 and the deleted f5. Finding f1 alone
        // shows that both are filtered out.
        QTest::newRow("name, ASCII letters in any case") << "nowak" << QStringList{"f1"};
        QTest::newRow("town") << "Tarn" << QStringList{"f2"};
        QTest::newRow("notes") << "chorzy" << QStringList{"f3"};
        QTest::newRow("live member's last name") << "Zieliń" << QStringList{"f2"};
        QTest::newRow("live member's contact") << "600" << QStringList{"f2"};
        QTest::newRow("live member's confirmation name") << "Florian" << QStringList{"f2"};
        QTest::newRow("deleted member does not count") << "Ignacy" << QStringList{};
        QTest::newRow("Polish letter in the same case") << "Święto" << QStringList{"f2"};
        // Case is folded for ASCII letters only: "nowak" finds "NOWAK", but "ś" does not find the
        // "Ś" of Świętosław.
        QTest::newRow("Polish letter in the other case") << "święto" << QStringList{};
        // Wildcards stay wildcards: every live family of the parish that has any text or member.
        QTest::newRow("percent") << "%" << QStringList{"f2", "f1", "f3"};
        // f6 has neither text nor member and stays out. f3 is found by its own name, as its one
        // member is deleted. The order follows the names Kowalscy, NOWAK, Wiśniewscy.
        QTest::newRow("underscore") << "_" << QStringList{"f2", "f1", "f3"};
        // The quote has to reach the database as a character to look for, not as the end of a
        // string in the statement. No stored text holds one, so the list is empty.
        QTest::newRow("quote is plain text") << "'" << QStringList{};
    }
    void searchMatchesFamilyAndMemberTexts()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        FamilyDb f;
        Family f1 = FamilyDb::family("f1");
        f1.familyName = QStringLiteral("NOWAK");
        f1.addressStreet = QStringLiteral("Lipowa");
        Family f2 = FamilyDb::family("f2");
        f2.familyName = QStringLiteral("Kowalscy");
        f2.addressCity = QStringLiteral("Tarnów");
        Family f3 = FamilyDb::family("f3");
        f3.familyName = QStringLiteral("Wiśniewscy");
        f3.notes = QStringLiteral("odwiedzać chorzy");
        // From here on come the rows that must stay out of the results: one of another parish, one
        // deleted and one without any text.
        Family other = FamilyDb::family("f4", QStringLiteral("p2"));
        other.familyName = QStringLiteral("Nowak");
        Family gone = FamilyDb::family("f5");
        gone.familyName = QStringLiteral("Nowak");
        gone.isDeleted = true;
        const Family bare = FamilyDb::family("f6");
        for (const Family &x : {f1, f2, f3, other, gone, bare})
            f.add(x);
        FamilyMember m = FamilyDb::member("m1", "f2", QStringLiteral("Świętosław"), QStringLiteral("Zieliński"));
        m.contactInfo = QStringLiteral("600 100 200");
        m.confirmationName = QStringLiteral("Florian");
        f.add(m);
        // The member's family f3 is live and in the right parish, so the deleted flag alone has to
        // keep "Ignacy" from matching.
        FamilyMember deleted = FamilyDb::member("m2", "f3", QStringLiteral("Ignacy"), QStringLiteral("Wiśniewski"));
        deleted.isDeleted = true;
        f.add(deleted);

        // Ordered by family name.
        QCOMPARE(idsOf(awaitFuture(f.source->searchFamilies("p1", query))), expected);
    }

    void liveListOrdersByStreetThenHouseNumberAsText()
    {
        FamilyDb f;
        // The families are added in an order that differs from the expected one, so a list in
        // insertion order would not pass.
        const QList<std::pair<QString, std::optional<QString>>> addresses{
            {"a9", QStringLiteral("9")}, {"a12a", QStringLiteral("12A")}, {"a10", QStringLiteral("10")},
            {"a12", QStringLiteral("12")}, {"none", std::nullopt}};
        for (const auto &[id, house] : addresses) {
            Family x = FamilyDb::family(id);
            if (house) {
                x.addressStreet = QStringLiteral("Akacjowa");
                x.addressHouseNumber = house;
            }
            f.add(x);
        }
        f.add(FamilyDb::family("elsewhere", "p2"));
        // House numbers are compared character by character: "10", "12" and "12A" come before "9"
        // because '1' sorts before '9'. The family without a street comes first, and the one of
        // parish p2 is missing.
        QCOMPARE(idsOf(familiesOf(f, "p1")), (QStringList{"none", "a10", "a12", "a12a", "a9"}));
    }

    void outboxPayloadsHoldTheirKeysInOrder()
    {
        FamilyDb f;
        Family family = FamilyDb::family("f1");
        family.familyName = QStringLiteral("Nowakowie");
        // The priest_id key is still expected in the payload below: a field without a value is
        // sent as such, not left out.
        family.priestId.reset();
        f.add(family);
        // The order has to be read through outboxKeys, because a QJsonObject, which outbox gives,
        // sorts its keys by name.
        QCOMPARE(f.outboxKeys("f1"), (QStringList{"id", "parish_id", "family_name", "address_street", "address_house_number",
                                                  "address_apartment_number", "address_postal_code", "address_city",
                                                  "attention_required", "attention_notes", "financial_notes",
                                                  "priest_id", "notes", "is_deleted", "is_synced"}));
        const QJsonObject familyPayload = f.outbox("f1").constLast();
        QCOMPARE(familyPayload.value("_op").toString(), QStringLiteral("upsert"));
        QCOMPARE(familyPayload.value("family_name").toString(), QStringLiteral("Nowakowie"));
        // The default of true makes a missing or non-boolean is_synced fail as well; with the
        // usual default of false it would pass unnoticed.
        QCOMPARE(familyPayload.value("is_synced").toBool(true), false);

        FamilyMember m = FamilyDb::member("m1", "f1", "Jan", "Nowak");
        m.dateOfBirth = db::DateTime::fromMSecs(0, true);
        f.add(m);
        QCOMPARE(f.outboxKeys("m1"),
                 (QStringList{"id", "family_id", "first_name", "last_name", "confirmation_name", "function", "marriage_type",
                              "father_member_id", "mother_member_id", "spouse_member_id", "date_of_birth", "place_of_birth",
                              "contact_info", "member_role", "wedding_date", "is_deceased", "date_of_death", "is_deleted",
                              "is_synced", "updated_at"}));
        // Dates are queued as ISO 8601 text in UTC with milliseconds, not as a number: 0
        // milliseconds since the epoch becomes midnight of 1 January 1970.
        QCOMPARE(f.outbox("m1").constLast().value("date_of_birth").toString(), QStringLiteral("1970-01-01T00:00:00.000Z"));

        for (const char *id : {"b1", "b2", "b3"})
            f.add(FamilyDb::family(id));
        // Adding the three families queued them too. Emptying the outbox leaves just the deletes
        // to be counted at the end.
        f.exec(QStringLiteral("DELETE FROM sync_outbox"));
        awaitFuture(f.source->deleteMultipleFamilies({"b1", "b2", "b3"}));
        for (const char *id : {"b1", "b2", "b3"}) {
            // Deleting several families queues a short payload with the operation "delete", while
            // deleteFamily queues an "upsert" whose is_deleted is true, as
            // deletesMarkRowsAndQueueThem checks.
            QCOMPARE(f.outboxKeys(id), (QStringList{"id", "is_deleted", "updated_at"}));
            QCOMPARE(f.outbox(id).constLast().value("_op").toString(), QStringLiteral("delete"));
        }
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE is_deleted = 1 AND is_synced = 0"), 3);
        // An empty list writes nothing, and the repository does not even ask.
        awaitFuture(f.source->deleteMultipleFamilies({}));
        QVERIFY(awaitFuture(f.repository->deleteMultipleFamilies({})));
        QCOMPARE(f.count("SELECT count(*) FROM sync_outbox"), 3);
    }

    void updatesRaiseTheRevisionAndKeepUncarriedColumns()
    {
        FamilyDb f;
        f.add(FamilyDb::family("f1"));
        // Sets by SQL two columns that the update must handle on its own: the revision has to go
        // from 7 to 8, and updated_by has to survive.
        f.exec(QStringLiteral("UPDATE families SET revision = 7, updated_by = 'dev-x'"));
        // Starts from the stored row, so that the street is the one difference the update brings.
        // The lookup result is dereferenced at once, which needs f1 to exist.
        Family changed = families::FamilyMapper::toDomain(*f.database->run([](db::Connection &c) {
            return c.selectById(db::FamiliesTable(), QStringLiteral("f1"));
        }));
        changed.addressStreet = QStringLiteral("Nowa");
        awaitFuture(f.source->updateFamily(changed));
        const QVariantMap row = f.rows("SELECT * FROM families WHERE id = 'f1'").value(0);
        QCOMPARE(row.value("revision").toInt(), 8);
        QCOMPARE(row.value("updated_by").toString(), QStringLiteral("dev-x"));
        QCOMPARE(row.value("address_street").toString(), QStringLiteral("Nowa"));

        f.add(FamilyDb::member("m1", "f1", "Jan", "Nowak"));
        f.exec(QStringLiteral("UPDATE family_members SET revision = 2, parish_id = 'p1'"));
        // Built anew instead of loaded, so it knows nothing of the revision and parish_id set by
        // SQL above. The update must raise the stored revision from 2 to 3 and leave the parish in
        // place.
        FamilyMember m = FamilyDb::member("m1", "f1", "Janusz", "Nowak");
        awaitFuture(f.source->updateMember(m));
        const QVariantMap memberRow = f.rows("SELECT * FROM family_members WHERE id = 'm1'").value(0);
        QCOMPARE(memberRow.value("revision").toInt(), 3);
        QCOMPARE(memberRow.value("parish_id").toString(), QStringLiteral("p1"));
        QCOMPARE(memberRow.value("first_name").toString(), QStringLiteral("Janusz"));

        // An id that is not stored changes no row and is still queued.
        awaitFuture(f.source->updateFamily(FamilyDb::family("ghost")));
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'ghost'"), 0);
        QCOMPARE(f.outbox("ghost").size(), 1);
    }

    void deletesMarkRowsAndQueueThem()
    {
        FamilyDb f;
        f.add(FamilyDb::family("f1"));
        awaitFuture(f.source->deleteFamily("f1"));
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'f1' AND is_deleted = 1 AND is_synced = 0"), 1);
        QCOMPARE(f.outbox("f1").constLast().value("is_deleted").toBool(), true);
        QCOMPARE(f.outbox("f1").constLast().value("_op").toString(), QStringLiteral("upsert"));
        // A soft-deleted family is still found by id.
        const auto found = awaitFuture(f.repository->getFamily("f1"));
        // The result is tested first, because reading isDeleted from a failed one would not be
        // allowed.
        QVERIFY(found && found->isDeleted);
        const auto missing = awaitFuture(f.repository->getFamily("nope"));
        QVERIFY(!missing);
        QCOMPARE(missing.error().message(), QStringLiteral("Nie znaleziono rodziny"));
        QCOMPARE(missing.error().kind(), FailureKind::DatabaseFailure);
        // Nothing stored, nothing queued.
        awaitFuture(f.source->deleteFamily("nope"));
        QCOMPARE(f.outbox("nope").size(), 0);

        f.add(FamilyDb::member("m1", "f1", "Jan", "Nowak"));
        QVERIFY(awaitFuture(f.repository->deleteMember("m1")));
        const QString firstStamp = f.value("SELECT updated_at FROM family_members WHERE id = 'm1'").toString();
        // Setting the stamp to zero makes the second delete visible even if both fall within the
        // same clock tick: any value above zero must come from it. Deleting a member that is
        // already deleted thus stamps and queues it again.
        f.exec(QStringLiteral("UPDATE family_members SET updated_at = 0"));
        QVERIFY(awaitFuture(f.repository->deleteMember("m1")));
        QVERIFY(f.value("SELECT updated_at FROM family_members WHERE id = 'm1'").toLongLong() > 0);
        QCOMPARE(f.outbox("m1").constLast().value("is_deleted").toBool(), true);
        // Deleting an unknown member counts as success, unlike getFamily, which reports an unknown
        // id as an error; nothing is queued for it.
        QVERIFY(awaitFuture(f.repository->deleteMember("nobody")));
        QCOMPARE(f.outbox("nobody").size(), 0);
        Q_UNUSED(firstStamp);
    }

    // Whatever dialog changes a member, and with or without a history note, the journal gets
    // its row under the family's parish.
    void everyMemberChangeIsJournaled()
    {
        FamilyDb f;
        const Family family = FamilyDb::family("f1");
        f.add(family);
        FamilyMember m = FamilyDb::member("m1", "f1", "Jan", "Nowak");
        QVERIFY(awaitFuture(f.repository->addMember(m)));
        m.firstName = QStringLiteral("Janusz");
        QVERIFY(awaitFuture(f.repository->updateMember(m)));
        QVERIFY(awaitFuture(f.repository->deleteMember("m1")));
        // Changes made in quick succession can share a created_at, so rowid settles the order in
        // which they were written.
        const QList<QVariantMap> rows =
            f.rows("SELECT action, parish_id FROM audit_logs WHERE record_id = 'm1' AND affected_table = 'family_members' "
                   "ORDER BY created_at, rowid");
        QStringList actions;
        for (const QVariantMap &r : rows) {
            actions << r.value("action").toString();
            // The member is tied to its family by id, so the journal's parish has to be that of
            // the family "f1".
            QCOMPARE(r.value("parish_id").toString(), family.parishId);
        }
        QCOMPARE(actions, (QStringList{"create", "update", "delete"}));
    }

    void failedWritesCarryTheirPrefix()
    {
        FamilyDb f;
        f.add(FamilyDb::family("f1"));
        const auto again = awaitFuture(f.repository->addFamily(FamilyDb::family("f1")));
        QVERIFY(!again);
        QVERIFY2(again.error().message().startsWith(QStringLiteral("Błąd dodawania rodziny: ")), qPrintable(again.error().message()));
        // The prefix alone is not enough: the cause of the failure has to follow it.
        QVERIFY(again.error().message().size() > QStringLiteral("Błąd dodawania rodziny: ").size());

        const FamilyMember m = FamilyDb::member("m1", "f1", "Jan", "Nowak");
        QVERIFY(awaitFuture(f.repository->addMember(m)));
        // The first, successful add queued the member. With the outbox emptied, the count of zero
        // below proves that the refused add left no queued change behind.
        f.exec(QStringLiteral("DELETE FROM sync_outbox"));
        const auto twice = awaitFuture(f.repository->addMember(m));
        QVERIFY(!twice);
        QVERIFY(twice.error().message().startsWith(QStringLiteral("Błąd dodawania członka: ")));
        QCOMPARE(f.count("SELECT count(*) FROM sync_outbox"), 0);
    }

    void importCountsEachRow()
    {
        FamilyDb f;
        f.add(FamilyDb::family("stored"));
        Family synced = FamilyDb::family("a");
        synced.isSynced = true;
        const auto stats = awaitFuture(f.repository->addMultipleWithStats(
            {synced, FamilyDb::family("b"), FamilyDb::family("b"), FamilyDb::family("stored")}));
        QVERIFY(stats);
        // The first number counts the stored families, here "a" and the first "b". The last counts
        // the refused ones, here the second "b" and "stored", whose ids are taken. With the family
        // added beforehand the table then holds three rows.
        QCOMPARE(*stats, (ImportStats{2, 0, 2}));
        QCOMPARE(f.count("SELECT count(*) FROM families"), 3);
        // Each stored family is queued with its row; the refused second "b" adds nothing.
        QCOMPARE(f.outbox("b").size(), 1);
        // The query returns the flag itself, not a number of rows: 1 means that this path keeps
        // the synced mark it is given. The CSV reader is what clears it for rows that come from a
        // file.
        QCOMPARE(f.count("SELECT is_synced FROM families WHERE id = 'a'"), 1);
    }

    // A row that fails for a reason no look-up foresees (here a trigger) leaves out only itself:
    // its neighbours in the batch keep their row, outbox row and journal row.
    void aFailingRowInABatchLeavesOutOnlyItself()
    {
        FamilyDb f;
        // RAISE(ABORT) undoes the failing insert but leaves the surrounding transaction open, so
        // the neighbours survive if the batch handles the error row by row.
        f.exec(QStringLiteral("CREATE TRIGGER refuse_bad BEFORE INSERT ON families WHEN NEW.id = 'bad' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QString run = QStringLiteral("run-2");
        QCOMPARE(awaitFuture(f.source->addFileBatch({FamilyDb::family("a"), FamilyDb::family("bad"), FamilyDb::family("c")}, run,
                                                    "Cofnij import rodzin")),
                 (ImportStats{2, 0, 1}));
        QCOMPARE(f.count("SELECT count(*) FROM families"), 2);
        // One journal row per stored family is what the undo works from, so "bad" must not appear
        // among them.
        QCOMPARE(f.count("SELECT count(*) FROM import_run_rows WHERE run_id = 'run-2'"), 2);
        QCOMPARE(f.count("SELECT count(*) FROM audit_logs WHERE record_id = 'bad'"), 0);
        QCOMPARE(f.outbox("bad").size(), 0);
        for (const char *id : {"a", "c"})
            QCOMPARE(f.outbox(id).size(), 1);
        QCOMPARE(*awaitFuture(f.repository->undoImport(run)), 2);
        // The undo marks the families as deleted, so the check is on live rows and not on the size
        // of the table.
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE is_deleted = 0"), 0);
    }

    // Batches handed in one after another, none awaited, are written in that order: the family
    // both hold goes in with the first and counts as failed in the second.
    void batchesHandedInTogetherAreWrittenInTheirOrder()
    {
        FamilyDb f;
        const QString run = QStringLiteral("run-3");
        auto first = f.source->addFileBatch({FamilyDb::family("a"), FamilyDb::family("b")}, run, "Cofnij import rodzin");
        // Handed in before the first batch is awaited. Since "b" is already written by then, this
        // batch stores "c" alone and gives one stored and one failed.
        auto second = f.source->addFileBatch({FamilyDb::family("b"), FamilyDb::family("c")}, run, "Cofnij import rodzin");
        // Waiting for the second batch first shows that the order of writing comes from the calls,
        // not from the order of the waits.
        QCOMPARE(awaitFuture(second), (ImportStats{1, 0, 1}));
        QCOMPARE(awaitFuture(first), (ImportStats{2, 0, 0}));
        QStringList journal;
        // The rowid grows with each insert, so sorting by it gives the order of writing. "b"
        // appears once, from the first batch.
        for (const QVariantMap &row : f.rows(QStringLiteral("SELECT record_id FROM import_run_rows ORDER BY rowid")))
            journal << row.value(QStringLiteral("record_id")).toString();
        QCOMPARE(journal, (QStringList{"a", "b", "c"}));
        QCOMPARE(f.outbox("b").size(), 1);
    }

    // A file import stopped after two batches (the database closed under it): the batches
    // stored keep their journal, the reopened card file offers their undo, and the undo leaves
    // the families as they were, with an audit "delete" and an outbox delete per imported one.
    void anImportStoppedHalfWayIsUndoneAfterReopening()
    {
        FamilyDb f;
        // Stored before the run and never part of it; its id is the one that the second batch
        // collides with.
        f.add(FamilyDb::family("kept"));
        const QString run = QStringLiteral("run-1");
        QCOMPARE(awaitFuture(f.source->addFileBatch({FamilyDb::family("a"), FamilyDb::family("b")}, run, "Cofnij import rodzin")),
                 (ImportStats{2, 0, 0}));
        // A row the store refuses (its id is taken) is not the run's.
        QCOMPARE(awaitFuture(f.source->addFileBatch({FamilyDb::family("c"), FamilyDb::family("kept")}, run, "Cofnij import rodzin")),
                 (ImportStats{1, 0, 1}));
        // A snapshot of the full row, compared after the undo, so that a change to any column of
        // the uninvolved family is noticed.
        const QList<QVariantMap> before = f.rows(QStringLiteral("SELECT * FROM families WHERE id = 'kept'"));
        // The close has to finish before the same data is opened again. The source and repository
        // were built on the old database object, so both are replaced before the next call.
        f.database.database->close().waitForFinished();
        f.database.database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("guest")));
        f.source = std::make_shared<families::FamilyLocalDatasourceImpl>(*f.database);
        f.repository = std::make_shared<families::FamilyRepositoryImpl>(f.source);

        const auto last = awaitFuture(f.repository->lastImport("p1"));
        // There are two layers: the result can be an error, and a successful one can still say
        // that there is no import to undo.
        QVERIFY(last && last->has_value());
        QCOMPARE((*last)->id, run);
        // Two families from the first batch and one from the second; the refused "kept" is not
        // counted.
        QCOMPARE((*last)->records, 3);
        QVERIFY(!awaitFuture(f.repository->lastImport("p2"))->has_value());
        // The adds have already written audit rows, so the undo is measured by the difference:
        // three more rows, one "delete" for each of "a", "b" and "c".
        const int auditBefore = f.count("SELECT count(*) FROM audit_logs");
        QCOMPARE(*awaitFuture(f.repository->undoImport(run)), 3);

        QCOMPARE(f.rows(QStringLiteral("SELECT * FROM families WHERE id = 'kept'")), before);
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE is_deleted = 0"), 1);
        QCOMPARE(f.count("SELECT count(*) FROM audit_logs WHERE action = 'delete' AND record_id IN ('a', 'b', 'c')"), 3);
        QCOMPARE(f.count("SELECT count(*) FROM audit_logs") - auditBefore, 3);
        for (const char *id : {"a", "b", "c"})
            QCOMPARE(f.outbox(id).last().value("_op").toString(), QStringLiteral("delete"));
        // Once undone, the run is no longer offered, so it cannot be undone twice from there.
        QVERIFY(!awaitFuture(f.repository->lastImport("p1"))->has_value());
    }

    void membersListIsCappedAndOrdered()
    {
        FamilyDb f;
        f.add(FamilyDb::family("f1"));
        QList<FamilyMember> list;
        // The last names run backwards: i = 0 gives Nazwisko249 and i = 249 gives Nazwisko000.
        // Padding to three digits makes the order as text the same as the order by number.
        for (int i = 0; i < 250; ++i)
            list << FamilyDb::member(QStringLiteral("m%1").arg(i), "f1", QStringLiteral("Imię%1").arg(i % 10),
                                     QStringLiteral("Nazwisko%1").arg(249 - i, 3, 10, QLatin1Char('0')));
        // Inserts straight into the table in one transaction, past the repository, since this test
        // needs nothing but the rows.
        f.database->run([&](db::Connection &c) {
            c.transaction([&] {
                for (const FamilyMember &m : list)
                    c.insert(db::FamilyMembersTable(), families::FamilyMemberMapper::toCompanion(m));
            });
        });
        const auto members = firstDelivery<QList<FamilyMember>>([&](auto sink) { return f.repository->watchMembers("f1", sink); });
        // The cap must apply after sorting. Taking the first 200 rows as inserted would give the
        // names 249 down to 050, not 000 to 199 as checked below.
        QCOMPARE(members.size(), 200);
        QCOMPARE(members.first().lastName, QStringLiteral("Nazwisko000"));
        QCOMPARE(members.last().lastName, QStringLiteral("Nazwisko199"));
        // A family without members gives one empty list.
        bool delivered = false;
        // An error leaves delivered false, so the wait below runs out and the test fails; the flag
        // is declared before the subscription, which writes to it by reference.
        auto sub = f.repository->watchMembers("nobody", [&](const Result<QList<FamilyMember>> &r) { delivered = r && r->isEmpty(); });
        QVERIFY(QTest::qWaitFor([&] { return delivered; }, 30000));
    }
};

SORVIA_TEST(TestFamilyLocalDatasource)
#include "test_family_local_datasource.moc"
