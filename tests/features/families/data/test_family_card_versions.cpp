/*
 * Checks the copying of a family's card into a new version, the order in which versions are
 * listed, and the family's audit log. CardFixture fills one family with live and deleted rows that
 * refer to each other, so a copy shows both which rows are taken and whether their references lead
 * to the new ids. The tests call the data source or the audit service, wait for the returned
 * future and then read the tables directly. Watches deliver their lists through a callback, so the
 * tests wait until it has been called.
 */
#include "features/families/data/datasources/family_card_local_datasource.h"
#include "features/families/data/services/family_audit_service.h"
#include "features/families/family_db_fixture.h"
#include "support/registry.h"

#include <QTest>

using families::FamilyCardLocalDatasourceImpl;

namespace {

// A family "f1" whose card of 2023 holds: people P1, P2 and the deleted P3; the couple C1
// (P1 and P3) and the deleted couple C2; children K1 (C1, P2), K2 (of the deleted C2) and the
// deleted K3; residents R1 (P2) and the deleted R2.
struct CardFixture : FamilyDb {
    // Rows go in from the top down: family, version, people, couples, children, residents. Each is
    // there before another row names its id.
    CardFixture()
    {
        Family family = FamilyDb::family("f1");
        add(family);
        card.insert("v0", version("v0", 2023, "notatki 2023"));
        insert("family_card_versions", card.value("v0"));
        person("P1", "Jan", false);
        person("P2", "Ala", false);
        person("P3", "Ewa", true);
        // A live couple with a deleted wife, so the copy meets a person for whom it has no new id.
        insert("family_card_couples", row("C1", {{"version_id", "v0"}, {"husband_person_id", "P1"}, {"wife_person_id", "P3"},
                                                {"wedding_date", 1000}}));
        insert("family_card_couples", row("C2", {{"version_id", "v0"}, {"husband_person_id", "P1"}, {"wife_person_id", "P2"},
                                                {"is_deleted", 1}}));
        insert("family_card_children", row("K1", {{"couple_id", "C1"}, {"person_id", "P2"}, {"role", "córka"}}));
        // K2 itself is live and only its couple is deleted. It has to stay behind together with
        // the couple.
        insert("family_card_children", row("K2", {{"couple_id", "C2"}, {"person_id", "P2"}, {"role", "córka"}}));
        insert("family_card_children", row("K3", {{"couple_id", "C1"}, {"person_id", "P1"}, {"role", "syn"}, {"is_deleted", 1}}));
        insert("family_card_other_residents", row("R1", {{"version_id", "v0"}, {"person_id", "P2"}, {"role", "lokator"}}));
        insert("family_card_other_residents", row("R2", {{"version_id", "v0"}, {"person_id", "P1"}, {"role", "x"}, {"is_deleted", 1}}));
        cards = std::make_shared<FamilyCardLocalDatasourceImpl>(*database);
    }
    using Family = families::Family;

    // Adds the columns shared by the card's rows. The values are inserted last and so replace any
    // the caller passed under the same names.
    static QVariantMap row(const QString &id, QVariantMap values)
    {
        values.insert("id", id);
        values.insert("parish_id", "p2"); // copied rows keep their own parish
        values.insert("created_at", 100);
        values.insert("updated_at", 100);
        return values;
    }
    static QVariantMap version(const QString &id, int year, const QString &notes)
    {
        QVariantMap v{{"id", id}, {"parish_id", "p1"}, {"family_id", "f1"}, {"year", year}, {"created_at", 100}, {"updated_at", 100}};
        // Empty notes leave the column out, so it stays null.
        if (!notes.isEmpty())
            v.insert("notes", notes);
        return v;
    }
    void person(const QString &id, const QString &first, bool deleted)
    {
        insert("family_card_people", row(id, {{"version_id", "v0"}, {"first_name", first}, {"last_name", "Nowak"},
                                              {"date_of_birth", 0}, {"contact_info", "tel"}, {"is_deleted", deleted ? 1 : 0}}));
    }
    // Copies with a fixed visit time, which is why versions made through this helper have a visit
    // date. It waits for the result, so it suits copies that are expected to succeed.
    db::FamilyCardVersion copy(int year, std::optional<QString> notes = std::nullopt)
    {
        return awaitFuture(cards->createVersionCopyPrevious("f1", year, db::DateTime::fromMSecs(1'700'000'000'000, true), notes));
    }
    // Table and column names cannot be bound as SQL parameters and are joined into the text, while
    // the version id is bound.
    int rowsOf(const QString &table, const QString &versionColumn, const QString &versionId)
    {
        return count(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + versionColumn + QStringLiteral(" = ?"),
                     {versionId});
    }

