/*
 * Tests the local storage of marriage acts and the repository above it, on a test database with a
 * backend that only records calls. A write to the datasource also leaves an audit entry and an
 * outbox row, and the tests read those tables with plain SQL. Refused writes come out of the
 * datasource as exceptions, which the store's helper turns into text, while the repository returns
 * them as error values. Act numbers are unique within a parish, and rows arriving from the backend
 * must not erase values held only on the device.
 */
#include "data/local/database_fixture.h"
#include "features/sacraments/marriages/data/models/marriage_model.h"
#include "features/sacraments/marriages/data/repositories/marriage_repository_impl.h"
#include "marriage_fixtures.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

using namespace marriages;
using marriage_test::act;

namespace {

// A backend that records what it is sent.
class RecordingBackend : public PostgrestApi {
public:
    // Calls add to these lists and never clear them, so an empty list at the end of a test proves
    // nothing was sent at any time.
    QList<db::JsonObject> upserted;
    QStringList deleted;

    // Each method returns a future that is already finished, so a caller never waits on a network.
    QFuture<QList<QJsonObject>> select(QString, PostgrestSelectOptions, PageSink) override
    {
        return async::ready(QList<QJsonObject>{});
    }
    QFuture<PostgrestUpsertOutcome> upsert(QString, QList<db::JsonObject> rows, QString) override
    {
        upserted << rows;
        return async::ready(PostgrestUpsertOutcome{});
    }
    QFuture<void> deleteByIds(QString, QStringList ids) override
    {
        deleted << ids;
        return async::ready();
    }
};

// Members are built in the order written: the database before the datasource that works on it, and
// the backend before the remote datasource that receives it. Destruction runs the other way, so
// neither datasource outlives what it was built on.
struct Store {
    TestDatabase t;
    std::shared_ptr<MarriageLocalDatasource> local = std::make_shared<MarriageLocalDatasource>(*t);
    RecordingBackend backend;
    std::shared_ptr<MarriageRemoteDatasource> remote = std::make_shared<MarriageRemoteDatasource>(backend, nullptr);

