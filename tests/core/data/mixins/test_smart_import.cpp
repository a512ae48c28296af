/*
 * Tests the import that merges incoming baptisms into the local register, matching them by id and
 * then by parish and act number. Config supplies the callbacks that the import calls for lookup,
 * insert and update, and can make a chosen insert fail. smartImportBatch is all or nothing: one
 * failure undoes the batch. smartImportBatchWithStats undoes just the failing item and returns
 * counts of created, updated and failed records. Stored rows, audit rows and log notes are checked
 * after the future has finished.
 */
#include "core/services/database_request_queue.h"
#include "mixin_host.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace db;

namespace {

const QString parishA = QStringLiteral("parish-a");
const QString parishB = QStringLiteral("parish-b");
const DateTime day1 = DateTime::fromMSecs(1'704'110'400'000LL, true); // 2024-01-01 12:00 UTC
// Exactly 86,400,000 ms after day1, so the same hour on the next day.
const DateTime day2 = DateTime::fromMSecs(1'704'196'800'000LL, true);

// The last name is built from the id, for example "Nazwisko b2". When one record's data is written
// over another's row, the name shows where the data came from.
Baptism baptism(const QString &id, const QString &number, const QString &parish = parishA, const DateTime &date = day1)
{
    Baptism b;
    b.id = id;
    b.parishId = parish;
    b.baptismNumber = number;
    b.baptismDate = date;
    b.createdAt = date;
    b.updatedAt = date;
    b.baptizedLastName = QStringLiteral("Nazwisko ") + id;
    return b;
}

ImportRecord summary(const Baptism &b) { return {b.id, b.parishId, b.baptismNumber, b.baptismDate, b.isDeleted}; }

// The baptism register's strategy, with counters of its lookups and a switch that makes the
// insert of a chosen record fail after it wrote its row.
struct Config {
    // A table description of Config's own, so the callbacks need nothing from the test's database
    // object.
    BaptismsTable table;
    // Counts lookups by act number only; finding a record by id leaves it alone.
    int actLookups = 0;
    QString failingId;
    // Takes effect only together with failingId: the failing insert then also ends the whole
    // transaction.
    bool loseTransaction = false;

    // The callbacks capture this, so the Config must live until the import has finished. It also
    // means that failingId and loseTransaction are read when an insert runs, not when make() is
    // called.
    SmartImportConfig<Baptism> make()
    {
        SmartImportConfig<Baptism> config;
        config.toImportRecord = [](const Baptism &b) { return summary(b); };
        config.findById = [this](Connection &c, const QString &id) -> std::optional<ImportRecord> {
            const auto row = c.selectById(table, id);
            return row ? std::optional(summary(*row)) : std::nullopt;
        };
        config.findByActNumber = [this](Connection &c, const std::optional<QString> &parish,
                                        const QString &number) -> std::optional<ImportRecord> {
            // Counted before the query, so lookups that find nothing count as well.
            ++actLookups;
            const auto row = c.selectOne(table, {QStringLiteral("parish_id = ? AND baptism_number = ?"),
                                                 {parish.value_or(QString()), number}});
            return row ? std::optional(summary(*row)) : std::nullopt;
        };
        // The row is written before the exception is thrown. That way a test can tell whether the
        // import really undoes the item's write or merely stops at the error.
        config.insertRecord = [this](Connection &c, const Baptism &b) {
            c.insert(table, b);
            if (b.id == failingId) {
                if (loseTransaction)
                    c.execute(QStringLiteral("ROLLBACK"));
                // The type matters to the batch test, which expects this same exception to come
                // out of the future.
                throw CacheException(QStringLiteral("Nie udało się zapisać chrztu ") + b.id);
            }
        };
        config.updateExisting = [this](Connection &c, const Baptism &b, const ImportRecord &existing) {
            Baptism copy = b;
            // The stored id wins over the incoming one. Without this a record matched by act
            // number would be upserted under its new id instead of replacing the stored row.
            copy.id = existing.id;
            c.upsert(table, copy);
        };
        return config;
    }
};

// Lists rows as id:name, ordered by id. Deleted rows are included, which the deletion tests rely
// on.
QStringList storedIds(TestDatabase &t)
{
    QStringList ids;
    for (const Baptism &b : t->run([&](Connection &c) { return c.select(t->baptisms(), {}, QStringLiteral("id")); }))
        ids << b.id + QLatin1Char(':') + b.baptizedLastName;
    return ids;
}

} // namespace

class SmartImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fields differ in size, so adding the wrong pair would give a wrong sum: 1+10, 2+20 and
    // 3+30.
    void statsAddUpFieldByField() { QCOMPARE((ImportStats{1, 2, 3} + ImportStats{10, 20, 30}), (ImportStats{11, 22, 33})); }

    // Existing records are found by id, else by parish and act number; an empty act number is
    // not looked up.
    void recordsAreMatchedByIdThenByActNumber()
    {
        LogCapture log;
        TestDatabase t;
        BaptismHost host(*t);
        Config config;
        settledFuture(host.smartImportBatch(QList{baptism("b1", "1/2024"), baptism("b2", "2/2024")}, config.make())).waitForFinished();
        // The first import looked up both numbers too, since neither id was known yet. The counter
        // and the log start afresh for the batch under test.
        config.actLookups = 0;
        log.clear();

        Baptism byId = baptism("b1", "9/2024");
        byId.baptizedLastName = QStringLiteral("Zmieniony");
        Baptism byNumber = baptism("new-id", "2/2024");
        byNumber.baptizedLastName = QStringLiteral("Nowak");
        // The four records cover a match by id with a changed number, a match by number with a new
        // id, the same number in another parish, and an empty number.
        const QList<Baptism> batch{byId, byNumber, baptism("other-parish", "2/2024", parishB), baptism("b-empty", "")};
        // Passed by pointer and declared before the future, so it is still there while the import
        // runs.
        DatabaseRequestQueue queue;
        auto done = host.smartImportBatch(batch, config.make(), &queue);
        QTRY_VERIFY(done.isFinished());
        done.waitForFinished();

        // new-id is missing from the list: its data went into b2. b-empty comes first because the
        // hyphen sorts before the digit 1.
        QCOMPARE(storedIds(t), (QStringList{"b-empty:Nazwisko b-empty", "b1:Zmieniony", "b2:Nowak",
                                            "other-parish:Nazwisko other-parish"}));
        QCOMPARE(config.actLookups, 2); // byNumber and other-parish; b1 by id, b-empty not at all

        const auto audit = auditRows(t);
        // The first import left audit rows of its own. The last four belong to this batch, in the
        // order of its records.
        const auto last = audit.mid(audit.size() - 4);
        QCOMPARE(last[0].action, QStringLiteral("duplicate"));
        QCOMPARE(last[0].recordId, QStringLiteral("b1"));
        // For a duplicate the old number comes from the stored row and the new one from the
        // incoming record; a create has no old values.
        QCOMPARE(last[0].oldValues, QStringLiteral("{\"actNumber\":\"1/2024\"}"));
        QCOMPARE(last[0].newValues, QStringLiteral("{\"actNumber\":\"9/2024\"}"));
        QCOMPARE(last[1].recordId, QStringLiteral("b2"));
        QCOMPARE(last[2].action, QStringLiteral("create"));
        QVERIFY(!last[2].oldValues);
        QCOMPARE(last[3].newValues, QStringLiteral("{\"actNumber\":\"\"}"));

        QCOMPARE(log.lines().first(),
                 QStringLiteral("{\"duplicate_handled\":\"baptisms\",\"existingId\":\"b1\",\"parishId\":\"parish-a\","
                                "\"actNumber\":\"9/2024\"}"));
        QCOMPARE(log.lines().last(), QStringLiteral("{\"local_insert\":\"baptisms\",\"id\":\"b-empty\",\"parishId\":"
                                                  "\"parish-a\",\"actNumber\":\"\"}"));
    }

    // A local deletion is never undone, and a deleted record is never created.
    void deletionRules_data()
    {
        QTest::addColumn<bool>("storedDeleted");
        QTest::addColumn<bool>("incomingDeleted");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("updated");
        QTest::newRow("deleted here, live there: skipped") << true << false << "Nazwisko b1" << 0;
        QTest::newRow("deleted on both sides: updated") << true << true << "Nowy" << 1;
        QTest::newRow("live here, deleted there: updated") << false << true << "Nowy" << 1;
    }
    void deletionRules()
    {
        QFETCH(bool, storedDeleted);
        QFETCH(bool, incomingDeleted);
        QFETCH(QString, storedName);
        QFETCH(int, updated);
        TestDatabase t;
        BaptismHost host(*t);
        Config config;
        Baptism stored = baptism("b1", "1/2024");
        stored.isDeleted = storedDeleted;
        t->run([&](Connection &c) { c.insert(t->baptisms(), stored); });

        Baptism incoming = baptism("b1", "1/2024");
        incoming.isDeleted = incomingDeleted;
        incoming.baptizedLastName = QStringLiteral("Nowy");
        Baptism deletedNew = baptism("b9", "9/2024");
        // b9 is not stored and arrives as deleted, so it must not be inserted in any of the three
        // rows.
        deletedNew.isDeleted = true;
        const ImportStats stats = settledFuture(host.smartImportBatchWithStats(QList{incoming, deletedNew}, config.make())).result();
        // Skipped records appear in none of the counts. b9 adds nothing, and neither does b1 when
        // its local deletion is kept.
        QCOMPARE(stats, (ImportStats{0, updated, 0}));
        QCOMPARE(storedIds(t), QStringList{"b1:" + storedName});
    }

    void statsCountCreatedUpdatedAndFailed()
    {
        LogCapture log;
        TestDatabase t;
        BaptismHost host(*t);
        Config config;
        // Inserted past the import, so this row leaves no audit entry and doesn't disturb the list
        // of actions below.
        t->run([&](Connection &c) { c.insert(t->baptisms(), baptism("b1", "1/2024")); });
        config.failingId = QStringLiteral("bad");
        const ImportStats stats =
            settledFuture(host.smartImportBatchWithStats(QList{baptism("b2", "2/2024"), baptism("b1", "1/2024"), baptism("bad", "3/2024")},
                                           config.make()))
                .result();
        QCOMPARE(stats, (ImportStats{1, 1, 1}));
        // The failing item's own row was undone with it; the others stay.
        QCOMPARE(storedIds(t), (QStringList{"b1:Nazwisko b1", "b2:Nazwisko b2"}));
        QCOMPARE(log.lines().filter(QStringLiteral("smartImportBatchWithStats item error: ")),
                 QStringList{QStringLiteral("smartImportBatchWithStats item error: Nie udało się zapisać chrztu bad")});
        const auto actions = [&] {
            QStringList out;
            for (const auto &row : auditRows(t))
                out << row.action;
            return out;
        }();
        // An update here is audited as update_import, where smartImportBatch writes duplicate. The
        // failed record leaves no audit row.
        QCOMPARE(actions, (QStringList{"create", "update_import"}));
    }

    // A number found on another day is another event: the insert is tried, and when the
    // act-number index refuses it the record is found again and updated, without audit.
    void statsTreatAnotherDayAsAnotherRecord()
    {
        TestDatabase t;
        BaptismHost host(*t);
        Config config;
        t->run([&](Connection &c) {
            c.insert(t->baptisms(), baptism("b1", "1/2024"));
            c.insert(t->baptisms(), baptism("b5", "5/2024"));
        });
        const ImportStats stats = settledFuture(host.smartImportBatchWithStats(
                                          QList{baptism("b2", "1/2024", parishA, day2), baptism("b3", "5/2024", parishB, day2)},
                                          config.make()))
                                      .result();
        // b2 has the number 1/2024 in parish A but another day, so an insert is tried and refused,
        // and b1 is updated. b3 shares 5/2024 with b5 but belongs to parish B, so it is created.
        // That makes one created, one updated and none failed.
        QCOMPARE(stats, (ImportStats{1, 1, 0}));
        // b1 keeps its id and takes over the data of b2.
        QCOMPARE(storedIds(t), (QStringList{"b1:Nazwisko b2", "b3:Nazwisko b3", "b5:Nazwisko b5"}));
        QCOMPARE(auditRows(t).size(), 1); // only the create of b3
    }

    void failedBatchKeepsNothing()
    {
        TestDatabase t;
        BaptismHost host(*t);
        Config config;
        // The failure comes in the middle, after b1 and b2 were written, so an empty table proves
        // that earlier rows were undone.
        config.failingId = QStringLiteral("b3");
        QList<Baptism> batch;
        for (int i = 1; i <= 5; ++i)
            batch << baptism(QStringLiteral("b%1").arg(i), QStringLiteral("%1/2024").arg(i));
        QVERIFY_THROWS_EXCEPTION(CacheException, settledFuture(host.smartImportBatch(batch, config.make())).waitForFinished());
        QCOMPARE(storedIds(t), QStringList());
        // The audit rows have to vanish with the records, or the log would tell of imports that
        // never happened.
        QCOMPARE(auditRows(t).size(), 0);
    }

    // When SQLite gives the transaction up, nothing is saved and nothing is reported as saved.
    void lostTransactionReportsEveryItemFailed()
    {
        TestDatabase t;
        BaptismHost host(*t);
        Config config;
        config.failingId = QStringLiteral("b2");
        config.loseTransaction = true;
        const ImportStats stats = settledFuture(host.smartImportBatchWithStats(
                                          QList{baptism("b1", "1/2024"), baptism("b2", "2/2024"), baptism("b3", "3/2024")},
                                          config.make()))
                                      .result();
        // b1 had been inserted before b2 ended the transaction, so its row is lost as well. All
        // three count as failed, b1 included.
        QCOMPARE(stats, (ImportStats{0, 0, 3}));
        QCOMPARE(storedIds(t), QStringList());
        // The connection is usable afterwards.
        QCOMPARE(settledFuture(host.smartImportBatchWithStats(QList{baptism("b4", "4/2024")}, Config().make())).result(),
                 (ImportStats{1, 0, 0}));
    }

    void notesStayValidJsonWhateverTheNumberHolds()
    {
        // Holds the characters that JSON has to escape, in the id and the number: a quote, a
        // backslash and a newline. The parish is missing, which must give a JSON null.
        const ImportRecord record{QStringLiteral("b\"1"), std::nullopt, QStringLiteral("1/2024\" \\ \n"), day1, false};
        for (const QString &note : {smart_import::insertNote(QStringLiteral("baptisms"), record),
                                    smart_import::duplicateNote(QStringLiteral("baptisms"), QStringLiteral("x"), record)}) {
            QJsonParseError error;
            const auto parsed = QJsonDocument::fromJson(note.toUtf8(), &error);
            QCOMPARE(error.error, QJsonParseError::NoError);
            // Reading the number back unchanged shows that escaping lost nothing.
            QCOMPARE(parsed.object().value("actNumber").toString(), record.actNumber);
            QVERIFY(parsed.object().value("parishId").isNull());
            // A raw line break would split one note over two log lines.
            QVERIFY(!note.contains(QLatin1Char('\n')));
        }
    }
};

SORVIA_TEST(SmartImportTest)
#include "test_smart_import.moc"
