// Smart import of 100 000 baptisms in batches, as a register's CSV import runs it (lookups by
// id and act number, a savepoint and an audit row per record, one transaction per batch),
// beside raw SQLite inserts of the same rows into the same table and indexes. Prints the
// raw/import time ratio, the import's share of raw throughput, at the end.

#include "baptism_bench_support.h"
#include "core/data/mixins/smart_import_mixin.h"
#include "core/utils/secure_logger.h"

using namespace db;
using namespace bench;

namespace {

constexpr int batchSize = 25'000;

struct BaptismImporter : SmartImportMixin {
    explicit BaptismImporter(AppDatabase &database) : m_database(database) {}
    AppDatabase &database() override { return m_database; }
    QString auditTableName() const override { return QStringLiteral("baptisms"); }
    AppDatabase &m_database;
};

std::optional<ImportRecord> firstRecord(Connection &c, const QString &sql, const QVariantList &args)
{
    const auto rows = c.query(sql, args);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantMap &r = rows.first();
    return ImportRecord{r.value("id").toString(), r.value("parish_id").toString(), r.value("baptism_number").toString(),
                        DateTime::fromMSecs(r.value("baptism_date").toLongLong() * 1000, false),
                        r.value("is_deleted").toLongLong() != 0};
}

// The baptism register's strategy as its data source would write it. Live act numbers are
// found through the parish-scoped unique index; the deleted ones, which no index covers, are
// read once per batch.
SmartImportConfig<Baptism> baptismConfig()
{
    static const BaptismsTable table;
    static const QString columns = QStringLiteral("SELECT id, parish_id, baptism_number, baptism_date, is_deleted FROM baptisms ");
    static const QString byId = columns + QStringLiteral("WHERE id = ?");
    static const QString liveByNumber = columns + QStringLiteral("WHERE parish_id = ? AND baptism_number = ? AND "
                                                                 "baptism_number != '' AND is_deleted = 0");
    struct Deleted {
        bool loaded = false;
        QHash<QString, ImportRecord> byNumber; // parish id, unit separator, act number
    };
    auto deleted = std::make_shared<Deleted>();
    const auto key = [](const std::optional<QString> &parish, const QString &number) {
        return parish.value_or(QString()) + QChar(0x1f) + number;
    };
    SmartImportConfig<Baptism> config;
    config.toImportRecord = [](const Baptism &b) {
        return ImportRecord{b.id, b.parishId, b.baptismNumber, b.baptismDate, b.isDeleted};
    };
    config.findById = [](Connection &c, const QString &id) { return firstRecord(c, byId, {id}); };
    config.findByActNumber = [deleted, key](Connection &c, const std::optional<QString> &parish, const QString &number) {
        if (auto live = firstRecord(c, liveByNumber, {parish.value_or(QString()), number}))
            return live;
        if (!deleted->loaded) {
            for (const auto &r : c.query(columns + "WHERE is_deleted != 0"))
                deleted->byNumber.insert(key(r.value("parish_id").toString(), r.value("baptism_number").toString()),
                                         *firstRecord(c, byId, {r.value("id")}));
            deleted->loaded = true;
        }
        const auto it = deleted->byNumber.constFind(key(parish, number));
        return it == deleted->byNumber.constEnd() ? std::nullopt : std::optional(*it);
    };
    config.insertRecord = [](Connection &c, const Baptism &b) { c.insert(table, b); };
    config.updateExisting = [deleted, key](Connection &c, const Baptism &b, const ImportRecord &existing) {
        Baptism row = b;
        row.id = existing.id;
        c.upsert(table, row);
        if (b.isDeleted && deleted->loaded)
            deleted->byNumber.insert(key(b.parishId, b.baptismNumber),
                                     ImportRecord{existing.id, b.parishId, b.baptismNumber, b.baptismDate, true});
    };
    return config;
}

QList<QList<Baptism>> batches()
{
    QList<QList<Baptism>> out;
    const auto &rows = sampleRows();
    for (int start = 0; start < rowCount; start += batchSize)
        out << QList<Baptism>(rows.begin() + start, rows.begin() + std::min(rowCount, start + batchSize));
    return out;
}

// A fresh file per iteration; only the import is timed.
void BM_SmartImport(benchmark::State &state)
{
    const QList<QList<Baptism>> all = batches();
    // The console notes (one per record) are not what is measured.
    SecureLoggerImpl::setSink([](const QString &) {});
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<LayerDatabase>();
        BaptismImporter importer(*db->database);
        state.ResumeTiming();
        for (const QList<Baptism> &batch : all) {
            const ImportStats stats = importer.smartImportBatchWithStats(batch, baptismConfig()).result();
            if (stats.created != batch.size())
                state.SkipWithError("not every record was created");
        }
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    SecureLoggerImpl::setSink({});
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// One timed import per run; repeat the run for more figures.
BENCHMARK(BM_SmartImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Insert, RawDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Raw time over import time: the import's throughput as a share of raw inserts.
    return runWithRatios(argc, argv,
                         {{"BM_Insert<RawDatabase>/iterations:3/real_time", "BM_SmartImport/iterations:1/real_time"}});
}
