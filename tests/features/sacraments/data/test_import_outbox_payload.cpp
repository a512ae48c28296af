// A file's new acts are queued with the payload of their rows as written, not read back: for
// every register that payload is the one of the row as stored, whatever its columns hold.

#include "data/local/database_fixture.h"
#include "data/local/table_impl.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"
#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/confirmations/data/datasources/confirmation_local_datasource.h"
#include "features/first_communions/data/datasources/first_communion_local_datasource.h"
#include "features/first_communions/data/first_communion_descriptor.h"
#include "features/funerals/data/datasources/funeral_local_datasource.h"
#include "features/funerals/data/funeral_descriptor.h"
#include "features/sacraments/marriages/data/datasources/marriage_local_datasource.h"
#include "features/sacraments/marriages/data/marriage_descriptor.h"
#include "support/await_future.h"
#include "support/register_store_fixture.h"
#include "support/registry.h"

#include <QTest>
#include <QUuid>

namespace {

const QString parish = QStringLiteral("p1");

// Every column given a value (`full`), or only what a column cannot do without.
void fill(QString &v, const QString &name, bool full, int n)
{
    v = full ? name + QStringLiteral(" Żółć \"x\"\t\\ %1").arg(n) : QString();
}
void fill(qint64 &v, const QString &, bool full, int n) { v = full ? 7 + n : 0; }
void fill(bool &v, const QString &, bool full, int) { v = full; }
// With a part below the second, in UTC and in local time: the stored form keeps whole seconds.
void fill(db::DateTime &v, const QString &, bool, int n)
{
    v = db::DateTime::fromMicros(1715508672123456LL + n * 86400000000LL, n % 2 == 0);
}
// Values of other kinds keep their defaults.
template <typename T>
void fill(T &, const QString &, bool, int)
{
}
template <typename T>
void fill(std::optional<T> &v, const QString &name, bool full, int n)
{
    if (!full) {
        v.reset();
        return;
    }
    T value{};
    fill(value, name, full, n);
    v = value;
}

template <typename Row>
Row filledRow(bool full, int n)
{
    using Traits = db::TableTraits<Row>;
    Row row;
    db::detail::staticFor<Traits::columnCount>([&](auto I) {
        fill(row.*std::get<I>(Traits::rowMembers), QString::fromLatin1(Traits::columns[I].sqlName), full, n);
    });
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row.parishId = parish;
    row.isDeleted = false;
    row.isSynced = false;
    return row;
}

db::JsonObject withoutMarkers(db::JsonObject payload)
{
    for (const char *key : {"_op", "_req_id", "_queued_at", "updated_at"})
        payload.remove(QString::fromLatin1(key));
    return payload;
}

template <typename Local, typename Row, typename Descriptor>
void checkPayloads(const QString &table, const Descriptor &d)
{
    using T = decltype(d.fromRow(Row{}));
    RegisterStoreFixture<Local> s(table);
    QList<T> acts;
    for (int n = 0; n < 4; ++n)
        acts.append(d.fromRow(filledRow<Row>(n != 1, n)));
    QCOMPARE(awaitFuture(s.local.importWithStats(acts, QStringLiteral("run"), QStringLiteral("plik"))).created, 4);
    const QList<QVariantMap> outbox = s.outbox();
    QCOMPARE(outbox.size(), 4);
    const db::Table<Row> rows(nullptr, {});
    for (const QVariantMap &entry : outbox) {
        const QString id = entry.value(QStringLiteral("record_id")).toString();
        const auto stored = s.t->run([&](db::Connection &c) { return c.selectById(rows, id); });
        QVERIFY(stored);
        const db::JsonObject expected = d.outboxPayload(d.fromRow(*stored), db::DateTime::nowUtc());
        QCOMPARE(withoutMarkers(register_store_test::payloadOf(entry)), withoutMarkers(expected));
    }
}

// The payloads are made before the batch is written, from each record's row as it would be
// inserted. A record given twice in one batch is inserted from its first form; when its second
// form is refused (its act number is another act's), it is queued as stored, not as the second.
void checkTwiceInOneBatch()
{
    const auto &d = baptisms::baptismDescriptor();
    RegisterStoreFixture<baptisms::BaptismLocalDatasource> s(QStringLiteral("baptisms"));
    const db::Baptism other = filledRow<db::Baptism>(true, 2);
    QCOMPARE(awaitFuture(s.local.importWithStats({d.fromRow(other)}, QStringLiteral("r1"), QStringLiteral("plik"))).created, 1);
    const db::Baptism first = filledRow<db::Baptism>(true, 0);
    db::Baptism second = first;
    second.baptismNumber = other.baptismNumber;
    second.notes = QStringLiteral("druga wersja");
    const ImportStats stats = awaitFuture(
        s.local.importWithStats({d.fromRow(first), d.fromRow(second)}, QStringLiteral("r2"), QStringLiteral("plik")));
    QCOMPARE(stats.created, 1);
    QCOMPARE(stats.failed, 1);
    const db::Table<db::Baptism> rows(nullptr, {});
    const auto stored = s.t->run([&](db::Connection &c) { return c.selectById(rows, first.id); });
    QVERIFY(stored);
    QCOMPARE(stored->notes, first.notes);
    int queued = 0;
    for (const QVariantMap &entry : s.outbox()) {
        if (entry.value(QStringLiteral("record_id")).toString() != first.id)
            continue;
        ++queued;
        QCOMPARE(withoutMarkers(register_store_test::payloadOf(entry)),
                 withoutMarkers(d.outboxPayload(d.fromRow(*stored), db::DateTime::nowUtc())));
    }
    QCOMPARE(queued, 1);
}

} // namespace

class ImportOutboxPayloadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void payloadsAreThoseOfTheStoredRows_data()
    {
        QTest::addColumn<QString>("reg");
        for (const char *reg : {"baptisms", "confirmations", "first_communions", "funerals", "marriages"})
            QTest::newRow(reg) << QString::fromLatin1(reg);
    }

    void payloadsAreThoseOfTheStoredRows()
    {
        QFETCH(QString, reg);
        if (reg == QLatin1String("baptisms"))
            checkPayloads<baptisms::BaptismLocalDatasource, db::Baptism>(reg, baptisms::baptismDescriptor());
        else if (reg == QLatin1String("confirmations"))
            checkPayloads<confirmations::ConfirmationLocalDatasource, db::Confirmation>(reg, confirmations::confirmationDescriptor());
        else if (reg == QLatin1String("first_communions"))
            checkPayloads<first_communions::FirstCommunionLocalDatasource, db::FirstCommunionEntry>(reg, first_communions::firstCommunionDescriptor());
        else if (reg == QLatin1String("funerals"))
            checkPayloads<funerals::FuneralLocalDatasource, db::FuneralRow>(reg, funerals::funeralDescriptor());
        else
            checkPayloads<marriages::MarriageLocalDatasource, db::Marriage>(reg, marriages::marriageDescriptor());
    }

    void aRecordGivenTwiceInOneBatchIsQueuedAsStored() { checkTwiceInOneBatch(); }
};

SORVIA_TEST(ImportOutboxPayloadTest)
#include "test_import_outbox_payload.moc"
