/*
 * Tests what the local datasource writes to the database when entries are added, updated, deleted
 * and restored. A change is followed in three places: the row in first_communions, the audit
 * trail, and the outbox of pending changes. Each test creates its own Store, runs calls on its
 * datasource, and reads the tables back through the fixture's helpers. Outcomes pass through
 * errorOf, where an empty text means success.
 */
#include "first_communion_fixtures.h"
#include "data/local/database_fixture.h"
#include "features/first_communions/data/datasources/first_communion_local_datasource.h"
#include "support/await_future.h"
#include "support/register_store_fixture.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace first_communions;
using first_communion_test::entry;

namespace {

// Binds the shared register fixture to this datasource and names the table its helpers work on.
struct Store : RegisterStoreFixture<FirstCommunionLocalDatasource> {
    Store() : RegisterStoreFixture(QStringLiteral("first_communions")) {}
};

// Reads the JSON text of an outbox row as an object. Text that is no JSON object gives an empty
// one, in which no key is found, so a check for a missing key needs a check for a present one
// beside it.
QJsonObject payloadOf(const QVariantMap &outboxRow)
{
    return QJsonDocument::fromJson(outboxRow.value(QStringLiteral("payload_json")).toString().toUtf8()).object();
}

} // namespace

class FirstCommunionLocalDatasourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored parish and the deleted mark apply to the entry saved first; the new entry uses
    // the fixture's default parish, p1.
    void actNumberCheck_data()
    {
        QTest::addColumn<QString>("storedParish");
        QTest::addColumn<bool>("storedDeleted");
        QTest::addColumn<QString>("newNumber");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same number with blanks around") << "p1" << false << " 12/2024 " << true;
        QTest::newRow("other parish") << "p2" << false << "12/2024" << false;
        QTest::newRow("deleted entry's number") << "p1" << true << "12/2024" << false;
        // Here the stored entry gets no number either, so the row shows that two entries without a
        // number can share a parish.
        QTest::newRow("no number") << "p1" << false << "" << false;
    }
    void actNumberCheck()
    {
        QFETCH(QString, storedParish);
        QFETCH(bool, storedDeleted);
        QFETCH(QString, newNumber);
        QFETCH(bool, refused);
        Store s;
        QCOMPARE(s.errorOf(s.local.add(entry(QStringLiteral("old"), newNumber.isEmpty() ? QString() : QStringLiteral("12/2024"),
                                             storedParish))),
                 QString());
        if (storedDeleted)
            QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("old"))), QString());
        const QString error = s.errorOf(s.local.add(entry(QStringLiteral("new"), newNumber)));
        if (refused) {
            // The message quotes the number without the blanks that were typed around it.
            QCOMPARE(error, QStringLiteral("Numer zaświadczenia / aktu I Komunii \"12/2024\" już istnieje w tej kartotece "
                                           "parafialnej. Każdy numer aktu w parafii musi być unikalny."));
            // A refusal must leave no row of the new entry behind.
            QVERIFY(s.row(QStringLiteral("new")).isEmpty());
        } else {
            QCOMPARE(error, QString());
        }
    }

    // The parish row is made on add; revision and creation time follow the update rules.
    void addAndUpdate()
    {
        Store s;
        FirstCommunion c = entry(QStringLiteral("a"), QStringLiteral("1/2024"), QStringLiteral("fresh-parish"));
        QCOMPARE(s.errorOf(s.local.add(c)), QString());
        QCOMPARE(s.rows(QStringLiteral("SELECT id FROM parishes WHERE id = 'fresh-parish'")).size(), 1);
        QCOMPARE(s.row(QStringLiteral("a")).value(QStringLiteral("revision")).toInt(), 0);
        const QVariant created = s.row(QStringLiteral("a")).value(QStringLiteral("created_at"));

        // A different creation time is passed on purpose: the update must ignore it and keep the
        // stored one, as checked below.
        c.createdAt = db::DateTime::nowUtc();
        c.schoolName = QStringLiteral("SP 1");
        QCOMPARE(s.errorOf(s.local.update(c)), QString());
        // Repeats the update with the same values. It still counts, so the revision goes from 0 to
        // 2 and the audit holds three records: one create and two updates. The entry's own number
        // does not count as a duplicate.
        QCOMPARE(s.errorOf(s.local.update(c)), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 2);
        QCOMPARE(row.value(QStringLiteral("created_at")), created);
        QCOMPARE(row.value(QStringLiteral("school_name")).toString(), QStringLiteral("SP 1"));

        const auto audit = s.audit();
        QCOMPARE(audit.size(), 3);
        QCOMPARE(audit.at(0).value(QStringLiteral("action")).toString(), QStringLiteral("create"));
        // Record 1 is the first update, since the audit lists the oldest record first. Its values
        // use names such as entryNumber, while the outbox payload uses column names such as
        // school_name.
        const QJsonObject values =
            QJsonDocument::fromJson(audit.at(1).value(QStringLiteral("new_values")).toString().toUtf8()).object();
        QCOMPARE(values.keys().size(), 4);
        QCOMPARE(values.value(QStringLiteral("entryNumber")).toString(), QStringLiteral("7"));
        // One pending row per record.
        const auto outbox = s.outbox();
        // The add and both updates end up in a single pending row, and its payload carries the
        // later school name.
        QCOMPARE(outbox.size(), 1);
        QCOMPARE(payloadOf(outbox.first()).value(QStringLiteral("school_name")).toString(), QStringLiteral("SP 1"));
    }

    // A delete changes only the marks and queues a four-key upsert; an unknown id writes nothing.
    void deleteMarksTheRow()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local.add(entry(QStringLiteral("a"), QStringLiteral("1/2024")))), QString());
        // Raises the revision to 1, so the check below can show that a delete leaves it there.
        QCOMPARE(s.errorOf(s.local.update(entry(QStringLiteral("a"), QStringLiteral("1/2024")))), QString());
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("a"))), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        QVERIFY(row.value(QStringLiteral("is_deleted")).toBool());
        QVERIFY(!row.value(QStringLiteral("is_synced")).toBool());
        // The delete sets is_deleted but does not fill deleted_at.
        QVERIFY(row.value(QStringLiteral("deleted_at")).isNull());
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 1);
        const auto outbox = s.outbox();
        // The delete takes the place of the pending add and update, so the full payload is gone
        // and first_name is no longer in it.
        QCOMPARE(outbox.size(), 1);
        const QJsonObject payload = payloadOf(outbox.first());
        QCOMPARE(payload.value(QStringLiteral("_op")).toString(), QStringLiteral("upsert"));
        QCOMPARE(payload.value(QStringLiteral("parish_id")).toString(), QStringLiteral("p1"));
        QVERIFY(payload.value(QStringLiteral("is_deleted")).toBool());
        QVERIFY(!payload.contains(QStringLiteral("first_name")));
        QCOMPARE(s.audit().last().value(QStringLiteral("action")).toString(), QStringLiteral("delete"));
        QVERIFY(!s.audit().last().value(QStringLiteral("old_values")).isNull());
        // Still readable by id, gone from the list.
        QVERIFY(awaitFuture(s.local.getById(QStringLiteral("a"))).has_value());
        QVERIFY(awaitFuture(s.local.fetchAll(QStringLiteral("p1"))).isEmpty());

        const int audits = int(s.audit().size());
        // An unknown id is no error: the call succeeds, and neither the audit nor the outbox
        // grows.
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("nobody"))), QString());
        QCOMPARE(s.audit().size(), audits);
        QCOMPARE(s.outbox().size(), 1);
    }

    void bulkDeleteIsOneTransactionOfSingles()
    {
        Store s;
        // The three entries have no number, so the duplicate check does not stand in the way.
        for (const char *id : {"a", "b", "c"})
            QCOMPARE(s.errorOf(s.local.add(entry(QString::fromLatin1(id), QString()))), QString());
        const int audits = int(s.audit().size());
        // An empty list is accepted. The audit count below, exactly 3 higher, shows that this call
        // wrote no record and that the next one wrote one for each entry.
        QCOMPARE(s.errorOf(s.local.removeMany({})), QString());
        QCOMPARE(s.errorOf(s.local.removeMany({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})), QString());
        QCOMPARE(s.audit().size(), audits + 3);
        QCOMPARE(s.rows(QStringLiteral("SELECT id FROM first_communions WHERE is_deleted = 1")).size(), 3);
        // The pending adds must be replaced by deletes, so no outbox row may still describe a live
        // entry.
        for (const QVariantMap &o : s.outbox())
            QVERIFY(payloadOf(o).value(QStringLiteral("is_deleted")).toBool());
    }

    void undoOfADeleteBringsTheEntryBack()
    {
        Store s;
        const FirstCommunion c = entry(QStringLiteral("a"), QStringLiteral("1/2024"));
        QCOMPARE(s.errorOf(s.local.add(c)), QString());
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("a"))), QString());
        // The undo passes the entry as it was before the delete, and restore writes it back under
        // the same id.
        QCOMPARE(s.errorOf(s.local.restore({c})), QString());
        const auto back = awaitFuture(s.local.fetchAll(QStringLiteral("p1")));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().schoolName, c.schoolName);
        // The last pending change must say that the entry is not deleted; otherwise the outbox
        // would still carry the delete after the undo.
        QVERIFY(!payloadOf(s.outbox().last()).value(QStringLiteral("is_deleted")).toBool());
    }
};

SORVIA_TEST(FirstCommunionLocalDatasourceTest)
#include "test_first_communion_local_datasource.moc"
