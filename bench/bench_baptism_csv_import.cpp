// A baptism file imported from its bytes to the committed acts with their outbox, audit and
// journal rows (decoding, the register's CSV reading, the shared flow in batches of 250, the
// register's store), on 10 000, 100 000 and 200 000 rows, and the import's undo; beside the
// floor of raw SQLite inserts of 100 000 acts with the same indexes in one transaction, and
// beside a second floor: raw SQLite writing what the import must write per act (the act, its
// outbox row, audit row and journal row, in the program's tables) with random ids and a commit
// every 250 acts, on the same sizes.
// Counters: time per row, the longest the event loop waited during the import, the resident
// memory before it (the fixture's) and its peak during it, the bytes written to files and the
// process's CPU time.

#include "baptism_bench_support.h"
#include "import_bench_support.h"

#include "core/data/mixins/import_journal.h"
#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "base/async/async_task.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"

#include <QElapsedTimer>
#include <QTimer>

#include <malloc.h>

using namespace bench;

namespace {

const QString parish = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");

// The file's bytes: the register's own export of n acts, as UTF-8.
QByteArray fileOf(int n)
{
    QList<baptisms::Baptism> acts;
    acts.reserve(n);
    const auto &rows = sampleRows();
    for (int i = 0; i < n; ++i) {
        baptisms::Baptism b = baptisms::baptismFromRow(rows[size_t(i % rowCount)]);
        if (i >= rowCount) {
            b.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            b.baptismNumber = QStringLiteral("%1/2025").arg(i + 1);
        }
        acts.append(b);
    }
    return baptisms::BaptismCsvDataSource::buildCsvString(acts).toUtf8();
}

void pump(const std::function<bool()> &done)
{
    // Sleeps between events as the program's loop does, so the process's CPU time is the
    // import's; a future that finishes posts nothing, so a timer looks every 5 ms.
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

struct Imported {
    int stored = 0;
    qint64 longestWaitMs = 0;
    int progressSteps = 0;
};

Imported importFile(baptisms::BaptismLocalDatasource &local, const QByteArray &bytes, const QString &run)
{
    QuietImportHost host(parish);
    auto report = std::make_shared<CsvImportReport>();
    ImportCallbacks<baptisms::Baptism, baptisms::Baptism, ImportStats> cb;
    cb.report = report;
    // Read on a worker part by part, as the register's page does.
    cb.pickAndStream = [&bytes, report](ImportPartSink<baptisms::Baptism> sink) {
        return onWorker([&bytes, report, sink] {
            UniversalImportHandler::readCsvInParts<baptisms::Baptism>(
                bytes, *report, sink, [](const QString &text, CsvImportReport *part) {
                    return baptisms::BaptismCsvDataSource::parseCsvString(text, parish, part);
                });
        });
    };
    cb.toRecord = [](const baptisms::Baptism &b, const QString &) { return b; };
    Imported out;
    cb.storeBatch = [&local, &out, run](const QList<baptisms::Baptism> &batch) {
        ++out.progressSteps;
        return local.importWithStats(batch, run, QStringLiteral("chrzty")).then([&out](const ImportStats &s) {
            out.stored += s.created + s.updated;
            return s;
        });
    };
    // The event loop's heartbeat: how long a 10 ms timer waited at the most.
    QElapsedTimer beat;
    beat.start();
    QTimer heart;
    heart.setInterval(10);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        out.longestWaitMs = std::max(out.longestWaitMs, beat.restart() - 10);
    });
    heart.start();
    auto done = UniversalImportHandler::importData(host, QStringLiteral("chrzty"), cb);
    pump([&] { return done.isFinished(); });
    heart.stop();
    return out;
}


// The rows an import of one act leaves beside it, as the layer wrote them, and the program's
// statements that make the tables and indexes they go to.
struct ImportedRowsOfOneAct {
    QStringList schema;
    QVariantMap outbox, audit, journal, run;
    QString actId;
};

const ImportedRowsOfOneAct &rowsOfOneAct();