    // Runs SQL straight on the connection, past the datasource and its rules. Tests use it for
    // reading tables and also for forcing values that the datasource would not write.
    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return t->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    // An unknown id gives an empty map, whose values all read as null, so a null check alone does
    // not prove that the row exists.
    QVariantMap row(const QString &id)
    {
        const auto found = rows(QStringLiteral("SELECT * FROM marriages WHERE id = ?"), {id});
        return found.isEmpty() ? QVariantMap() : found.first();
    }
    // Ordering by rowid makes first() the oldest entry and last() the newest.
    QList<QVariantMap> outbox() { return rows(QStringLiteral("SELECT * FROM sync_outbox ORDER BY rowid")); }
    QList<QVariantMap> audit() { return rows(QStringLiteral("SELECT * FROM audit_logs ORDER BY rowid")); }
    // Gives the failure's text, or an empty string on success, so comparing with QString() asserts
    // that the write went through.
    template <typename T>
    QString errorOf(QFuture<T> f)
    {
        // Runs the event loop meanwhile; waitForFinished() below then waits out whatever is left.
        (void)QTest::qWaitFor([&] { return f.isFinished(); }, 30000);
        // Waiting on the future rethrows the stored exception here. The program's own type is
        // caught first so that its message() is used and not what().
        try {
            f.waitForFinished();
        } catch (const SorviaException &e) {
            return e.message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // The repository as the program builds it outside test mode (live) or in it.
    std::shared_ptr<MarriageRepositoryImpl> repository(bool live)
    {
        return std::make_shared<MarriageRepositoryImpl>(local, remote, live);
    }
};

// Turns the outbox row's JSON text into an object. The parse result is dereferenced unchecked, so
// the row must exist and hold valid JSON.
db::JsonObject payloadOf(const QVariantMap &outboxRow)
{
    return db::JsonValue::parse(outboxRow.value(QStringLiteral("payload_json")).toString().toUtf8())->toObject();
}

} // namespace

class MarriageDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one added act into its table row, its outbox payload and its audit entry, then reads
    // it back. Absent values are written differently in the row and in the payload, so both are
    // checked.
    void addWritesRowAuditAndOutbox()
    {
        Store s;
        // The blanks around the number are kept in the row and in the audit entry; trimming
        // matters only when numbers are compared.
        Marriage m = act(QStringLiteral("a"), QStringLiteral(" 12/2024 "));
        m.husbandWitnessName.reset();
        QCOMPARE(s.errorOf(s.local->add(m)), QString());
        const QVariantMap row = s.row(QStringLiteral("a"));
        QCOMPARE(row.value(QStringLiteral("certificate_number")).toString(), QStringLiteral(" 12/2024 "));
        QCOMPARE(row.value(QStringLiteral("husband_witness_name")).toString(), QString());
        // An absent witness is stored as empty text and not as NULL, so it reads back as an empty
        // string. The payload still sends null for it.
        QVERIFY(!row.value(QStringLiteral("husband_witness_name")).isNull());
        QCOMPARE(row.value(QStringLiteral("given_by")).toString(), QStringLiteral("ks. Adam Nowak"));
        const db::JsonObject payload = payloadOf(s.outbox().first());
        QStringList keys = payload.keys();
        // Keys with a leading underscore, such as "_op", belong to the outbox and are not columns.
        // The comparison also fixes the order of the keys that remain.
        keys.removeIf([](const QString &k) { return k.startsWith(QLatin1Char('_')); });
        QCOMPARE(keys, (QStringList{"id", "parish_id", "date_of_marriage", "place_of_marriage", "certificate_number",
                                    "given_by", "husband_witness_name", "wife_witness_name", "notes",
                                    "husband_first_name", "husband_last_name", "husband_religion",
                                    "husband_birth_date", "husband_birth_place", "wife_first_name", "wife_last_name",
                                    "wife_religion", "wife_birth_date", "wife_birth_place", "banns_published_dates",
                                    "is_deleted", "updated_at"}));
        QCOMPARE(payload.value(QStringLiteral("banns_published_dates")).toArray().size(), 2);
        QCOMPARE(payload.value(QStringLiteral("banns_published_dates")).toArray().first().toString(),
                 QStringLiteral("2024-04-21T00:00:00.000"));
        QVERIFY(payload.value(QStringLiteral("husband_witness_name")).isNull());
        QCOMPARE(s.audit().first().value(QStringLiteral("new_values")).toString(),
                 QStringLiteral("{\"certificateNumber\":\" 12/2024 \"}"));
        // Read back: the witness column's empty text, the banns in order.
        const Marriage read = *awaitFuture(s.local->getById(QStringLiteral("a")));
        QCOMPARE(read.husbandWitnessName, std::optional<QString>(QString()));
        QCOMPARE(read.bannsPublishedDates, m.bannsPublishedDates);
        QCOMPARE(read.marriageDate, m.marriageDate);

        // Without banns the column holds an empty list; the payload null.
        Marriage none = act(QStringLiteral("b"), QStringLiteral("13/2024"));
        none.bannsPublishedDates.reset();
        QCOMPARE(s.errorOf(s.local->add(none)), QString());
        QCOMPARE(s.row(QStringLiteral("b")).value(QStringLiteral("banns_published_dates")).toString(), QStringLiteral("[]"));
        QVERIFY(payloadOf(s.outbox().last()).value(QStringLiteral("banns_published_dates")).isNull());
    }

