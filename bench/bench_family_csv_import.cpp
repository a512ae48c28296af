// A family CSV of 100 000 rows read and imported through the shared import flow (parse on a
// worker, batches of 250 through the card file's repository with the import journal), and the
// import's undo, beside raw SQLite inserts of the same rows in one transaction, in one run; and,
// at three lengths, beside raw SQLite writing the import's four rows per family with a commit
// per batch. Prints the ratios; counters: the longest the event loop waited, the UI thread's
// CPU time, peak RSS, what each side wrote.

#include "database_fixture.h"
#include "import_bench_support.h"
#include "ratio_reporter.h"
#include "ui_thread_meter.h"

#include "core/data/mixins/import_journal.h"
#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "base/async/async_task.h"
#include "base/utils/allocator_arenas.h"
#include "features/families/data/datasources/family_csv_data_source.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/data/repositories/family_repository_impl.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QUuid>

#include <algorithm>
#include <ctime>
#include <memory>

using families::Family;

namespace {

constexpr int rowCount = 100000;

QList<Family> familiesOf(int rows)
{
    const QStringList streets{"Lipowa", "Długa", "Krótka", "Słoneczna", "Polna", "Leśna", "Ogrodowa", "Kościelna"};
    const QStringList names{"Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski", "Zieliński"};
    QList<Family> list;
    list.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        Family f = Family::initial(QStringLiteral("p1"));
        f.id = QStringLiteral("fam-%1").arg(i);
        f.familyName = names[i % names.size()] + QStringLiteral("owie");
        f.addressStreet = streets[(i / 7) % streets.size()];
        f.addressHouseNumber = QString::number(1 + i % 120);
        f.addressPostalCode = QStringLiteral("30-001");
        f.addressCity = QStringLiteral("Kraków");
        if (i % 5 == 0)
            f.notes = QStringLiteral("Kolęda %1, prosi o kontakt").arg(i);
        list << f;
    }
    return list;
}

QString csvText(int rows = rowCount) { return families::FamilyCsvDataSource::buildCsv(familiesOf(rows)); }

// CPU time of the calling thread so far, in ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Store : BenchDatabase, SharedFixture<Store> {
    std::shared_ptr<families::FamilyRepositoryImpl> repository;
    QString csv = csvText();
    QList<Family> parsed;
    // A second handle on the file with the settings the program's connection has.
    sqlite3 *tuned = nullptr;

    Store()
    {
        database->run([](db::Connection &c) {
            static const db::ParishesTable parishes;
            c.insert(parishes, QVariantMap{{"id", "p1"}, {"name", "Parafia"}, {"city", "X"}, {"postal_code", "00-000"}});
        });
        repository = std::make_shared<families::FamilyRepositoryImpl>(
            std::make_shared<families::FamilyLocalDatasourceImpl>(*database));
        parsed = *families::FamilyCsvDataSource::importFamiliesFromCsv(csv, QStringLiteral("p1"));
        openRaw(SQLITE_OPEN_READWRITE);
        sqlite3_busy_timeout(raw, 10000);
        std::swap(raw, tuned);
        openRaw(SQLITE_OPEN_READWRITE);
        std::swap(raw, tuned);
        // The connection's settings while it writes an import's batch: the usual ones, with the
        // batch's larger log steps, smaller cache and no mapping.
        constexpr auto batch = import_journal::LargeCheckpoints::registerBatch;
        const QByteArray pragmas = "PRAGMA journal_mode = WAL; PRAGMA busy_timeout = 15000; PRAGMA synchronous = NORMAL; "
                                   "PRAGMA temp_store = MEMORY; PRAGMA mmap_size = 0; PRAGMA wal_autocheckpoint = " +
                                   QByteArray::number(batch.checkpointPages) + "; PRAGMA cache_size = -" +
                                   QByteArray::number(batch.cacheKib) + ";";
        sqlite3_exec(tuned, pragmas.constData(), nullptr, nullptr, nullptr);
    }
    ~Store() { sqlite3_close(tuned); }
    // Every round starts from the same file: no families, outbox, audit or journal rows.
    void clear()
    {
        database->run([](db::Connection &c) {
            for (const char *table : {"families", "sync_outbox", "audit_logs", "import_run_rows", "import_runs"})
                c.execute(QStringLiteral("DELETE FROM ") + QLatin1StringView(table));
            // The clearing read every table through the file's mapping: those pages are let go,
            // so the import's peak is its own.
            const QVariant mapped = c.queryValue(QStringLiteral("PRAGMA mmap_size"));
            c.execute(QStringLiteral("PRAGMA mmap_size = 0"));
            c.execute(QStringLiteral("PRAGMA mmap_size = %1").arg(mapped.toLongLong()));
        });
    }
    int stored() { return database->run([](db::Connection &c) { return c.queryValue(QStringLiteral("SELECT count(*) FROM families")).toInt(); }); }
    // What a round left in the tables the import writes: both sides of a comparison write the same.
    void countWritten(benchmark::State &state)
    {
        database->run([&state](db::Connection &c) {
            for (const auto &[name, sql] : std::initializer_list<std::pair<const char *, const char *>>{
                     {"audit_rows", "SELECT count(*) FROM audit_logs"},
                     {"outbox_rows", "SELECT count(*) FROM sync_outbox"},
                     {"journal_rows", "SELECT count(*) FROM import_run_rows"},
                     {"outbox_bytes", "SELECT avg(length(payload_json)) FROM sync_outbox"},
                     {"audit_bytes", "SELECT avg(length(new_values)) FROM audit_logs"}})
                state.counters[name] = c.queryValue(QString::fromLatin1(sql)).toDouble();
        });
    }
};