    QHash<QString, QVariantMap> card;
    std::shared_ptr<FamilyCardLocalDatasourceImpl> cards;
};

} // namespace

class TestFamilyCardVersions : public QObject {
    Q_OBJECT
private slots:
    void copyTakesTheLiveRowsWithNewIds()
    {
        CardFixture f;
        const db::FamilyCardVersion v = f.copy(2024);
        QCOMPARE(v.year, 2024);
        // The version takes the family's parish "p1", whereas the rows below it keep "p2". The
        // fixture uses two parishes to tell these apart.
        QCOMPARE(v.parishId, QStringLiteral("p1"));
        QCOMPARE(v.notes, QStringLiteral("notatki 2023"));
        QVERIFY(!v.isSynced);
        QVERIFY(v.visitDate.has_value());

        const auto people = f.rows("SELECT * FROM family_card_people WHERE version_id = ? ORDER BY first_name", {v.id});
        // P1 and P2; the deleted P3 is left behind.
        QCOMPARE(people.size(), 2);
        // Maps each old person id to the new one. The first name is the link between them, since
        // nothing else in the copy names the old row.
        QHash<QString, QString> newIdOf;
        for (const QVariantMap &p : people) {
            QVERIFY(p.value("id").toString() != "P1" && p.value("id").toString() != "P2");
            QCOMPARE(p.value("parish_id").toString(), QStringLiteral("p2"));
            QCOMPARE(p.value("revision").toInt(), 0);
            // With two live people, whoever is not Jan must be P2.
            newIdOf.insert(p.value("first_name").toString() == "Jan" ? "P1" : "P2", p.value("id").toString());
        }
        const auto couples = f.rows("SELECT * FROM family_card_couples WHERE version_id = ?", {v.id});
        QCOMPARE(couples.size(), 1);
        // The reference must lead to the copied person and not to the one in the old version.
        QCOMPARE(couples[0].value("husband_person_id").toString(), newIdOf.value("P1"));
        // The deleted wife was not copied: her old id stays.
        QCOMPARE(couples[0].value("wife_person_id").toString(), QStringLiteral("P3"));
        QCOMPARE(couples[0].value("wedding_date").toInt(), 1000);
        // Children hang on a couple and not on a version, so they are found through the new
        // couple's id.
        const auto children = f.rows("SELECT * FROM family_card_children WHERE couple_id = ?", {couples[0].value("id")});
        // K1 alone: K2 belongs to a deleted couple and K3 is deleted itself.
        QCOMPARE(children.size(), 1);
        QCOMPARE(children[0].value("person_id").toString(), newIdOf.value("P2"));
        // The three rows of the fixture and one copy. A copy of K2 or K3 under some other couple
        // would show up here.
        QCOMPARE(f.count("SELECT count(*) FROM family_card_children"), 4);
        const auto residents = f.rows("SELECT * FROM family_card_other_residents WHERE version_id = ?", {v.id});
        QCOMPARE(residents.size(), 1);
        QCOMPARE(residents[0].value("person_id").toString(), newIdOf.value("P2"));
        // Every copied row is queued for the backend with it; no history note was given.
        QCOMPARE(f.count("SELECT count(*) FROM sync_outbox WHERE table_name LIKE 'family_card%' AND status = 'queued'"),
                 1 + people.size() + couples.size() + children.size() + residents.size());
        // The sum above is 1 version + 2 people + 1 couple + 1 child + 1 resident = 6 queued rows.
        QCOMPARE(f.count("SELECT count(*) FROM family_audit_logs"), 0);

        // Notes given win; the latest version is the one copied whatever year is asked for.
        const db::FamilyCardVersion older = f.copy(2020, QStringLiteral("stare"));
        QCOMPARE(older.notes, QStringLiteral("stare"));
        // Two again: the version of 2024 that served as the source holds just the live people.
        QCOMPARE(f.rowsOf("family_card_people", "version_id", older.id), 2);
    }

