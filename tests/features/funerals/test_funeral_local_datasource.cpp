/*
 * Checks what the local funerals datasource leaves behind after each call, by reading the act's
 * row, the audit log and the sync outbox back with SQL. Each test builds its own Store and awaits
 * its writes mostly through errorOf, whose empty result stands for success. Single and bulk
 * deletes, local imports and backend rows differ in what they queue and log, and the tests pin
 * those differences. The import tests mark the outbox as sent first, so that what is pending
 * afterwards comes from the import.
 */
#include "funeral_fixtures.h"
#include "data/local/database_fixture.h"
#include "features/funerals/data/datasources/funeral_local_datasource.h"
#include "support/await_future.h"
#include "support/register_store_fixture.h"
#include "support/registry.h"

#include <QTest>

using namespace funerals;
using funeral_test::act;
using funeral_test::localDay;

namespace {

struct Store : RegisterStoreFixture<FuneralLocalDatasource> {
    Store() : RegisterStoreFixture(QStringLiteral("funerals")) {}

    // Entries in error count as pending next to queued ones, while those marked 'sent' drop out.
    // The query has no ORDER BY, so first() on the result is only meaningful when there is a
    // single entry.
    QList<QVariantMap> pending(const QString &id)
    {
        return rows(QStringLiteral("SELECT * FROM sync_outbox WHERE record_id = ? AND status IN ('queued','error')"), {id});
    }
    // Ordering by rowid makes the list read in the order the entries were written, which the
    // comparisons with whole lists depend on.
    QStringList auditActions(const QString &id)
    {
        QStringList out;
        for (const QVariantMap &r : rows(QStringLiteral("SELECT action FROM audit_logs WHERE record_id = ? ORDER BY rowid"), {id}))
            out << r.value(QStringLiteral("action")).toString();
        return out;
    }
};

using register_store_test::payloadOf;

// The order matters, since the tests compare the first 24 payload keys with this list as a
// sequence. A key added here also needs the 24 in each mid() call raised.
const QStringList fullPayloadKeys{"id", "parish_id", "funeral_act_number", "deceased_first_name", "deceased_last_name",
                                  "birth_date", "birth_place", "death_place", "cause_of_death", "priest_title",
                                  "diocese", "death_date", "funeral_date", "burial_place", "priest_performing", "notes",
                                  "rosary_date_time", "church_ceremony_date_time", "cemetery_name", "cemetery_plot",
                                  "allow_online_intentions", "is_published_on_web", "is_deleted", "updated_at"};

} // namespace

class FuneralLocalDatasourceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addWritesTheMirrorAuditAndFullPayload()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("a"), QStringLiteral("1/2024"), QStringLiteral("new-parish")))),
                 QString());
        // This test inserts no parish itself, so the row has to be there once add() has finished.
        QCOMPARE(s.rows(QStringLiteral("SELECT id FROM parishes WHERE id = 'new-parish'")).size(), 1);
        const auto outbox = s.pending(QStringLiteral("a"));
        QCOMPARE(outbox.size(), 1);
        // Keys after the 24th are not looked at, so a payload may carry extra ones at its end, but
        // not between these.
        QCOMPARE(payloadOf(outbox.first()).keys().mid(0, 24), fullPayloadKeys);
        // The payload time ends in Z and is therefore UTC, while the funeral date in the audit
        // entry below is written without a zone.
        QVERIFY(payloadOf(outbox.first()).value(QStringLiteral("updated_at")).toString().endsWith(QLatin1Char('Z')));
        const QVariantMap audit = s.rows(QStringLiteral("SELECT * FROM audit_logs")).first();
        // The stored text is compared as it is, so key order and spacing count as well as the
        // values.
        QCOMPARE(audit.value(QStringLiteral("new_values")).toString(),
                 QStringLiteral(R"({"funeralDate":"2024-05-18T11:00:00.000","deceased":"Józef Wiśniewski"})"));
        // The duplicate message names the trimmed number.
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("b"), QStringLiteral(" 1/2024 "), QStringLiteral("new-parish")))),
                 QStringLiteral("Numer aktu zgonu / pogrzebu \"1/2024\" już istnieje w tej kartotece parafialnej. "
                                "Każdy numer aktu w parafii musi być unikalny."));
    }

    void aDeletedActsLocalState()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("a"), QStringLiteral("1/2024")))), QString());
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("a"))), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        QVERIFY(row.value(QStringLiteral("is_deleted")).toBool());
        QVERIFY(!row.value(QStringLiteral("is_synced")).toBool());
        // A single delete raises the revision to 1; the bulk delete leaves it at 0.
        QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 1);
        // One remove() writes two audit entries, the update of the row and then the delete.
        QCOMPARE(s.auditActions(QStringLiteral("a")), (QStringList{"create", "update", "delete"}));
        const auto pending = s.pending(QStringLiteral("a"));
        // The entry queued by add() was never sent, yet only one is left: the delete takes its
        // place instead of queueing behind it.
        QCOMPARE(pending.size(), 1);
        const db::JsonObject payload = payloadOf(pending.first());
        QCOMPARE(payload.value(QStringLiteral("_op")).toString(), QStringLiteral("delete"));
        QCOMPARE(payload.keys().mid(0, 4), (QStringList{"id", "parish_id", "is_deleted", "updated_at"}));
        QCOMPARE(payload.value(QStringLiteral("parish_id")).toString(), QStringLiteral("p1"));
        // An unknown id changes nothing and is no error.
        QCOMPARE(s.errorOf(s.local.remove(QStringLiteral("nobody"))), QString());
        QVERIFY(s.pending(QStringLiteral("nobody")).isEmpty());
        // Re-adding the act revives it.
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("a"), QStringLiteral("1/2024")))), QString());
        // Id and number are those of the deleted row, and add() still reports no duplicate.
        QVERIFY(!s.row(QStringLiteral("a")).value(QStringLiteral("is_deleted")).toBool());
    }

    void aBulkDeleteIsOneUpdateWithoutAudit()
    {
        Store s;
        // Both acts go in without a number, so the rule of unique numbers within a parish does not
        // turn down the second.
        for (const char *id : {"a", "b"})
            QCOMPARE(s.errorOf(s.local.add(act(QString::fromLatin1(id), QString()))), QString());
        QCOMPARE(s.errorOf(s.local.removeMany({QStringLiteral("a"), QStringLiteral("b")})), QString());
        for (const char *id : {"a", "b"}) {
            const QVariantMap row = s.row(QString::fromLatin1(id));
            QVERIFY(row.value(QStringLiteral("is_deleted")).toBool());
            QCOMPARE(row.value(QStringLiteral("revision")).toInt(), 0);
            QCOMPARE(s.auditActions(QString::fromLatin1(id)), QStringList{"create"});
            // Unlike the payload of a single delete, this one has no parish_id between id and
            // is_deleted.
            QCOMPARE(payloadOf(s.pending(QString::fromLatin1(id)).first()).keys().mid(0, 3),
                     (QStringList{"id", "is_deleted", "updated_at"}));
        }
    }

    void pagesStopBeforeTheCursor()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("old"), QString(), QStringLiteral("p1"), localDay(2024, 1, 1)))), QString());
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("mid"), QString(), QStringLiteral("p1"), localDay(2024, 2, 1)))), QString());
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("new"), QString(), QStringLiteral("p1"), localDay(2024, 3, 1)))), QString());
        // The cursor equals the date of "mid", which is left out, so the comparison is strict: of
        // January, February and March only January remains. The limit of 500 plays no part with
        // three acts.
        const QList<Funeral> page = awaitFuture(s.local.fetchBefore(QStringLiteral("p1"), localDay(2024, 2, 1), 500));
        QCOMPARE(page.size(), 1);
        QCOMPARE(page.first().id, QStringLiteral("old"));
    }

    void importsOfLocalOriginQueueTheWholeStoredAct()
    {
        Store s;
        Funeral stored = act(QStringLiteral("a"), QStringLiteral("7/2024"));
        QCOMPARE(s.errorOf(s.local.add(stored)), QString());
        // Hides the entry queued by add(), so the single pending entry for "a" below must come
        // from the import.
        s.rows(QStringLiteral("UPDATE sync_outbox SET status = 'sent'"));
        // A file's act merging into the stored one, and a new act.
        Funeral merged = stored;
        // With another id, only the shared content, such as the number 7/2024 in the same parish,
        // can lead the import to the stored act.
        merged.id = QStringLiteral("file-id");
        merged.notes = QStringLiteral("z pliku");
        const Funeral fresh = act(QStringLiteral("b"), QStringLiteral("8/2024"));
        // One act is new and one is merged, which gives 1 and 1 and leaves 0 for the third count.
        QCOMPARE(awaitFuture(s.local.importWithStats({merged, fresh})), (ImportStats{1, 1, 0}));
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            const auto pending = s.pending(id);
            QCOMPARE(pending.size(), 1);
            const db::JsonObject payload = payloadOf(pending.first());
            QCOMPARE(payload.keys().mid(0, 24), fullPayloadKeys);
            // The merged act is queued under its stored id "a", not under "file-id".
            QCOMPARE(payload.value(QStringLiteral("id")).toString(), id);
            QCOMPARE(payload.value(QStringLiteral("parish_id")).toString(), QStringLiteral("p1"));
        }
        QCOMPARE(payloadOf(s.pending(QStringLiteral("a")).first()).value(QStringLiteral("notes")).toString(),
                 QStringLiteral("z pliku"));
        QCOMPARE(payloadOf(s.pending(QStringLiteral("a")).first()).value(QStringLiteral("funeral_act_number")).toString(),
                 QStringLiteral("7/2024"));
    }

    void backendRowsQueueNothingAndClearNoStoredValue()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local.add(act(QStringLiteral("a"), QStringLiteral("7/2024")))), QString());
        s.rows(QStringLiteral("UPDATE sync_outbox SET status = 'sent'"));
        // What the backend gives back: no title, no notes, another place of death.
        Funeral echo = act(QStringLiteral("a"), QStringLiteral("7/2024"));
        // Cleared strings and a reset optional both stand for a value the backend did not send.
        echo.priestTitle.clear();
        echo.notes.reset();
        echo.causeOfDeath.clear();
        echo.deathPlace = QStringLiteral("Dom");
        echo.isSynced = true;
        // Passing true here keeps the import out of the outbox, so rows from the backend are not
        // sent back to it.
        QCOMPARE(s.errorOf(s.local.importBatch({echo}, true)), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        QCOMPARE(row.value(QStringLiteral("priest_title")).toString(), QStringLiteral("ks."));
        QCOMPARE(row.value(QStringLiteral("notes")).toString(), QStringLiteral("Zaopatrzony sakramentami"));
        QCOMPARE(row.value(QStringLiteral("cause_of_death")).toString(), QStringLiteral("ze starości"));
        // A value that is present does replace the stored one, so the merge works field by field
        // and does not simply keep the old row.
        QCOMPARE(row.value(QStringLiteral("death_place")).toString(), QStringLiteral("Dom"));
        QVERIFY(s.pending(QStringLiteral("a")).isEmpty());
    }
};

SORVIA_TEST(FuneralLocalDatasourceTest)
#include "test_funeral_local_datasource.moc"