// One import of the file as the families page runs it; the run's id in the journal.
// Returns the CPU time the calling (UI) thread spent on it, in ms.
double importOnce(Store &s, const QString &run, qint64 &longestWaitMs, const QByteArray &file = {})
{
    bench::QuietImportHost host(QStringLiteral("p1"));
    ImportCallbacks<Family, Family, ImportStats> cb;
    // Read on a worker part by part, as the families page does.
    cb.pickAndStream = [&s, file](ImportPartSink<Family> sink) {
        return onWorker([bytes = file.isEmpty() ? s.csv.toUtf8() : file, sink] {
            CsvImportReport report;
            UniversalImportHandler::readCsvInParts<Family>(bytes, report, sink, [](const QString &text, CsvImportReport *part) {
                const auto read = families::FamilyCsvDataSource::importFamiliesFromCsv(text, QStringLiteral("p1"), part);
                return read ? *read : QList<Family>{};
            });
        });
    };
    cb.toRecord = [](const Family &f, const QString &parish) { return f.copyWith({.parishId = parish}); };
    cb.storeBatch = [&s, run](const QList<Family> &batch) {
        return s.repository->addFileBatch(batch, run, QStringLiteral("Cofnij import rodzin")).then([](const Result<ImportStats> &r) {
            return r.value_or(ImportStats{});
        });
    };
    UiStallMeter meter(longestWaitMs);
    const double cpuBefore = threadCpuMs();
    auto done = UniversalImportHandler::importData(host, QStringLiteral("rodzin"), cb);
    waitOnEventLoop(done);
    meter.stop();
    return threadCpuMs() - cpuBefore;
}

void BM_CsvImport_Flow(benchmark::State &state)
{
    Store &s = Store::get();
    int rows = 0;
    qint64 longestWaitMs = 0;
    // What the process held before the import: the file's text and the parsed rows of the fixture.
    const double before = procStatusMb("VmRSS:");
    double peak = 0;
    double uiCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.clear();
        // The peak of the import alone: the fixture's whole-file read and the clearing, which
        // reads every table through the file's mapping, have theirs outside it.
        bench::resetPeakRss();
        state.ResumeTiming();
        uiCpuMs += importOnce(s, QStringLiteral("flow"), longestWaitMs);
        state.PauseTiming();
        peak = std::max(peak, procStatusMb("VmHWM:"));
        rows = s.stored();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["longest_wait_ms"] = double(longestWaitMs);
    state.counters["peak_rss_mb"] = peak;
    state.counters["rss_before_mb"] = before;
    // The UI thread's own work during an import (the event loop's idle waits cost none).
    state.counters["ui_cpu_ms"] = uiCpuMs / double(state.iterations());
}

// Rounds of `round` over emptied tables, each writing `rows` families: the time per row, and
// what the last round left in the tables.
template <typename Round>
void timeRounds(benchmark::State &state, Store &s, int rows, Round &&round)
{
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.clear();
        state.ResumeTiming();
        round();
        state.PauseTiming();
        stored = s.stored();
        s.countWritten(state);
        state.ResumeTiming();
    }
    if (stored != rows)
        state.SkipWithError("not every family stored");
    state.counters["sec_per_row"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}