    void aFailedInsertLeavesNothing()
    {
        CardFixture f;
        // Refuses one table of the card. ABORT undoes only the failing statement in SQLite, so
        // rows already copied vanish only if the whole copy is a single transaction. The trigger
        // comes after the fixture, which has to insert residents itself.
        f.exec("CREATE TRIGGER refuse BEFORE INSERT ON family_card_other_residents BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const int before = f.count("SELECT count(*) FROM family_card_people");
        QFuture<db::FamilyCardVersion> copying = f.cards->createVersionCopyPrevious("f1", 2024, std::nullopt, std::nullopt);
        // Runs the event loop until the copy ends or 30 seconds pass. A failed copy counts as
        // finished too.
        QVERIFY(QTest::qWaitFor([&] { return copying.isFinished(); }, 30000));
        // waitForFinished throws the exception stored in the future, which is how a refused copy
        // reaches the caller.
        QVERIFY_THROWS_EXCEPTION(std::exception, copying.waitForFinished());
        QCOMPARE(f.count("SELECT count(*) FROM family_card_versions"), 1);
        QCOMPARE(f.count("SELECT count(*) FROM family_card_people"), before);
        QCOMPARE(f.count("SELECT count(*) FROM family_card_couples"), 2);

        // The trigger is still in place, but an unknown family has no residents to copy, so here
        // the missing family is the cause of the failure.
        QFuture<db::FamilyCardVersion> noFamily = f.cards->createVersionCopyPrevious("nope", 2024, std::nullopt, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return noFamily.isFinished(); }, 30000));
        QVERIFY_THROWS_EXCEPTION(std::exception, noFamily.waitForFinished());
        QCOMPARE(f.count("SELECT count(*) FROM family_card_versions"), 1);
    }

    void aFirstVersionIsEmptyAndVersionsListNewestFirst()
    {
        FamilyDb f;
        f.add(FamilyDb::family("f2"));
        FamilyCardLocalDatasourceImpl source(*f.database);
        // With no earlier version there is nothing to copy. Empty notes are read back as no notes,
        // and a missing visit date stays missing.
        const auto first = awaitFuture(source.createVersionCopyPrevious("f2", 2023, std::nullopt, QStringLiteral("")));
        QVERIFY(!first.notes.has_value());
        QVERIFY(!first.visitDate.has_value());
        // Puts the first version clearly in the past. Otherwise both versions of 2023 could carry
        // the same time and their order would be open.
        f.exec("UPDATE family_card_versions SET updated_at = 50");
        const auto second = awaitFuture(source.createVersionCopyPrevious("f2", 2023, std::nullopt, QStringLiteral("druga")));
        // No notes are given, so they come from the latest version, which is the second one of
        // 2023, even though the new year is 2021.
        const auto older = awaitFuture(source.createVersionCopyPrevious("f2", 2021, std::nullopt, std::nullopt));
        // Empty until the callback has run, which tells "not called yet" from a list without
        // versions.
        std::optional<QList<db::FamilyCardVersion>> list;
        // A failed read turns into an empty list, which then fails the comparison of the ids.
        auto sub = source.watchVersions("f2", [&](const Result<QList<db::FamilyCardVersion>> &r) { list = r.value_or(QList<db::FamilyCardVersion>{}); });
        QVERIFY(QTest::qWaitFor([&] { return list.has_value(); }, 30000));
        QStringList ids;
        for (const auto &v : *list)
            ids << v.id;
        // Same year: the one updated last comes first; an older year follows every later one.
        QCOMPARE(ids, (QStringList{second.id, first.id, older.id}));
        QCOMPARE(older.notes, QStringLiteral("druga"));
    }

    void auditEntriesReadBackWithFallbacks()
    {
        FamilyDb f;
        f.add(FamilyDb::family("f1"));
        families::FamilyAuditService service(*f.database);
        awaitFuture(service.logAction(families::AuditAction::create, QStringLiteral("Dodano"), "f1", "f1", "p1", std::nullopt,
                                      QStringLiteral("Kancelaria")));
        const QVariantMap stored = f.rows("SELECT * FROM family_audit_logs").value(0);
        // The call names no entity type, so this is the one the service uses by itself.
        QCOMPARE(stored.value("entity_type").toString(), QStringLiteral("family"));
        QCOMPARE(stored.value("action").toString(), QStringLiteral("create"));
        QCOMPARE(stored.value("is_synced").toInt(), 0);
        // The entry is marked as not synced but does not go through the outbox, unlike the rows of
        // a card.
        QCOMPARE(f.count("SELECT count(*) FROM sync_outbox WHERE table_name = 'family_audit_logs'"), 0);

        // Builds a raw row with one time for all three time columns, so that ts alone decides its
        // place in the list.
        auto entry = [](const QString &id, const QString &action, const QString &type, int ts, const QString &family, int deleted) {
            return QVariantMap{{"id", id},        {"parish_id", "p1"},  {"entity_type", type}, {"entity_id", family},
                               {"action", action}, {"timestamp", ts},    {"family_id", family}, {"is_deleted", deleted},
                               {"created_at", ts}, {"updated_at", ts}};
        };
        // "CREATE" in capitals is not a known action and is read as update. The row is marked
        // deleted and must still be listed, and its large time puts it ahead of the entry logged
        // just now.
        f.insert("family_audit_logs", entry("a1", "CREATE", "Family", 2000000000, "f1", 1));
        // Time 1 makes this the oldest entry and therefore the last. The next row belongs to
        // another family and must not appear.
        f.insert("family_audit_logs", entry("a2", "delete", "family_member", 1, "f1", 0));
        f.insert("family_audit_logs", entry("a3", "delete", "family", 5, "other", 0));
        // Two layers: the optional tells whether the callback has run, the result inside it
        // whether the read succeeded.
        std::optional<Result<QList<families::FamilyAuditLog>>> got;
        auto sub = service.watchLogsForFamily("f1", [&](const auto &r) { got = r; });
        QVERIFY(QTest::qWaitFor([&] { return got.has_value(); }, 30000));
        QVERIFY(*got);
        // Refers to the data inside got, which the callback replaces at the next change. It must
        // not be used after the update further down.
        const auto &list = **got;
        // a1, the logged entry and a2, newest first.
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].id, QStringLiteral("a1"));
        QCOMPARE(list[0].action, families::AuditAction::update);
        QCOMPARE(list[0].entityType, families::AuditEntityType::family);
        // Columns that were never filled are read as absent data and do not fail the read.
        QVERIFY(!list[0].previousData && !list[0].newData);
        QCOMPARE(list[1].userName, QStringLiteral("Kancelaria"));
        QCOMPARE(list[2].action, families::AuditAction::delete_);
        QCOMPARE(list[2].entityType, families::AuditEntityType::familyMember);

        // Data that is not a JSON object fails the read.
        f.exec("UPDATE family_audit_logs SET new_data = '[1]' WHERE id = 'a2'");
        // "[1]" is valid JSON but an array. The running watch notices the update without a new
        // call, and one such row fails the whole list.
        QVERIFY(QTest::qWaitFor([&] { return got.has_value() && !*got; }, 30000));

        // Without a parish the entry is refused.
        QFuture<void> refused = service.logAction(families::AuditAction::update, std::nullopt, "f1", "f1", QString(), std::nullopt,
                                                  std::nullopt);
        // The refusal arrives through the future and not as an exception from the call, so the
        // test waits for the end before looking at it.
        QVERIFY(QTest::qWaitFor([&] { return refused.isFinished(); }, 30000));
        QVERIFY_THROWS_EXCEPTION(std::exception, refused.waitForFinished());
    }
};

SORVIA_TEST(TestFamilyCardVersions)
#include "test_family_card_versions.moc"
