/*
 * Runs the baptism datasource against a real SQLite store and checks what each write leaves
 * behind. A write touches up to three places together: the act's row, the audit log and the sync
 * outbox, whose pending row for an act holds its last write. Tests write through the datasource
 * and read the tables back with plain SQL, or use SQL to set up states that the datasource would
 * not write itself. Imports given a run id also keep a journal, from which undoImport puts the
 * register back, even after the store was closed and reopened. Live lists deliver through the
 * event loop, so their tests wait for a delivery before they make the next change.
 */
#include "baptism_fixtures.h"
#include "data/local/database_fixture.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"
#include "support/await_future.h"
#include "support/register_store_fixture.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>

using namespace baptisms;
using baptism_test::act;

namespace {

// Opens the fixture's store for the baptisms table. In the tests below errorOf() gives an empty
// text for a write that went through, so comparing it with QString() means success.
struct Store : RegisterStoreFixture<BaptismLocalDatasource> {
    Store() : RegisterStoreFixture(QStringLiteral("baptisms")) {}
};

using register_store_test::payloadOf;

} // namespace

class BaptismLocalDatasourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void actNumberCheck_data()
    {
        QTest::addColumn<QString>("storedNumber");
        QTest::addColumn<QString>("storedParish");
        QTest::addColumn<bool>("storedDeleted");
        QTest::addColumn<QString>("newNumber");
        QTest::addColumn<bool>("refused");
        // Blanks around the new number are ignored in the check, so " 12/2024 " clashes with the
        // stored 12/2024.
        QTest::newRow("same number with blanks around") << "12/2024" << "p1" << false << " 12/2024 " << true;
        QTest::newRow("other parish") << "1/2024" << "p2" << false << "1/2024" << false;
        QTest::newRow("deleted act's number") << "1/2024" << "p1" << true << "1/2024" << false;
        // The comparison is exact as to case: 1a/2024 and 1A/2024 are two numbers.
        QTest::newRow("letter case differs") << "1a/2024" << "p1" << false << "1A/2024" << false;
        // The trimming is done on the new number alone. A number that was stored with a blank is
        // compared as it stands and so does not clash with 5/2024.
        QTest::newRow("stored with blanks") << " 5/2024" << "p1" << false << "5/2024" << false;
        // Any number of acts may be without a number, so an empty one is exempt from the check.
        QTest::newRow("empty never checked") << "" << "p1" << false << "" << false;
    }
    void actNumberCheck()
    {
        QFETCH(QString, storedNumber);
        QFETCH(QString, storedParish);
        QFETCH(bool, storedDeleted);
        QFETCH(QString, newNumber);
        QFETCH(bool, refused);
        Store s;
        // The act already there, stored through the same add() and so subject to the same check;
        // it finds an empty table and has to succeed.
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("old"), storedNumber, storedParish))), QString());
        if (storedDeleted)
            QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("old"))), QString());
        // The new act gets the default parish of act(), which is p1. That is why an act stored
        // under p2 does not stand in its way.
        const QString error = s.errorOf(s.local.add(act(QStringLiteral("new"), newNumber)));
        if (refused) {
            // The message names the number without the blanks it was typed with. The text is fixed
            // because one row alone of the table expects a refusal.
            QCOMPARE(error, QStringLiteral("Numer aktu chrztu \"12/2024\" już istnieje w tej kartotece parafialnej. "
                                           "Każdy numer aktu w parafii musi być unikalny."));
            QVERIFY(s.row(QStringLiteral("new")).isEmpty());
            QCOMPARE(s.outbox().size(), 1); // only the first act's
        } else {
            QCOMPARE(error, QString());
            // Stored as given, blanks and all.
            QCOMPARE(s.row(QStringLiteral("new")).value(QStringLiteral("baptism_number")).toString(), newNumber);
        }
    }

    void anActKeepsItsOwnNumberOnSave()
    {
        Store s;
        Baptism b = act(QStringLiteral("a"), QStringLiteral("7/2024"));
        QCOMPARE(s.errorOf(s.local.add(b)), QString());
        b.baptizedFirstName = QStringLiteral("Józef");
        // On an update the check must leave out the act's own row, or saving any numbered act a
        // second time would be refused.
        QCOMPARE(s.errorOf(s.local.update(b)), QString());
    }

    void addWritesRowAuditAndOutboxInKeyOrder()
    {
        Store s;
        const Baptism b = act(QStringLiteral("a"), QStringLiteral("12/2024"));
        QCOMPARE(s.errorOf(s.local.add(b)), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        // A new act begins at revision 0, and later saves count up from there.
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 0);
        QVERIFY(row.value(QStringLiteral("father_occupation")).isNull());
        const auto outbox = s.outbox();
        QCOMPARE(outbox.size(), 1);
        const db::JsonObject payload = payloadOf(outbox.first());
        QStringList keys = payload.keys();
        // Keys that begin with an underscore, such as _op, steer the sync and are not columns.
        // They are dropped so that the comparison covers the act's fields alone.
        keys.removeIf([](const QString &k) { return k.startsWith(QLatin1Char('_')); });
        // The order is checked as well as the set, so db::JsonObject has to keep its keys as
        // inserted. The occupation columns and created_at are not in the payload.
        QCOMPARE(keys, (QStringList{"id", "parish_id", "baptism_number", "baptized_first_name", "baptized_last_name",
                                    "baptism_date", "birth_date", "birth_certificate_number", "birth_place",
                                    "priest_title", "priest_first_name", "priest_last_name", "father_first_name",
                                    "father_last_name", "father_age", "father_religion", "father_address",
                                    "mother_first_name", "mother_last_name", "mother_maiden_name", "mother_age",
                                    "mother_religion", "mother_address", "parents_connection_type",
                                    "godfather_first_name", "godfather_last_name", "godfather_age",
                                    "godfather_religion", "godfather_address", "godmother_first_name",
                                    "godmother_last_name", "godmother_age", "godmother_religion",
                                    "godmother_address", "priest_entries", "notes", "is_deleted", "updated_at"}));
        QCOMPARE(payload.value(QStringLiteral("parents_connection_type")).toString(), QStringLiteral("catholicMarriage"));
        // The time of the write is sent in UTC, with a Z at the end, while the baptism date is
        // sent without one.
        QVERIFY(payload.value(QStringLiteral("updated_at")).toString().endsWith(QLatin1Char('Z')));
        QVERIFY(!payload.value(QStringLiteral("baptism_date")).toString().endsWith(QLatin1Char('Z')));
        QCOMPARE(outbox.first().value(QStringLiteral("status")).toString(), QStringLiteral("queued"));
        const auto audit = s.audit();
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().value(QStringLiteral("action")).toString(), QStringLiteral("create"));
        // The audit keeps a short summary of the act: its number, the full name and the date, as
        // compact JSON in this key order.
        QCOMPARE(audit.first().value(QStringLiteral("new_values")).toString(),
                 QStringLiteral("{\"baptismNumber\":\"12/2024\",\"baptized\":\"Jan Kowalski\",\"baptismDate\":\"")
                     + isoText(b.baptismDate) + QStringLiteral("\"}"));
    }

    void updatesRaiseTheRevisionAndKeepOccupations()
    {
        Store s;
        Baptism b = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        QCOMPARE(s.errorOf(s.local.add(b)), QString());
        // The occupation is set by plain SQL, to stand for a column that a save through the
        // datasource must leave alone.
        s.rows(QStringLiteral("UPDATE baptisms SET father_occupation = 'stolarz' WHERE id = 'a'"));
        // Read before the updates, so the check below can show that a save keeps the time of
        // creation.
        const QVariant created = s.row(QStringLiteral("a")).value(QStringLiteral("created_at"));
        for (int i = 0; i < 2; ++i) {
            b.notes = QStringLiteral("zmiana %1").arg(i);
            QCOMPARE(s.errorOf(s.local.update(b)), QString());
        }
        const QVariantMap row = s.row(QStringLiteral("a"));
        // The add left 0 and each of the two updates adds one.
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 2);
        QCOMPARE(row.value(QStringLiteral("created_at")), created);
        // An update has to write its own columns only. Replacing the whole row would have cleared
        // this one.
        QCOMPARE(row.value(QStringLiteral("father_occupation")).toString(), QStringLiteral("stolarz"));
        // The column holds whole seconds, and the margin of five allows for a slow run.
        QVERIFY(row.value(QStringLiteral("updated_at")).toLongLong() >= db::DateTime::nowUtc().storedSeconds() - 5);
        // One pending outbox row per act, holding the last write.
        QCOMPARE(s.outbox().size(), 1);
        QCOMPARE(payloadOf(s.outbox().first()).value(QStringLiteral("notes")).toString(), QStringLiteral("zmiana 1"));
        QCOMPARE(s.audit().last().value(QStringLiteral("action")).toString(), QStringLiteral("update"));
    }

    void anUnknownIdIsAuditedButNotStored()
    {
        Store s;
        // Updating an id that is not stored counts as success: no row is made, but the audit and
        // the outbox each get an entry. The old values are null, as there was nothing to read them
        // from.
        QCOMPARE(s.errorOf(s.local.update(act(QStringLiteral("ghost"), QStringLiteral("1/2024")))), QString());
        QVERIFY(s.row(QStringLiteral("ghost")).isEmpty());
        QCOMPARE(s.audit().size(), 1);
        QVERIFY(s.audit().first().value(QStringLiteral("old_values")).isNull());
        QCOMPARE(s.outbox().size(), 1);

        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("nobody"))), QString());
        QCOMPARE(s.audit().last().value(QStringLiteral("action")).toString(), QStringLiteral("delete"));
        // The parish of a delete is read from the stored row; with no such row it stays empty.
        QCOMPARE(s.audit().last().value(QStringLiteral("parish_id")).toString(), QString());
        // Still the one row from the update above: unlike the update, a delete of an unknown id
        // puts nothing in the outbox.
        QCOMPARE(s.outbox().size(), 1);
    }

    void deletesAndTheirPayloads()
    {
        Store s;
        // The acts have no numbers, so the check for duplicate numbers does not get in the way.
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")})
            QCOMPARE(s.errorOf(s.local.add(act(id, QString()))), QString());
        // Marks the rows of the adds as sent. A pending row would take the delete into itself, and
        // the deletes could then not be counted as rows of their own.
        s.rows(QStringLiteral("UPDATE sync_outbox SET status = 'sent'"));
        const int auditBefore = int(s.audit().size());
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("a"))), QString());
        QVariantMap a = s.row(QStringLiteral("a"));
        // A delete is a mark on the row, which stays in the table. The sync mark is cleared, since
        // the backend does not know of the delete yet, and the revision stays at 0.
        QVERIFY(a.value(QStringLiteral("is_deleted")).toBool());
        QVERIFY(!a.value(QStringLiteral("is_synced")).toBool());
        QVERIFY(!a.value(QStringLiteral("deleted_at")).isNull());
        QCOMPARE(a.value(QStringLiteral("revision")).toInt(), 0);
        const auto single = s.outbox().last();
        // A delete sends a short payload that begins with the id, the parish, the mark and the
        // time, followed by the keys for the sync.
        QCOMPARE(payloadOf(single).keys().mid(0, 4), (QStringList{"id", "parish_id", "is_deleted", "updated_at"}));
        QVERIFY(payloadOf(single).keys().contains(QStringLiteral("_op")));
        QCOMPARE(payloadOf(single).value(QStringLiteral("_op")).toString(), QStringLiteral("delete"));

        QCOMPARE(s.errorOf(s.local.removeMany({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")})), QString());
        const auto rows = s.rows(QStringLiteral("SELECT * FROM sync_outbox WHERE status = 'queued' ORDER BY rowid"));
        // One row from the single delete and three from the bulk one. The loop starts at 1 because
        // row 0 is the single delete, which does carry the parish.
        QCOMPARE(rows.size(), 4);
        for (int i = 1; i < 4; ++i)
            QVERIFY(!payloadOf(rows.at(i)).contains(QStringLiteral("parish_id")));
        // The single delete is audited, the bulk one is not.
        QCOMPARE(s.audit().size(), auditBefore + 1);
        // The list of a parish leaves deleted acts out, and by now all four are deleted.
        QCOMPARE(awaitFuture(s.local.fetchAll(QStringLiteral("p1"))).size(), 0);
        // A deleted act is still found by id.
        QVERIFY(awaitFuture(s.local.getById(QStringLiteral("b"))).has_value());
    }

    void aWriteWithoutItsOutboxRowLeavesNothing()
    {
        Store s;
        // Makes the outbox insert fail inside the write. The act's row and its audit entry belong
        // to the same transaction, so both have to be rolled back; an act stored without its
        // outbox row would not be sent.
        s.rows(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY(!s.errorOf(s.local.add(act(QStringLiteral("a"), QStringLiteral("1/2024")))).isEmpty());
        QVERIFY(s.row(QStringLiteral("a")).isEmpty());
        QVERIFY(s.audit().isEmpty());
    }

    void restoreBringsBackADeletedAct()
    {
        Store s;
        const Baptism b = act(QStringLiteral("a"), QStringLiteral("3/2024"));
        QCOMPARE(s.errorOf(s.local.add(b)), QString());
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("a"))), QString());
        // One record is a deleted act and the other was never stored. The first is brought back
        // and the second is added, so restoring also works for acts whose row is gone.
        QCOMPARE(s.errorOf(s.local.restore({b, act(QStringLiteral("new"), QStringLiteral("4/2024"))})), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        QVERIFY(!row.value(QStringLiteral("is_deleted")).toBool());
        QVERIFY(row.value(QStringLiteral("deleted_at")).isNull());
        // The delete left the revision at 0, so the restore alone raised it to 1.
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 1);
        // The act's pending outbox row was first an add, then a delete, and is now a restore. The
        // later write takes the place of the earlier one, so the first row is still that of act a.
        QCOMPARE(payloadOf(s.outbox().first()).value(QStringLiteral("_op")).toString(), QStringLiteral("restore"));
        // Entry 2 follows the create and the delete; the log calls a restore an update.
        QCOMPARE(s.audit().at(2).value(QStringLiteral("action")).toString(), QStringLiteral("update"));
        QVERIFY(!s.row(QStringLiteral("new")).isEmpty());
        QCOMPARE(awaitFuture(s.local.fetchAll(QStringLiteral("p1"))).size(), 2);
    }

    void readingRowsBack()
    {
        Store s;
        Baptism b = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        b.father.address = QString();
        b.mother.address = QString();
        b.parentsConnectionOther = QStringLiteral("opis");
        QCOMPARE(s.errorOf(s.local.add(b)), QString());
        s.rows(QStringLiteral("UPDATE baptisms SET parents_connection_type = 'ślub' WHERE id = 'a'"));
        const Baptism read = *awaitFuture(s.local.getById(QStringLiteral("a")));
        // Both addresses were left empty. The flag is worked out from equal texts, and two empty
        // ones count as equal.
        QVERIFY(read.isMotherAddressSameAsFather);
        // The free text given above does not come back with the act that is read.
        QVERIFY(!read.parentsConnectionOther);
        // The column was set to a word other than the names the store writes, such as
        // catholicMarriage, and is read as married rather than failing the read.
        QCOMPARE(read.parentsConnection, ParentsConnectionType::married);
        // The date comes back as local time, so the day on show is the one that was entered.
        QVERIFY(!read.baptismDate.isUtc());
    }

    // The whole list is put in order after the read; it must be the order SQLite gives a page:
    // newest first, ties by the id's UTF-8 bytes (a character above U+FFFF after U+FFFD).
    void theWholeListIsInTheOrderOfAPage()
    {
        Store s;
        using baptism_test::localDay;
        const db::DateTime day = localDay(2024, 5, 12);
        // Most acts share one day, which leaves the order between them to the id. The ids are
        // added out of order, so the order of insertion cannot pass for the sorted one.
        const QList<std::pair<QString, db::DateTime>> acts{
            {QStringLiteral("b"), day},
            {QStringLiteral("a"), day},
            {QString::fromUtf16(u"a\U0001F600"), day},
            {QString::fromUtf16(u"a\uFFFD"), day},
            {QStringLiteral("A"), day},
            {QStringLiteral("old"), localDay(1990, 1, 1)},
            {QStringLiteral("new"), localDay(2025, 1, 1)},
            {QStringLiteral("ab"), day},
            // Alike in their first eight characters.
            {QStringLiteral("abcdefgh2"), day},
            {QStringLiteral("abcdefgh10"), day},
            {QStringLiteral("abcdefgh"), day},
            {QString::fromUtf16(u"abcdefgh\U0001F600"), day},
            {QString::fromUtf16(u"abcdefg\uFFFD"), day},
            {QStringLiteral("other-parish"), localDay(2030, 1, 1)},
        };
        int n = 0;
        for (const auto &[id, date] : acts)
            QCOMPARE(s.errorOf(s.local.add(act(id, QString::number(++n) + QStringLiteral("/2024"),
                                               id == QStringLiteral("other-parish") ? QStringLiteral("p2")
                                                                                    : QStringLiteral("p1"),
                                               date))),
                     QString());
        auto ids = [](const QList<Baptism> &list) {
            QStringList out;
            for (const Baptism &b : list)
                out << b.id;
            return out;
        };
        const QStringList whole = ids(awaitFuture(s.local.fetchAll(QStringLiteral("p1"))));
        // The bound lies after every act and the limit of 100 above their number, so this one page
        // holds the whole parish.
        const QStringList page =
            ids(awaitFuture(s.local.fetchBefore(QStringLiteral("p1"), localDay(2100, 1, 1), 100)));
        QCOMPARE(whole, page);
        // Bytes decide the ties: A (0x41) comes before a (0x61), a shorter id before a longer one
        // that begins with it, and abcdefgh10 before abcdefgh2 because 1 is below 2. The act of
        // the other parish has the latest date and would stand first if it got in.
        QCOMPARE(whole, (QStringList{QStringLiteral("new"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("ab"),
                                     QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh10"), QStringLiteral("abcdefgh2"),
                                     QString::fromUtf16(u"abcdefgh\U0001F600"), QString::fromUtf16(u"abcdefg\uFFFD"),
                                     QString::fromUtf16(u"a\uFFFD"), QString::fromUtf16(u"a\U0001F600"),
                                     QStringLiteral("b"), QStringLiteral("old")}));
        QList<Baptism> watched;
        auto sub = s.local.watch(QStringLiteral("p1"), [&](const Result<QList<Baptism>> &r) { watched = *r; });
        QVERIFY(QTest::qWaitFor([&] { return !watched.isEmpty(); }));
        // The live list has an order of its own to keep, and it must agree with the page as well.
        QCOMPARE(ids(watched), page);
    }

    void actNumbersOfTheParish()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("a"), QStringLiteral(" 1/2024 ")))), QString());
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("b"), QString()))), QString());
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("c"), QStringLiteral("9/2024"), QStringLiteral("p2")))), QString());
        QStringList numbers = awaitFuture(s.local.getAllActNumbers(QStringLiteral("p1")));
        // Sorted here, so the test does not rest on the order in which the store returns the
        // numbers.
        numbers.sort();
        // Numbers come back as stored, with their blanks, and an act without a number gives an
        // empty text. The act of p2 is left out.
        QCOMPARE(numbers, (QStringList{QString(), QStringLiteral(" 1/2024 ")}));
    }

    void importsMatchPerParishAndSkipUnchangedActs()
    {
        Store s;
        const Baptism other = act(QStringLiteral("shared-id"), QStringLiteral("1/2024"), QStringLiteral("p2"));
        QCOMPARE(s.errorOf(s.local.add(other)), QString());
        // The same id as an act of the other parish. Ids are matched within one parish, so this
        // counts as a new act and must not overwrite the other.
        Baptism mine = act(QStringLiteral("shared-id"), QStringLiteral("2/2024"));
        mine.isSynced = true;
        QCOMPARE(s.errorOf(s.local.importBatch({mine})), QString());
        // The other parish's act is untouched; ours got an id of its own.
        QCOMPARE(s.row(QStringLiteral("shared-id")).value(QStringLiteral("parish_id")).toString(), QStringLiteral("p2"));
        const auto ours = s.rows(QStringLiteral("SELECT id FROM baptisms WHERE parish_id = 'p1'"));
        QCOMPARE(ours.size(), 1);
        QVERIFY(ours.first().value(QStringLiteral("id")).toString() != QStringLiteral("shared-id"));

        // A backend echo of an unchanged act writes nothing.
        const QString id = ours.first().value(QStringLiteral("id")).toString();
        const QVariantMap before = s.row(id);
        const int audits = int(s.audit().size());
        Baptism echo = mine;
        // The echo has to carry the id the store gave, as the backend would send it; with the
        // shared id it would not point at the stored row.
        echo.id = id;
        QCOMPARE(s.errorOf(s.local.importBatch({echo})), QString());
        // The whole row is compared, so the revision and the time of the last change must be
        // untouched too.
        QCOMPARE(s.row(id), before);
        QCOMPARE(s.audit().size(), audits);
    }

    // Another computer's act under the number of an act not yet sent from here leaves this act
    // as it is: the sync run holds the other aside as a clash of numbers.
    void aBackendActLeavesAnUnsentActOfItsNumber()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("mine"), QStringLiteral("1/2026")))), QString());
        const QVariantMap before = s.row(QStringLiteral("mine"));
        Baptism theirs = act(QStringLiteral("theirs"), QStringLiteral("1/2026"));
        theirs.baptizedFirstName = QStringLiteral("Tomasz");
        theirs.baptizedLastName = QStringLiteral("Zieliński");
        theirs.isSynced = true;
        // Leaving the act out is not an error: the import reports success although nothing was
        // stored, and neither act takes over the other's row.
        QCOMPARE(s.errorOf(s.local.importBatch({theirs}, true)), QString());
        QCOMPARE(s.row(QStringLiteral("mine")), before);
        QVERIFY(s.row(QStringLiteral("theirs")).isEmpty());
    }

    void aCsvImportKeepsWhatTheFileDoesNotCarry()
    {
        Store s;
        const Baptism stored = act(QStringLiteral("a"), QStringLiteral("5/2024"));
        QCOMPARE(s.errorOf(s.local.add(stored)), QString());
        // The act is marked as synced first, so that the last check can show the import clearing
        // the mark. The occupation stands for a column the file does not have.
        s.rows(QStringLiteral("UPDATE baptisms SET is_synced = 1, mother_occupation = 'lekarka' WHERE id = 'a'"));
        Baptism fromFile = stored;
        // Resetting these fields stands for columns that the file leaves empty. The stored values
        // have to survive, as an empty cell says nothing about the act.
        fromFile.birthDate.reset();
        fromFile.father.age.reset();
        fromFile.father.address = QString();
        fromFile.mother.religion = QStringLiteral("Rzymskokatolicka");
        fromFile.notes = QStringLiteral("z pliku");
        fromFile.isSynced = true; // "Zesynchronizowane" said so
        const ImportStats stats = awaitFuture(s.local.importWithStats({fromFile}));
        // The first figure counts created acts and the second updated ones, so this is one update.
        QCOMPARE(stats, (ImportStats{0, 1, 0}));
        const QVariantMap row = s.row(QStringLiteral("a"));
        QCOMPARE(row.value(QStringLiteral("notes")).toString(), QStringLiteral("z pliku"));
        QVERIFY(!row.value(QStringLiteral("birth_date")).isNull());
        QCOMPARE(row.value(QStringLiteral("father_age")).toInt(), 34);
        QCOMPARE(row.value(QStringLiteral("father_address")).toString(), QStringLiteral("ul. Długa 1"));
        // Another spelling in the file does not reach the register: the column holds the one form
        // the store uses.
        QCOMPARE(row.value(QStringLiteral("mother_religion")).toString(), QStringLiteral("rzymskokatolickie"));
        QCOMPARE(row.value(QStringLiteral("mother_occupation")).toString(), QStringLiteral("lekarka"));
        // Changed by a file: pushed again.
        QVERIFY(!row.value(QStringLiteral("is_synced")).toBool());

        Baptism fresh = act(QStringLiteral("b"), QStringLiteral("6/2024"));
        fresh.isSynced = true;
        QCOMPARE(awaitFuture(s.local.importWithStats({fresh})), (ImportStats{1, 0, 0}));
        // A file cannot vouch for the backend, so the mark it claims is ignored for a new act just
        // as for a changed one.
        QVERIFY(!s.row(QStringLiteral("b")).value(QStringLiteral("is_synced")).toBool());
    }

    // A file import stopped after its first batches (the store closed under it): the batches
    // stored keep their journal, the reopened store offers their undo, and the undo gives
    // the register back exactly as it was, with its audit and outbox rows.
    void anImportStoppedHalfWayIsUndoneAfterReopening()
    {
        TestDatabase t;
        // An import batch and an undo set the log's steps and the page cache for their own
        // length only; every other write runs with the connection's settings.
        const auto settings = [&t] {
            // The three settings are read through the database's own connection, the one the
            // datasource writes with; a second connection would show its own values.
            return t->run([](db::Connection &c) {
                QStringList values;
                for (const char *pragma : {"wal_autocheckpoint", "cache_size", "mmap_size"})
                    values << c.queryValue(QStringLiteral("PRAGMA ") + QLatin1String(pragma)).toString();
                return values;
            });
        };
        const QStringList ownSettings = settings();
        const Baptism kept = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        QList<Baptism> before;
        {
            BaptismLocalDatasource local(*t);
            // Imported without a run id, so it does not belong to the run that is undone later.
            QCOMPARE(awaitFuture(local.importWithStats({kept})).created, 1);
            // The state the undo has to give back, taken after the first import and before run-1
            // writes anything.
            before = awaitFuture(local.fetchAll(QStringLiteral("p1")));
            Baptism changed = kept;
            changed.baptizedLastName = QStringLiteral("Żółkiewski");
            changed.notes = QStringLiteral("z pliku");
            const QString run = QStringLiteral("run-1");
            const ImportStats first = awaitFuture(
                local.importWithStats({changed, act(QStringLiteral("b"), QStringLiteral("2/2024"))}, run, QStringLiteral("chrzty")));
            // One act updated (a) and one created (b). Only the sum matters here, and the next
            // batch adds c under the same run, which makes three records.
            QCOMPARE(first.created + first.updated, 2);
            QCOMPARE(awaitFuture(local.importWithStats({act(QStringLiteral("c"), QStringLiteral("3/2024"))}, run)).created, 1);
            QCOMPARE(settings(), ownSettings);
        }
        // The datasource went out of scope above, before its database closes. The close is waited
        // for, so the file is free when it is opened again.
        t.database->close().waitForFinished();
        t.database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("guest")));

        BaptismLocalDatasource again(*t);
        const std::optional<ImportRun> run = awaitFuture(again.lastImport(QStringLiteral("p1")));
        QVERIFY(run.has_value());
        QCOMPARE(run->id, QStringLiteral("run-1"));
        // Both batches count as one run: a and b from the first and c from the second. The journal
        // was read from the file, as nothing in memory outlived the close.
        QCOMPARE(run->records, 3);
        // The length of the log before the undo, used below as an offset to look at the entries of
        // the undo alone.
        const qsizetype auditBefore =
            t->run([](db::Connection &c) { return c.query(QStringLiteral("SELECT * FROM audit_logs")).size(); });
        QCOMPARE(awaitFuture(again.undoImport(run->id)), 3);
        QCOMPARE(settings(), ownSettings);

        const QList<Baptism> after = awaitFuture(again.fetchAll(QStringLiteral("p1")));
        QCOMPARE(after.size(), before.size());
        Baptism restored = after.first();
        // The undo is itself a write and sets the time and the sync mark anew. These two are
        // evened out so the comparison covers everything else.
        restored.updatedAt = before.first().updatedAt;
        restored.isSynced = before.first().isSynced;
        QCOMPARE(restored, before.first());
        const auto audit = t->run([&](db::Connection &c) {
            // SQLite takes an OFFSET only together with a LIMIT, and a limit of -1 means no limit.
            return c.query(QStringLiteral("SELECT action, record_id FROM audit_logs ORDER BY rowid LIMIT -1 OFFSET ?"),
                           {auditBefore});
        });
        QStringList actions;
        for (const QVariantMap &row : audit)
            actions << row.value(QStringLiteral("action")).toString() + QLatin1Char(':') + row.value(QStringLiteral("record_id")).toString();
        actions.sort();
        // Acts the run created are deleted, and the act it changed is updated back. The list is
        // sorted first, so the order of the undo is left open.
        QCOMPARE(actions, (QStringList{"delete:b", "delete:c", "update:a"}));
        // Every undone record has its pending outbox row for the engine.
        const auto pending = t->run([](db::Connection &c) {
            return c.query(QStringLiteral("SELECT record_id FROM sync_outbox WHERE table_name = 'baptisms' AND status = 'queued'"));
        });
        QCOMPARE(int(pending.size()), 3);
        // An undone run is no longer on offer, so it cannot be undone twice.
        QVERIFY(!awaitFuture(again.lastImport(QStringLiteral("p1"))).has_value());
    }

    // One run writes the same acts in two batches: the journal keeps each act once, with the
    // state it had before the run, and the undo goes back to it.
    void anActWrittenTwiceByOneRunIsUndoneToItsStateBefore()
    {
        Store s;
        const Baptism kept = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        QCOMPARE(awaitFuture(s.local.importWithStats({kept})).created, 1);
        const QList<Baptism> before = awaitFuture(s.local.fetchAll(QStringLiteral("p1")));
        const QString run = QStringLiteral("run-1");
        Baptism changed = kept, added = act(QStringLiteral("b"), QStringLiteral("2/2024"));
        changed.notes = QStringLiteral("pierwszy plik");
        // The first batch creates b and updates a; the second, below, finds both stored and
        // updates them.
        QCOMPARE(awaitFuture(s.local.importWithStats({changed, added}, run, QStringLiteral("chrzty"))), (ImportStats{1, 1, 0}));
        changed.notes = QStringLiteral("drugi plik");
        added.notes = QStringLiteral("drugi plik");
        QCOMPARE(awaitFuture(s.local.importWithStats({changed, added}, run, QStringLiteral("chrzty"))), (ImportStats{0, 2, 0}));

        // A null previous_json marks an act that the run itself created, so the undo deletes it;
        // otherwise the column holds the act to go back to.
        const auto journal = s.rows(QStringLiteral("SELECT record_id, previous_json IS NULL AS created FROM import_run_rows "
                                                   "WHERE run_id = ? ORDER BY rowid"),
                                    {run});
        QCOMPARE(journal.size(), 2);
        QCOMPARE(journal[0].value(QStringLiteral("record_id")).toString(), QStringLiteral("a"));
        QVERIFY(!journal[0].value(QStringLiteral("created")).toBool());
        QCOMPARE(journal[1].value(QStringLiteral("record_id")).toString(), QStringLiteral("b"));
        // The second batch found b already stored, yet its entry must still say created. Had that
        // batch rewritten the journal, the undo would keep b and give a the note of the first
        // file.
        QVERIFY(journal[1].value(QStringLiteral("created")).toBool());

        QCOMPARE(awaitFuture(s.local.undoImport(run)), 2);
        const QList<Baptism> after = awaitFuture(s.local.fetchAll(QStringLiteral("p1")));
        QCOMPARE(after.size(), 1);
        Baptism restored = after.first();
        restored.updatedAt = before.first().updatedAt;
        restored.isSynced = before.first().isSynced;
        QCOMPARE(restored, before.first());
        // Undoing a created act marks it deleted and keeps its row.
        QVERIFY(s.row(QStringLiteral("b")).value(QStringLiteral("is_deleted")).toBool());
    }

    // A journal of an earlier version (keyed by run and record) takes the new shape at the
    // file's opening with its rows in order, and its run is still undone.
    void anEarlierJournalIsKeptAtOpening()
    {
        TestDatabase t;
        const Baptism kept = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        {
            BaptismLocalDatasource local(*t);
            QCOMPARE(awaitFuture(local.importWithStats({kept})).created, 1);
            Baptism changed = kept;
            changed.notes = QStringLiteral("z pliku");
            // The batch is in the order c, a, b on purpose: reading the old table by its key would
            // give a, b, c, and the check of the order below would then fail.
            const QList<Baptism> batch{act(QStringLiteral("c"), QStringLiteral("3/2024")), changed,
                                       act(QStringLiteral("b"), QStringLiteral("2/2024"))};
            QCOMPARE(awaitFuture(local.importWithStats(batch, QStringLiteral("run-1"), QStringLiteral("chrzty"))).created, 2);
        }
        t->run([](db::Connection &c) {
            // Builds the journal in its earlier shape and fills it from the present one in row
            // order, so the next opening finds a file that it has to convert.
            c.execute(QStringLiteral("CREATE TABLE keyed (run_id TEXT NOT NULL, record_id TEXT NOT NULL, previous_json TEXT, "
                                     "PRIMARY KEY (run_id, record_id))"));
            c.execute(QStringLiteral("INSERT INTO keyed SELECT * FROM import_run_rows ORDER BY rowid"));
            c.execute(QStringLiteral("DROP TABLE import_run_rows"));
            c.execute(QStringLiteral("ALTER TABLE keyed RENAME TO import_run_rows"));
        });
        t.database->close().waitForFinished();
        // Opening the database does the conversion; the queries below read its result.
        t.database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("guest")));

        const auto shape = t->run([](db::Connection &c) {
            QStringList ids;
            for (const QVariantMap &row : c.query(QStringLiteral("SELECT record_id FROM import_run_rows ORDER BY rowid")))
                ids << row.value(QStringLiteral("record_id")).toString();
            return std::pair(c.queryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'import_run_rows'")).toString(),
                             ids);
        });
        // The earlier shape is told by its primary key, so the stored definition must no longer
        // have one.
        QVERIFY2(!shape.first.contains(QStringLiteral("PRIMARY KEY")), qPrintable(shape.first));
        QCOMPARE(shape.second, (QStringList{"c", "a", "b"}));
        BaptismLocalDatasource again(*t);
        QCOMPARE(awaitFuture(again.undoImport(QStringLiteral("run-1"))), 3);
        const QList<Baptism> after = awaitFuture(again.fetchAll(QStringLiteral("p1")));
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first().notes, kept.notes);
    }

    void importsNeverReviveADeletedAct()
    {
        Store s;
        const Baptism b = act(QStringLiteral("a"), QStringLiteral("8/2024"));
        QCOMPARE(s.errorOf(s.local.add(b)), QString());
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("a"))), QString());
        // The import passes over the deleted act without an error and without counting it as
        // created or updated. A deleted act comes back through restore() or an undo, not through a
        // file or the backend.
        QCOMPARE(s.errorOf(s.local.importBatch({b})), QString());
        QCOMPARE(awaitFuture(s.local.importWithStats({b})), (ImportStats{0, 0, 0}));
        QVERIFY(s.row(QStringLiteral("a")).value(QStringLiteral("is_deleted")).toBool());
    }

    void theLiveListFollowsTheTable()
    {
        Store s;
        QList<int> sizes;
        auto sub = s.local.watch(QStringLiteral("p1"), [&](const Result<QList<Baptism>> &r) { sizes << int(r->size()); });
        // The empty list is delivered too. Waiting for it first makes sure that the add below is
        // seen as a change and not as part of the first read.
        QVERIFY(QTest::qWaitFor([&] { return sizes.size() == 1; }));
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("a"), QStringLiteral("1/2024")))), QString());
        // Looks at the last size and not at the number of deliveries, as one write may lead to
        // more than one.
        QVERIFY(QTest::qWaitFor([&] { return !sizes.isEmpty() && sizes.last() == 1; }));
        // Dropping the subscription ends the watch. The pause below gives a late delivery the time
        // to show itself before the count is compared.
        sub.reset();
        const qsizetype seen = sizes.size();
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("b"), QStringLiteral("2/2024")))), QString());
        QTest::qWait(100);
        QCOMPARE(sizes.size(), seen);
    }

    // The list screen's live list read again takes each act it finds unchanged, or only marked
    // synced, from the list delivered before (their texts shared, not held twice); a changed
    // act shows as stored. Acts deleted before them put them out of their earlier places.
    void aListReadAgainSharesTheActsItFindsUnchanged_data()
    {
        QTest::addColumn<int>("deletedBefore");
        QTest::newRow("in their places") << 0;
        QTest::newRow("after many deleted acts") << 12;
    }
    void aListReadAgainSharesTheActsItFindsUnchanged()
    {
        QFETCH(int, deletedBefore);
        Store s;
        for (int i = 0; i < deletedBefore; ++i)
            QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("d%1").arg(i), QStringLiteral("%1/2023").arg(i + 1)))), QString());
        for (const char *id : {"kept", "synced", "changed"})
            QCOMPARE(s.errorOf(s.local.add(act(QString::fromLatin1(id), QString::fromLatin1(id) + QStringLiteral("/2024")))),
                     QString());
        QList<QList<Baptism>> lists;
        // The subscription is declared after the list its callback fills, so it ends first and the
        // callback cannot write to a list that is gone.
        auto sub = s.local.watchInActOrder(QStringLiteral("p1"), [&](const Result<QList<Baptism>> &r, auto, auto) { lists << *r; });
        QVERIFY(QTest::qWaitFor([&] { return lists.size() == 1; }));
        s.rows(QStringLiteral("UPDATE baptisms SET is_deleted = 1 WHERE id LIKE 'd%'"));
        s.rows(QStringLiteral("UPDATE baptisms SET is_synced = 1 WHERE id = 'synced'"));
        // The changed act is marked as synced too, so the wait below can tell from the marks that
        // the last of the three statements has been read.
        s.rows(QStringLiteral("UPDATE baptisms SET notes = 'nowe', is_synced = 1 WHERE id = 'changed'"));
        QVERIFY(QTest::qWaitFor([&] {
            return !lists.isEmpty() && lists.last().size() == 3
                   && std::all_of(lists.last().cbegin(), lists.last().cend(), [](const Baptism &b) { return b.id == QStringLiteral("kept") || b.isSynced; });
        }));
        // Expects the id to be in the list, since the end iterator would be dereferenced
        // otherwise. The act is returned as a copy, but its strings keep their shared buffers, so
        // their addresses can still be compared.
        auto byId = [](const QList<Baptism> &list, const QString &id) {
            return *std::find_if(list.cbegin(), list.cend(), [&](const Baptism &b) { return b.id == id; });
        };
        // Copies: a later delivery, while the store is read below, grows the list of lists.
        const QList<Baptism> before = lists.first(), after = lists.last();
        for (const QString &id : {QStringLiteral("kept"), QStringLiteral("synced"), QStringLiteral("changed")}) {
            const Baptism was = byId(before, id), now = byId(after, id);
            // Two QStrings share one buffer when their data addresses are equal, which separates
            // an act taken over from one read anew with the same text.
            const bool shared = now.id.constData() == was.id.constData();
            QCOMPARE(shared, id != QStringLiteral("changed"));
            QCOMPARE(now, *awaitFuture(s.local.getById(id)));
        }
        QVERIFY(byId(after, QStringLiteral("synced")).isSynced);
        QCOMPARE(*byId(after, QStringLiteral("changed")).notes, QStringLiteral("nowe"));
    }

    // A change of the table that leaves the parish's acts as they were (another parish's act, a
    // file matched act for act) delivers the list delivered before, not a copy of the book
    // beside it; so does a push's marks, given beside that list. A change of one act delivers a
    // new list, the marks in its acts.
    void aBookReadAgainUnchangedIsTheListDeliveredBefore()
    {
        Store s;
        for (const char *id : {"a", "b", "c"})
            QCOMPARE(s.errorOf(s.local.add(act(QString::fromLatin1(id), QString::fromLatin1(id) + QStringLiteral("/2024")))),
                     QString());
        QList<QList<Baptism>> lists;
        QList<RegisterSyncMarks> marks;
        auto sub = s.local.watchInActOrder(QStringLiteral("p1"), [&](const Result<QList<Baptism>> &r, auto, RegisterSyncMarks m) {
            lists << *r;
            marks << m;
        });
        QVERIFY(QTest::qWaitFor([&] { return lists.size() == 1; }));
        // Touches every row without changing a value. The watch sees a write to the table and
        // reads again, but finds the same acts.
        s.rows(QStringLiteral("UPDATE baptisms SET notes = notes"));
        QVERIFY(QTest::qWaitFor([&] { return lists.size() == 2; }));
        // The address of the list's own array is compared, so the whole list is shared and not
        // only its texts. Keeping the first list in lists also keeps that address from being used
        // again.
        QCOMPARE(lists.at(1).constData(), lists.at(0).constData());
        QVERIFY(!marks.at(1));
        s.rows(QStringLiteral("UPDATE baptisms SET is_synced = 1 WHERE id IN ('a', 'c')"));
        QVERIFY(QTest::qWaitFor([&] { return lists.size() == 3; }));
        QCOMPARE(lists.at(2).constData(), lists.at(0).constData());
        // The marks come as a map beside the unchanged list and hold the acts whose mark changed:
        // a and c, but not b.
        QVERIFY(marks.at(2));
        QCOMPARE(*marks.at(2), (QHash<QString, bool>{{QStringLiteral("a"), true}, {QStringLiteral("c"), true}}));
        s.rows(QStringLiteral("UPDATE baptisms SET notes = 'nowe' WHERE id = 'b'"));
        QVERIFY(QTest::qWaitFor([&] { return lists.size() == 4; }));
        QVERIFY(lists.at(3).constData() != lists.at(0).constData());
        QVERIFY(!marks.at(3));
        QCOMPARE(lists.at(3).size(), 3);
        // Acts a and c were marked earlier beside the old list. The new list has to hold those
        // marks in the acts themselves, or they would differ from what getById reads.
        for (const Baptism &now : lists.at(3))
            QCOMPARE(now, *awaitFuture(s.local.getById(now.id)));
    }

    // A new watch of a list on show (a reload after a save) takes the acts its first read finds
    // unchanged from that list; the act saved meanwhile shows as stored.
    void aNewWatchOfAListOnShowSharesItsUnchangedActs()
    {
        Store s;
        for (const char *id : {"kept", "saved"})
            QCOMPARE(s.errorOf(s.local.add(act(QString::fromLatin1(id), QString::fromLatin1(id) + QStringLiteral("/2024")))),
                     QString());
        QList<Baptism> shown;
        auto sub = s.local.watchInActOrder(QStringLiteral("p1"), [&](const Result<QList<Baptism>> &r, auto, auto) { shown = *r; });
        QVERIFY(QTest::qWaitFor([&] { return shown.size() == 2; }));
        // The first watch ends before the change, so shown keeps the state from before the save
        // and can be handed to the next watch as the list on show.
        sub.reset();
        s.rows(QStringLiteral("UPDATE baptisms SET notes = 'nowe' WHERE id = 'saved'"));
        QList<Baptism> again;
        auto next = s.local.watchInActOrder(QStringLiteral("p1"), [&](const Result<QList<Baptism>> &r, auto, auto) { again = *r; }, shown);
        QVERIFY(QTest::qWaitFor([&] { return again.size() == 2; }));
        auto byId = [](const QList<Baptism> &list, const QString &id) {
            return *std::find_if(list.cbegin(), list.cend(), [&](const Baptism &b) { return b.id == id; });
        };
        QCOMPARE(byId(again, QStringLiteral("kept")).id.constData(), byId(shown, QStringLiteral("kept")).id.constData());
        // The saved act must not be taken from the handed list, even though its id is the same:
        // its note differs, so it is read anew.
        QVERIFY(byId(again, QStringLiteral("saved")).id.constData() != byId(shown, QStringLiteral("saved")).id.constData());
        QCOMPARE(*byId(again, QStringLiteral("saved")).notes, QStringLiteral("nowe"));
    }

    // An import holds the list: what it writes meanwhile comes in one delivery at the release.
    void aHeldLiveListDeliversOnceAtItsRelease()
    {
        Store s;
        QList<int> sizes;
        auto sub = s.local.watch(QStringLiteral("p1"), [&](const Result<QList<Baptism>> &r) { sizes << int(r->size()); });
        QVERIFY(QTest::qWaitFor([&] { return sizes.size() == 1; }));
        // From here on the watch keeps changes back. The three adds still go to the store at once;
        // only the deliveries wait.
        sub->hold();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("a%1").arg(i), QStringLiteral("%1/2024").arg(i + 1)))), QString());
        QTest::qWait(100);
        // Still the first, empty delivery alone, after three writes and a pause.
        QCOMPARE(sizes, QList<int>{0});
        sub->release();
        QVERIFY(QTest::qWaitFor([&] { return sizes.size() == 2; }));
        QCOMPARE(sizes.last(), 3);
        // A second pause, to catch a delivery made for each write: three adds have to end in one
        // delivery of three acts.
        QTest::qWait(100);
        QCOMPARE(sizes.size(), 2);
        // Let go, it follows every change again.
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("b"), QStringLiteral("9/2024")))), QString());
        QVERIFY(QTest::qWaitFor([&] { return sizes.last() == 4; }));
    }
};

SORVIA_TEST(BaptismLocalDatasourceTest)
#include "test_baptism_local_datasource.moc"