// The same import of files of several lengths: the time per row should not grow with the file.
void BM_CsvImport_Sizes(benchmark::State &state)
{
    Store &s = Store::get();
    const int rows = int(state.range(0));
    const QByteArray file = csvText(rows).toUtf8();
    qint64 longestWaitMs = 0;
    timeRounds(state, s, rows, [&] { importOnce(s, QStringLiteral("sizes"), longestWaitMs, file); });
    state.counters["longest_wait_ms"] = double(longestWaitMs);
}

void BM_CsvImport_Undo(benchmark::State &state)
{
    Store &s = Store::get();
    int undone = 0;
    qint64 longestWaitMs = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.clear();
        const QString run = QStringLiteral("undo-%1").arg(++round);
        importOnce(s, run, longestWaitMs);
        state.ResumeTiming();
        auto undoing = s.repository->undoImport(run);
        waitOnEventLoop(undoing);
        undone = undoing.result().value_or(0);
    }
    if (undone != rowCount)
        state.SkipWithError("not every family undone");
}

void bindText(sqlite3_stmt *stmt, int col, const std::optional<QString> &v)
{
    if (v) {
        const QByteArray utf8 = v->toUtf8();
        sqlite3_bind_text(stmt, col, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(stmt, col);
    }
}

// Binds the family's columns from the first parameter on; the next free parameter.
int bindFamily(sqlite3_stmt *stmt, const Family &f)
{
    int col = 1;
    const auto bind = [&](const std::optional<QString> &v) { bindText(stmt, col++, v); };
    bind(f.id);
    bind(f.parishId);
    bind(f.addressStreet);
    bind(f.addressHouseNumber);
    bind(f.addressApartmentNumber);
    bind(f.addressPostalCode);
    bind(f.addressCity);
    sqlite3_bind_int(stmt, col++, f.attentionRequired);
    bind(f.attentionNotes);
    bind(f.financialNotes);
    bind(f.notes);
    bind(f.familyName);
    bind(f.priestId);
    sqlite3_bind_int64(stmt, col++, f.createdAt.storedSeconds());
    sqlite3_bind_int64(stmt, col++, f.updatedAt.storedSeconds());
    return col;
}

const char *const insertFamilySql =
    "INSERT INTO families (id, parish_id, address_street, address_house_number, address_apartment_number, "
    "address_postal_code, address_city, attention_required, attention_notes, financial_notes, notes, "
    "family_name, priest_id, created_at, updated_at, is_synced, is_deleted) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)";

// The families alone, in one transaction.
void rawInserts(sqlite3 *db, const QList<Family> &list)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, insertFamilySql, -1, &stmt, nullptr);
    for (const Family &f : list) {
        bindFamily(stmt, f);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// A JSON text of the family's synced columns, as long as the program's payload.
QByteArray payloadOf(const Family &f)
{
    QByteArray out;
    out.reserve(512);
    const auto field = [&out](const char *key, const std::optional<QString> &v) {
        out += '"';
        out += key;
        out += "\":";
        if (v) {
            out += '"';
            out += v->toUtf8();
            out += '"';
        } else {
            out += "null";
        }
        out += ',';
    };
    out += '{';
    field("id", f.id);
    field("parish_id", f.parishId);
    field("family_name", f.familyName);
    field("address_street", f.addressStreet);
    field("address_house_number", f.addressHouseNumber);
    field("address_apartment_number", f.addressApartmentNumber);
    field("address_postal_code", f.addressPostalCode);
    field("address_city", f.addressCity);
    field("priest_id", f.priestId);
    field("notes", f.notes);
    out += "\"is_deleted\":false,\"is_synced\":false}";
    return out;
}

QByteArray uuidV4() { return QUuid::createUuid().toByteArray(QUuid::WithoutBraces); }

// The import's four rows per family (the family, its audit "create", its outbox row, its
// journal row) with random v4 ids for the audit and outbox rows, a commit every 250 families,
// through a handle with the program's connection settings: what the import cannot go below.
void rawImportRows(sqlite3 *db, const QList<Family> &list, const QByteArray &run)
{
    sqlite3_stmt *family = nullptr, *audit = nullptr, *outbox = nullptr, *journal = nullptr;
    sqlite3_prepare_v2(db, insertFamilySql, -1, &family, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO audit_logs (id, parish_id, user_id, user_email, action, affected_table, record_id, "
                       "old_values, new_values, created_at) VALUES (?, ?, 'bench-user', NULL, 'create', 'families', ?, NULL, ?, ?)",
                       -1, &audit, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, status, priority, "
                       "created_at) VALUES (?1, 'families', ?2, ?3, ?1, 'queued', 0, ?4)",
                       -1, &outbox, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO import_run_rows (run_id, record_id, previous_json) VALUES (?, ?, NULL)",
                       -1, &journal, nullptr);
    const auto text = [](sqlite3_stmt *stmt, int col, const QByteArray &v) {
        sqlite3_bind_text(stmt, col, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    for (qsizetype from = 0; from < list.size(); from += UniversalImportHandler::batchSize) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const qsizetype to = std::min(list.size(), from + UniversalImportHandler::batchSize);
        for (qsizetype i = from; i < to; ++i) {
            const Family &f = list[i];
            const QByteArray id = f.id.toUtf8();
            const QByteArray payload = payloadOf(f);
            const qint64 now = f.createdAt.storedSeconds();
            bindFamily(family, f);
            sqlite3_step(family);
            sqlite3_reset(family);

            text(audit, 1, uuidV4());
            bindText(audit, 2, f.parishId);
            text(audit, 3, id);
            text(audit, 4, payload);
            sqlite3_bind_int64(audit, 5, now);
            sqlite3_step(audit);
            sqlite3_reset(audit);

            text(outbox, 1, uuidV4());
            text(outbox, 2, id);
            text(outbox, 3, payload.chopped(1) + ",\"_op\":\"upsert\",\"_req_id\":\"" + uuidV4() +
                                 "\",\"_queued_at\":\"2026-12-28T12:00:00.000Z\"}");
            sqlite3_bind_int64(outbox, 4, now);
            sqlite3_step(outbox);
            sqlite3_reset(outbox);

            text(journal, 1, run);
            text(journal, 2, id);
            sqlite3_step(journal);
            sqlite3_reset(journal);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt *stmt : {family, audit, outbox, journal})
        sqlite3_finalize(stmt);
}

void BM_CsvImport_RawInserts(benchmark::State &state)
{
    Store &s = Store::get();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.clear();
        state.ResumeTiming();
        rawInserts(s.raw, s.parsed);
        state.PauseTiming();
        rows = s.stored();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

// Both floors at the lengths of BM_CsvImport_Sizes: the plain one, and the one with the
// import's rows, ids and commits.
void BM_CsvImport_FloorSizes(benchmark::State &state)
{
    Store &s = Store::get();
    const int rows = int(state.range(0));
    const bool importRows = state.range(1) != 0;
    const QList<Family> list = familiesOf(rows);
    timeRounds(state, s, rows, [&] {
        if (importRows)
            rawImportRows(s.tuned, list, "floor-run");
        else
            rawInserts(s.raw, list);
    });
}

BENCHMARK(BM_CsvImport_Flow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Sizes)->Arg(10'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvImport_Undo)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CsvImport_RawInserts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_FloorSizes)
    ->ArgNames({"rows", "import_rows"})
    ->ArgsProduct({{10'000, 100'000, 200'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up.
    limitAllocatorArenas();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_CsvImport_Flow/iterations:3/real_time", "BM_CsvImport_RawInserts/iterations:3/real_time"},
        {"BM_CsvImport_Undo/iterations:1/real_time", "BM_CsvImport_RawInserts/iterations:3/real_time"},
        {"BM_CsvImport_Sizes/10000/iterations:1/real_time", "BM_CsvImport_FloorSizes/rows:10000/import_rows:0/iterations:1/real_time"},
        {"BM_CsvImport_Sizes/10000/iterations:1/real_time", "BM_CsvImport_FloorSizes/rows:10000/import_rows:1/iterations:1/real_time"},
        {"BM_CsvImport_Sizes/100000/iterations:1/real_time", "BM_CsvImport_FloorSizes/rows:100000/import_rows:0/iterations:1/real_time"},
        {"BM_CsvImport_Sizes/100000/iterations:1/real_time", "BM_CsvImport_FloorSizes/rows:100000/import_rows:1/iterations:1/real_time"},
        {"BM_CsvImport_Sizes/200000/iterations:1/real_time", "BM_CsvImport_FloorSizes/rows:200000/import_rows:0/iterations:1/real_time"},
        {"BM_CsvImport_Sizes/200000/iterations:1/real_time", "BM_CsvImport_FloorSizes/rows:200000/import_rows:1/iterations:1/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