// Raw SQLite writing per act what the import writes (act, outbox row with the payload of the
// same size, audit row, journal row; random v4 ids), committing every 250 acts: the floor that
// the import's constraints set, without anything of the import's own making.
struct ConstrainedRawDatabase {
    explicit ConstrainedRawDatabase(const ImportedRowsOfOneAct &one) : one(one)
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("constrained.sqlite"));
        sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        // The program's connection settings, with the log steps, cache and reads an import batch
        // takes (without them more than half of the time goes to carrying the log over).
        constexpr auto batch = import_journal::LargeCheckpoints::registerBatch;
        for (const char *pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA temp_store = MEMORY",
                                   "PRAGMA mmap_size = 0"})
            sqlite3_exec(handle, pragma, nullptr, nullptr, nullptr);
        for (const QByteArray &pragma : {QByteArray("PRAGMA wal_autocheckpoint = ") + QByteArray::number(batch.checkpointPages),
                                         QByteArray("PRAGMA cache_size = -") + QByteArray::number(batch.cacheKib)})
            sqlite3_exec(handle, pragma.constData(), nullptr, nullptr, nullptr);
        for (const QString &sql : one.schema)
            sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        act = prepare(QStringLiteral("baptisms"), columnsOfAct());
        outbox = prepare(QStringLiteral("sync_outbox"), one.outbox.keys());
        audit = prepare(QStringLiteral("audit_logs"), one.audit.keys());
        journal = prepare(QStringLiteral("import_run_rows"), one.journal.keys(), QStringLiteral("INSERT OR IGNORE"));
        insertOnce(QStringLiteral("import_runs"), one.run);
    }
    ~ConstrainedRawDatabase()
    {
        for (sqlite3_stmt *s : {act, outbox, audit, journal})
            sqlite3_finalize(s);
        sqlite3_close(handle);
    }

    static QStringList columnsOfAct()
    {
        QStringList names;
        for (const auto &c : TableTraits<Baptism>::def.columns)
            names << QString::fromLatin1(c.sqlName);
        return names;
    }
    sqlite3_stmt *prepare(const QString &table, const QStringList &columns, const QString &verb = QStringLiteral("INSERT"))
    {
        QStringList names;
        for (const QString &c : columns)
            names << QLatin1Char('"') + c + QLatin1Char('"');
        const QByteArray sql = QStringLiteral("%1 INTO \"%2\" (%3) VALUES (%4)")
                                   .arg(verb, table, names.join(QStringLiteral(", ")),
                                        QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")))
                                   .toUtf8();
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &s, nullptr);
        return s;
    }
    static void bind(sqlite3_stmt *s, int i, const QVariant &v)
    {
        if (v.isNull())
            sqlite3_bind_null(s, i);
        else if (v.typeId() == QMetaType::QString)
            RawDatabase::text(s, i, v.toString());
        else
            sqlite3_bind_int64(s, i, v.toLongLong());
    }
    // One of the rows with these columns taking the act's values.
    static void step(sqlite3_stmt *s, const QVariantMap &row, const QHash<QString, QVariant> &own)
    {
        int i = 1;
        for (auto it = row.cbegin(); it != row.cend(); ++it, ++i)
            bind(s, i, own.value(it.key(), it.value()));
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    void insertOnce(const QString &table, const QVariantMap &row)
    {
        sqlite3_stmt *s = prepare(table, row.keys());
        step(s, row, {});
        sqlite3_finalize(s);
    }

    void writeAct(const Baptism &b)
    {
        RawDatabase::text(act, 1, b.parishId);
        sqlite3_bind_int64(act, 2, b.isSynced);
        sqlite3_bind_int64(act, 3, b.isDeleted);
        RawDatabase::date(act, 4, b.deletedAt);
        RawDatabase::date(act, 5, b.createdAt);
        RawDatabase::date(act, 6, b.updatedAt);
        sqlite3_bind_int64(act, 7, b.revision);
        RawDatabase::text(act, 8, b.updatedBy);
        RawDatabase::text(act, 9, b.id);
        RawDatabase::text(act, 10, b.baptismNumber);
        RawDatabase::text(act, 11, b.baptizedFirstName);
        RawDatabase::text(act, 12, b.baptizedLastName);
        RawDatabase::date(act, 13, b.baptismDate);
        RawDatabase::date(act, 14, b.birthDate);
        RawDatabase::text(act, 15, b.birthCertificateNumber);
        RawDatabase::text(act, 16, b.birthPlace);
        RawDatabase::text(act, 17, b.priestTitle);
        RawDatabase::text(act, 18, b.priestFirstName);
        RawDatabase::text(act, 19, b.priestLastName);
        RawDatabase::text(act, 20, b.fatherFirstName);
        RawDatabase::text(act, 21, b.fatherLastName);
        RawDatabase::integer(act, 22, b.fatherAge);
        RawDatabase::text(act, 23, b.fatherReligion);
        RawDatabase::text(act, 24, b.fatherAddress);
        RawDatabase::text(act, 25, b.fatherOccupation);
        RawDatabase::text(act, 26, b.motherFirstName);
        RawDatabase::text(act, 27, b.motherLastName);
        RawDatabase::text(act, 28, b.motherMaidenName);
        RawDatabase::integer(act, 29, b.motherAge);
        RawDatabase::text(act, 30, b.motherReligion);
        RawDatabase::text(act, 31, b.motherAddress);
        RawDatabase::text(act, 32, b.motherOccupation);
        RawDatabase::text(act, 33, b.parentsConnectionType);
        RawDatabase::text(act, 34, b.godfatherFirstName);
        RawDatabase::text(act, 35, b.godfatherLastName);
        RawDatabase::integer(act, 36, b.godfatherAge);
        RawDatabase::text(act, 37, b.godfatherReligion);
        RawDatabase::text(act, 38, b.godfatherAddress);
        RawDatabase::text(act, 39, b.godfatherOccupation);
        RawDatabase::text(act, 40, b.godmotherFirstName);
        RawDatabase::text(act, 41, b.godmotherLastName);
        RawDatabase::integer(act, 42, b.godmotherAge);
        RawDatabase::text(act, 43, b.godmotherReligion);
        RawDatabase::text(act, 44, b.godmotherAddress);
        RawDatabase::text(act, 45, b.godmotherOccupation);
        RawDatabase::text(act, 46, b.priestEntries);
        RawDatabase::text(act, 47, b.notes);
        sqlite3_step(act);
        sqlite3_reset(act);
        const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString payload = one.outbox.value(QStringLiteral("payload_json")).toString();
        payload.replace(one.actId, b.id);
        step(outbox, one.outbox,
             {{QStringLiteral("id"), requestId}, {QStringLiteral("request_id"), requestId},
              {QStringLiteral("record_id"), b.id}, {QStringLiteral("payload_json"), payload}});
        step(audit, one.audit,
             {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
              {QStringLiteral("record_id"), b.id},
              {QStringLiteral("new_values"), QStringLiteral("{\"actNumber\":\"%1\"}").arg(b.baptismNumber)}});
        step(journal, one.journal, {{QStringLiteral("record_id"), b.id}});
    }

    void insertAll(int n)
    {
        const auto &rows = sampleRows();
        for (int i = 0; i < n; ++i) {
            if (i % 250 == 0)
                sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (i < rowCount) {
                writeAct(rows[size_t(i)]);
            } else { // as the file's acts past the sample
                Baptism b = rows[size_t(i % rowCount)];
                b.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                b.baptismNumber = QStringLiteral("%1/2025").arg(i + 1);
                writeAct(b);
            }
            if (i % 250 == 249 || i == n - 1)
                sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        }
    }

    const ImportedRowsOfOneAct &one;
    QTemporaryDir dir;
    sqlite3 *handle = nullptr;
    sqlite3_stmt *act = nullptr, *outbox = nullptr, *audit = nullptr, *journal = nullptr;
};

