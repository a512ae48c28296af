/*
 * Checks that a priest written locally leaves both a row in priests and a JSON payload in
 * sync_outbox. Two tests call the local data source through a small fixture; the last goes through
 * the repository built from a ParishContainer, whose fake backend records the requests it gets.
 * Writes return futures, so each is awaited before the tables are read back with plain SQL. The
 * outbox row is looked up by record id, which is why the ids k1 and k2 tie the steps of a test
 * together.
 */
#include "data/local/app_database.h"
#include "data/local/database_fixture.h"
#include "data/remote/supabase/fake_backend.h"
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"
#include "features/parish_setup/support/parish_container.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The id is appended to the last name, so k1 becomes "Nowak k1" and two priests differ in more
// than their key. The instant is fixed, which keeps the rows the same from run to run.
Priest priest(const QString &id, bool main = false)
{
    Priest p;
    p.id = id;
    p.parishId = QStringLiteral("p1");
    p.firstName = QStringLiteral("Jan");
    p.lastName = QStringLiteral("Nowak ") + id;
    p.title = QStringLiteral("Ks.");
    p.createdAt = db::DateTime::fromMSecs(1700000000000, true);
    p.updatedAt = p.createdAt;
    p.isMain = main;
    return p;
}

// Member order matters: local is built from *database, so the database has to be declared first
// and is destroyed last.
struct Fixture {
    TestDatabase database;
    std::shared_ptr<PriestsLocalDataSourceImpl> local = std::make_shared<PriestsLocalDataSourceImpl>(*database);

    // Takes the first outbox row of the record. Without one, value(0) is an empty map and the
    // result an empty object, so a comparison fails instead of the test crashing.
    QJsonObject payload(const QString &id)
    {
        const auto rows = database->run([&](db::Connection &c) {
            return c.query(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE record_id = ?"), {id});
        });
        return QJsonDocument::fromJson(rows.value(0).value(QStringLiteral("payload_json")).toString().toUtf8()).object();
    }
    // There is no filter on is_deleted, so softly deleted priests can still be inspected.
    QVariantMap row(const QString &id)
    {
        return database->run([&](db::Connection &c) {
            return c.query(QStringLiteral("SELECT * FROM priests WHERE id = ?"), {id}).value(0);
        });
    }
};

} // namespace

class PriestDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localWritesQueueTheirPayloads()
    {
        Fixture f;
        Priest p = priest(QStringLiteral("k1"), true);
        // The flag is set to show that an add ignores it: the queued payload says false, while
        // is_main is passed on as given.
        p.isDeleted = true;
        awaitFuture(f.local->addPriest(p));
        QCOMPARE(f.payload("k1").value("is_deleted"), QJsonValue(false));
        QCOMPARE(f.payload("k1").value("is_main"), QJsonValue(true));

        p.firstName = QStringLiteral("Piotr");
        awaitFuture(f.local->updatePriest(p));
        QCOMPARE(f.payload("k1").value("first_name").toString(), QStringLiteral("Piotr"));
        // An update does carry the flag. p still has isDeleted set from above, so the same record
        // is now queued as deleted.
        QCOMPARE(f.payload("k1").value("is_deleted"), QJsonValue(true));
        QCOMPARE(f.payload("k1").value("is_synced"), QJsonValue(false));

        awaitFuture(f.local->addPriest(priest(QStringLiteral("k2"))));
        awaitFuture(f.local->deletePriest(QStringLiteral("k2")));
        const QJsonObject deleted = f.payload("k2");
        QCOMPARE(deleted.value("_op").toString(), QStringLiteral("delete"));
        // QJsonObject returns its keys sorted, so the expected list has to be in that order too. A
        // delete sends the id and flags but none of the priest's names.
        QCOMPARE(deleted.keys(), (QStringList{"_op", "_queued_at", "_req_id", "id", "is_deleted", "is_synced"}));
        QCOMPARE(f.row("k2").value("is_deleted").toInt(), 1);
        QVERIFY(f.row("k2").value("deleted_at").isNull());
        // Both priests are gone from the list: k2 through deletePriest, k1 because its update
        // stored isDeleted as true.
        QVERIFY(awaitFuture(f.local->listPriests(QStringLiteral("p1"))).isEmpty());
    }

    // A priest's change and its outbox row are one write: when queueing fails, neither stands.
    void aFailedQueueLeavesThePriestAsItWas()
    {
        Fixture f;
        Priest p = priest(QStringLiteral("k1"));
        awaitFuture(f.local->addPriest(p));
        f.database->run([](db::Connection &c) {
            // The trigger fires on UPDATE only. It works because addPriest has already queued a
            // row for k1, which the next writes change in place; it must therefore be created
            // after the add.
            c.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_outbox BEFORE UPDATE ON sync_outbox "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        });
        // The try block covers only waitForFinished, which rethrows the exception stored in the
        // future. The awaitFuture before it just lets the write finish.
        auto fails = [](QFuture<void> write) {
            awaitFuture(write);
            try {
                write.waitForFinished();
            } catch (const std::exception &) {
                return true;
            }
            return false;
        };
        p.firstName = QStringLiteral("Piotr");
        QVERIFY(fails(f.local->updatePriest(p)));
        QVERIFY(fails(f.local->deletePriest(QStringLiteral("k1"))));
        QCOMPARE(f.row("k1").value("first_name").toString(), QStringLiteral("Jan"));
        QCOMPARE(f.row("k1").value("is_deleted").toInt(), 0);
        QCOMPARE(f.payload("k1").value("first_name").toString(), QStringLiteral("Jan"));
    }

    // The repository's writes are the local row and one pending outbox row each, unsynced
    // whatever the caller passed; a list asks the engine for its run first. The backend's
    // tables are never touched from here.
    void theRepositoryWritesOnlyThroughTheOutbox()
    {
        ParishContainer pc;
        const auto repository = priestRepositoryProvider(pc.c);
        // Counts only rows still waiting to be sent, including those whose last attempt failed.
        const auto pending = [&](const QString &id) {
            return pc.rows(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE table_name = 'priests' AND "
                                          "record_id = ? AND status IN ('queued', 'error')"),
                           {id});
        };
        // Gives an empty string when nothing is pending, which matches neither "upsert" nor
        // "delete".
        const auto op = [&](const QString &id) {
            return QJsonDocument::fromJson(pending(id).value(0).value("payload_json").toString().toUtf8())
                .object()
                .value("_op")
                .toString();
        };
        const auto synced = [&](const QString &id) {
            return pc.rows(QStringLiteral("SELECT is_synced FROM priests WHERE id = ?"), {id}).value(0).value("is_synced").toInt();
        };

        awaitFuture(repository->addPriest(priest(QStringLiteral("k1"), true).copyWith({.isSynced = true})));
        QCOMPARE(synced("k1"), 0);
        QCOMPARE(pending("k1").size(), 1);
        QCOMPARE(op("k1"), QStringLiteral("upsert"));

        Priest changed = priest(QStringLiteral("k1"), true).copyWith({.isSynced = true});
        changed.firstName = QStringLiteral("Piotr");
        awaitFuture(repository->updatePriest(changed));
        QCOMPARE(synced("k1"), 0);
        // The second write is merged into the waiting row: add and update of k1 leave one entry,
        // not two.
        QCOMPARE(pending("k1").size(), 1);

        awaitFuture(repository->addPriest(priest(QStringLiteral("k2"))));
        const QList<Priest> listed = awaitFuture(repository->listPriests(QStringLiteral("p1")));
        QCOMPARE(listed.size(), 2);
        // One list so far, so one pull; the three writes before it asked for none.
        QCOMPARE(pc.puller->pulls(), 1);
        awaitFuture(repository->deletePriest(QStringLiteral("k2")));
        QCOMPARE(pending("k2").size(), 1);
        // The waiting upsert of k2 has turned into a delete in the same single row.
        QCOMPARE(op("k2"), QStringLiteral("delete"));
        QCOMPARE(awaitFuture(repository->listPriests(QStringLiteral("p1"))).size(), 1);

        QTest::qWait(50); // anything sent in the background would have left by now
        for (const RecordedRequest &r : pc.backend.requests)
            QVERIFY2(!r.path.contains("/rest/v1/"), r.path.constData());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file;
// without it the class has no meta-object code.
SORVIA_TEST(PriestDataTest)
#include "test_priests.moc"