    // The order of steps matters: "12/2024" is taken by "a", refused to "b" although it has a
    // leading blank, and free for "e" only after "a" is deleted. The message quotes the trimmed
    // number.
    void actNumberRule()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local->add(act(QStringLiteral("a"), QStringLiteral("12/2024")))), QString());
        QCOMPARE(s.errorOf(s.local->add(act(QStringLiteral("b"), QStringLiteral(" 12/2024")))),
                 QStringLiteral("Numer aktu małżeństwa \"12/2024\" już istnieje w tej kartotece parafialnej. Każdy numer "
                                "aktu w parafii musi być unikalny."));
        // Its own number passes; blank numbers are never compared; a deleted act frees its number.
        QCOMPARE(s.errorOf(s.local->update(act(QStringLiteral("a"), QStringLiteral("12/2024")))), QString());
        QCOMPARE(s.errorOf(s.local->add(act(QStringLiteral("c"), QString()))), QString());
        QCOMPARE(s.errorOf(s.local->add(act(QStringLiteral("d"), QString()))), QString());
        QCOMPARE(s.errorOf(s.local->remove(QStringLiteral("a"))), QString());
        QCOMPARE(s.errorOf(s.local->add(act(QStringLiteral("e"), QStringLiteral("12/2024")))), QString());
    }

    void deletesStampUpdatedAtAndLeaveDeletedAtEmpty()
    {
        Store s;
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            QCOMPARE(s.errorOf(s.local->add(act(id, id))), QString());
        // Setting the stamp to zero first means that any later value above zero must come from the
        // delete itself.
        s.rows(QStringLiteral("UPDATE marriages SET updated_at = 0"));
        QCOMPARE(s.errorOf(s.local->remove(QStringLiteral("a"))), QString());
        QCOMPARE(s.errorOf(s.local->removeMany({QStringLiteral("b"), QStringLiteral("ghost")})), QString());
        for (const QString &id : {QStringLiteral("a"), QStringLiteral("b")}) {
            const QVariantMap row = s.row(id);
            QVERIFY(row.value(QStringLiteral("is_deleted")).toBool());
            // Deleted rows stay in the table, marked by is_deleted alone, while this column
            // remains null.
            QVERIFY(row.value(QStringLiteral("deleted_at")).isNull());
            QVERIFY(row.value(QStringLiteral("updated_at")).toLongLong() > 0);
        }
        // An id without a row still gets its bulk delete entry.
        const auto queued = s.rows(QStringLiteral("SELECT record_id FROM sync_outbox WHERE payload_json LIKE '%\"_op\":\"delete\"%'"));
        // Three delete entries are expected: "a" from the single delete, "b" and "ghost" from the
        // bulk one. Only "c" is left for fetchAll.
        QCOMPARE(queued.size(), 3);
        QCOMPARE(awaitFuture(s.local->fetchAll(QStringLiteral("p1"))).size(), 1);
    }

    // An imported row may lack values that the device has. Absent ones keep what is stored, and
    // those that are present replace it.
    void backendRowsNeverClearWhatThisDeviceKeeps()
    {
        Store s;
        const Marriage stored = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        QCOMPARE(s.errorOf(s.local->add(stored)), QString());
        // What the backend sends back: no banns, the officiant only as "minister", a new place.
        QJsonObject row = MarriageModel::fromEntity(stored).toJson().toQJsonObject();
        row.remove(QStringLiteral("banns_published_dates"));
        row.remove(QStringLiteral("priest_performing"));
        // With marriage_place null, the place has to be taken from place_of_marriage, and
        // "Kaplica" then replaces the stored one.
        row.insert(QStringLiteral("marriage_place"), QJsonValue::Null);
        row.insert(QStringLiteral("place_of_marriage"), QStringLiteral("Kaplica"));
        row.insert(QStringLiteral("notes"), QJsonValue::Null);
        Marriage fetched = *marriageFromRemoteRow(row);
        fetched.isSynced = true;
        // Makes sure the values really are absent before the import; otherwise the checks below
        // would pass without any merging.
        QVERIFY(!fetched.bannsPublishedDates && !fetched.priestPerforming && !fetched.notes);
        QCOMPARE(s.errorOf(s.local->importBatch({fetched})), QString());
        const Marriage read = *awaitFuture(s.local->getById(QStringLiteral("a")));
        QCOMPARE(read.bannsPublishedDates, stored.bannsPublishedDates);
        QCOMPARE(read.priestPerforming, stored.priestPerforming);
        QCOMPARE(read.notes, stored.notes);
        QCOMPARE(read.marriagePlace, std::optional<QString>(QStringLiteral("Kaplica")));
        QCOMPARE(read.certificateNumber, stored.certificateNumber);
    }

    void countedImportMatchesOnTheSameDayOnly()
    {
        Store s;
        QCOMPARE(s.errorOf(s.local->add(act(QStringLiteral("a"), QStringLiteral("1/2024")))), QString());
        // Same id, number and day as the stored act, so the import changes that act and adds no
        // second one.
        Marriage sameDay = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        sameDay.notes = QStringLiteral("z pliku");
        sameDay.bannsPublishedDates.reset();
        QCOMPARE(awaitFuture(s.local->importWithStats({sameDay})), (ImportStats{0, 1, 0}));
        const Marriage read = *awaitFuture(s.local->getById(QStringLiteral("a")));
        QCOMPARE(read.notes, sameDay.notes);
        // A file never carries banns: the stored ones stay.
        QCOMPARE(read.bannsPublishedDates->size(), 2);
        // Same number but another id and day. Exactly one act must be counted as created or
        // updated, so it is neither skipped nor counted twice.
        Marriage otherDay = act(QStringLiteral("x"), QStringLiteral("1/2024"));
        otherDay.marriageDate = marriage_test::localDay(2023, 1, 1);
        const ImportStats stats = awaitFuture(s.local->importWithStats({otherDay}));
        QCOMPARE(stats.created + stats.updated, 1);
    }

    // Whatever the repository's mode, writes stay local: the outbox row is the one road out.
    void writesAndDeletesGoOnlyThroughTheOutbox_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("program") << true;
        QTest::newRow("test mode") << false;
    }
    // Runs the same steps in both modes, because the mode must make no difference to where a write
    // goes.
    void writesAndDeletesGoOnlyThroughTheOutbox()
    {
        QFETCH(bool, live);
        Store s;
        auto repo = s.repository(live);
        Marriage m = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        QVERIFY(awaitFuture(repo->add(m)).has_value());
        m.notes = QStringLiteral("zmiana");
        QVERIFY(awaitFuture(repo->update(m)).has_value());
        QVERIFY(!s.row(QStringLiteral("a")).value(QStringLiteral("is_synced")).toBool());
        QCOMPARE(s.row(QStringLiteral("a")).value(QStringLiteral("revision")).toInt(), 1); // added, updated once
        const auto queued = s.rows(QStringLiteral("SELECT * FROM sync_outbox WHERE status = 'queued'"));
        // The add and the update share one queued row, and its payload holds the later notes.
        QCOMPARE(queued.size(), 1);
        QCOMPARE(payloadOf(queued.first()).value(QStringLiteral("notes")).toString(), QStringLiteral("zmiana"));

        // A refused duplicate queues nothing.
        const auto dup = awaitFuture(repo->add(act(QStringLiteral("b"), QStringLiteral("1/2024"))));
        // The repository hands the refusal back as an error value, so awaiting it does not throw.
        QVERIFY(!dup.has_value());
        QVERIFY(dup.error().message().startsWith(QStringLiteral("Numer aktu małżeństwa")));

        // Deleting an unknown id or an empty list counts as success, and just one queued row is
        // left after all three deletes.
        QVERIFY(awaitFuture(repo->remove(QStringLiteral("ghost"))).has_value());
        QVERIFY(awaitFuture(repo->remove(QStringLiteral("a"))).has_value());
        QVERIFY(awaitFuture(repo->removeMany({})).has_value());
        // Leaves time for a stray background call to reach the backend before its lists are
        // checked for being empty.
        QTest::qWait(50);
        QVERIFY(s.backend.upserted.isEmpty());
        QVERIFY(s.backend.deleted.isEmpty());
        QCOMPARE(s.rows(QStringLiteral("SELECT * FROM sync_outbox WHERE status = 'queued'")).size(), 1);
        // Looking up an unknown id is an error at this level, with a fixed message.
        QCOMPARE(awaitFuture(repo->getById(QStringLiteral("nobody"))).error().message(), QStringLiteral("Marriage not found"));
    }
};

SORVIA_TEST(MarriageDataTest)
#include "test_marriage_data.moc"