const ImportedRowsOfOneAct &rowsOfOneAct()
{
    static const ImportedRowsOfOneAct one = [] {
        ImportedRowsOfOneAct out;
        LayerDatabase db;
        baptisms::BaptismLocalDatasource local(*db.database);
        importFile(local, fileOf(1), QStringLiteral("run"));
        out.actId = sampleRows().front().id;
        db.database->run([&out](Connection &c) {
            // Tables first, then their indexes.
            for (const QVariantMap &row :
                 c.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name IN ('baptisms', 'sync_outbox', "
                                        "'audit_logs', 'import_run_rows', 'import_runs') AND sql IS NOT NULL "
                                        "ORDER BY type = 'index'")))
                out.schema << row.value(QStringLiteral("sql")).toString();
            out.outbox = c.query(QStringLiteral("SELECT * FROM sync_outbox")).value(0);
            out.audit = c.query(QStringLiteral("SELECT * FROM audit_logs")).value(0);
            out.journal = c.query(QStringLiteral("SELECT * FROM import_run_rows")).value(0);
            out.run = c.query(QStringLiteral("SELECT * FROM import_runs")).value(0);
        });
        return out;
    }();
    return one;
}

void BM_ConstrainedInsert(benchmark::State &state)
{
    const int n = int(state.range(0));
    const ImportedRowsOfOneAct &one = rowsOfOneAct();
    if (one.outbox.isEmpty() || one.audit.isEmpty() || one.journal.isEmpty()) {
        state.SkipWithError("the import of one act left no rows to copy");
        return;
    }
    IoWatch io;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<ConstrainedRawDatabase>(one);
        io.start();
        state.ResumeTiming();
        db->insertAll(n);
        state.PauseTiming();
        io.stop();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["sec_per_row"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
    io.report(state);
}

void BM_FileImport(benchmark::State &state)
{
    const int n = int(state.range(0));
    QByteArray bytes = fileOf(n);
    Imported last;
    double before = 0, peak = 0;
    IoWatch io;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<LayerDatabase>();
        baptisms::BaptismLocalDatasource local(*db->database);
        malloc_trim(0); // what earlier rounds and the file's making freed is not counted
        before = rssMb();
        resetPeakRss();
        io.start();
        state.ResumeTiming();
        last = importFile(local, bytes, QStringLiteral("run"));
        state.PauseTiming();
        io.stop();
        peak = peakRssMb();
        if (last.stored != n)
            state.SkipWithError("not every row stored");
        db.reset();
        state.ResumeTiming();
    }
    state.counters["sec_per_row"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
    state.counters["longest_wait_ms"] = double(last.longestWaitMs);
    state.counters["progress_steps"] = double(last.progressSteps);
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peak;
    state.counters["import_rss_mb"] = peak - before;
    io.report(state);
}

void BM_UndoImport(benchmark::State &state)
{
    const QByteArray bytes = fileOf(rowCount);
    IoWatch io;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<LayerDatabase>();
        baptisms::BaptismLocalDatasource local(*db->database);
        importFile(local, bytes, QStringLiteral("run"));
        io.start();
        state.ResumeTiming();
        auto undone = local.undoImport(QStringLiteral("run"));
        pump([&] { return undone.isFinished(); });
        state.PauseTiming();
        io.stop();
        if (undone.result() != rowCount)
            state.SkipWithError("not every act undone");
        db.reset();
        state.ResumeTiming();
    }
    io.report(state);
}

BENCHMARK(BM_FileImport)->Arg(10'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UndoImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ConstrainedInsert)->Arg(10'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Insert, RawDatabase)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv,
                         {{"BM_FileImport/100000/iterations:1/real_time", "BM_Insert<RawDatabase>/iterations:2/real_time"},
                          {"BM_FileImport/10000/iterations:1/real_time", "BM_ConstrainedInsert/10000/iterations:1/real_time"},
                          {"BM_FileImport/100000/iterations:1/real_time", "BM_ConstrainedInsert/100000/iterations:1/real_time"},
                          {"BM_FileImport/200000/iterations:1/real_time", "BM_ConstrainedInsert/200000/iterations:1/real_time"},
                          {"BM_ConstrainedInsert/100000/iterations:1/real_time", "BM_Insert<RawDatabase>/iterations:2/real_time"},
                          {"BM_UndoImport/iterations:1/real_time", "BM_Insert<RawDatabase>/iterations:2/real_time"}});
}
