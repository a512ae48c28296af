// The engine's first pull of 100 000 baptisms from the local backend stand-in into an empty
// database (pages of 500, applied as they arrive, with the sync overlay watching), beside the
// floor of the same work: COPY of the rows out of PostgreSQL, in the forms the local table stores,
// plus a plain SQLite insert of them into the same table with the same indexes.
// Starts its own throw-away stand-in; prints the ratio.
#include "core/services/device_id_service.h"
#include "core/sync/postgrest_api.h"
#include "base/utils/allocator_arenas.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "data/remote/supabase_client.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/pulled_row_applier.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "features/sync/presentation/widgets/sync_overlay.h"
#include "base/config/test_mode.h"
#include "pg_client.h"
#include "standin_bench_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
constexpr int kRows = 100000;
const QString kParish = QStringLiteral("bench-parish");

bench::BenchStandin *g_standin = nullptr;
const QString kEmail = QStringLiteral("bench-sync@example.com");
double g_engineSeconds = 0;
double g_restSeconds = 0;
double g_applySeconds = 0;
double g_copySeconds = 0;
int g_progressUpdates = 0;
QString g_lastProgress;
double g_peakRssMb = 0;
double g_beforeRssMb = 0;
double g_afterRssMb = 0;

// The resident set of this process now, in MB (Linux).
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

class BenchDeviceId : public DeviceIdService {
public:
    Result<QString> getDeviceId() override { return QStringLiteral("bench-device"); }
};

// The local baptisms columns, as the pull brings them.
QStringList localColumns()
{
    QStringList out;
    for (const auto &c : db::schemaTable(u"baptisms")->columns)
        out << QString::fromLatin1(c.sqlName);
    return out;
}

// The local baptisms columns as COPY is to write them, in the local table's own forms: times as
// whole seconds, flags as 0 or 1. The floor stores the rows the pull stores (PostgreSQL's "f"
// for a flag fails the table's check, and such a row is not stored at all).
QStringList storedForms()
{
    QStringList out;
    for (const auto &c : db::schemaTable(u"baptisms")->columns) {
        const QString name = QString::fromLatin1(c.sqlName);
        if (c.type == db::ValueType::DateTime)
            out << QStringLiteral("floor(extract(epoch FROM %1))::bigint").arg(name);
        else if (c.type == db::ValueType::Boolean)
            out << name + QStringLiteral("::int");
        else
            out << name;
    }
    return out;
}

// Every column a local baptism needs is filled.
bool prepare()
{
    g_standin->signUpWithParish(kEmail);
    QStringList extra;
    QStringList values;
    for (const auto &c : db::schemaTable(u"baptisms")->columns) {
        const QString name = QString::fromLatin1(c.sqlName);
        if (bench::BenchStandin::seededColumns().contains(name) || !c.requiredOnInsert())
            continue;
        extra << name;
        values << (c.type == db::ValueType::Text ? QStringLiteral("'x'") : QStringLiteral("1"));
    }
    return g_standin->seedBaptisms(kRows, extra, values);
}

// A computer with an empty database, signed in, with the sync overlay shown.
struct EmptyComputer {
    QTemporaryDir documents;
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<SupabaseClient> client;
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

    EmptyComputer()
    {
        db::setDocumentsDirectoryOverride(documents.path());
        database = std::make_shared<db::AppDatabase>(db::connect(QStringLiteral("bench")));
        // Opened and made before the clock starts, as the floor's table and indexes are.
        database->run([](db::Connection &) {});
        SupabaseClientOptions options;
        options.testMode = false;
        options.autoRefreshToken = false;
        client = std::make_shared<SupabaseClient>(g_standin->url, QString::fromUtf8(g_standin->anonKey), options);
        container->overrideWithValue(appDatabaseProvider, database);
        container->overrideWithValue(supabaseProvider, client);
        container->overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<BenchDeviceId>());
        container->overrideWith(testModeProvider, [](ProviderContainer &) { return std::make_shared<bool>(false); });
        QFuture<SupabaseResult<AuthSession>> signIn = client->auth().signInWithEmail(kEmail, QStringLiteral("secret123"));
        while (!signIn.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ~EmptyComputer()
    {
        container.reset();
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }
};

// Runs the event loop (without spinning) until the future has finished.
template <typename T>
T wait(QFuture<T> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    return future.result();
}

void engineFirstPull(benchmark::State &state)
{
    for (auto _ : state) {
        EmptyComputer computer;
        SyncOverlay overlay(*computer.container, new QLabel(QStringLiteral("Kartoteka")));
        overlay.resize(800, 600);
        overlay.show();
        g_progressUpdates = 0;
        QObject::connect(&syncStatusProvider(*computer.container), &SyncStatusNotifier::pullProgress, &overlay,
                         [&overlay](const QString &, int) {
                             ++g_progressUpdates;
                             g_lastProgress = overlay.progressText();
                             g_peakRssMb = std::max(g_peakRssMb, residentMb());
                         });
        g_peakRssMb = g_beforeRssMb = residentMb();
        const auto start = std::chrono::steady_clock::now();
        const SyncResult result = wait(improvedSyncServiceProvider(*computer.container).synchronizeAll());
        g_engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int stored =
            computer.database->run([](db::Connection &c) { return c.queryValue("SELECT count(*) FROM baptisms").toInt(); });
        if (!result.success || stored != kRows)
            state.SkipWithError(qPrintable(QStringLiteral("the pull stored %1 rows: %2").arg(stored).arg(result.message.value_or(""))));
        state.counters["rows"] = double(stored);
        state.counters["progress_updates"] = double(g_progressUpdates);
        // What the run leaves held once the program has handed back what it freed (the trim
        // that ends a big run goes on a worker).
        QThreadPool::globalInstance()->waitForDone(10000);
        g_afterRssMb = residentMb();
        state.counters["peak_rss_mb"] = g_peakRssMb;
        state.counters["rss_before_mb"] = g_beforeRssMb;
        state.counters["rss_after_mb"] = g_afterRssMb;
    }
}

// The table API's paging alone (pages read and dropped): what the stand-in's REST side costs.
void restPagesOnly(benchmark::State &state)
{
    for (auto _ : state) {
        EmptyComputer computer;
        auto &api = postgrestApiProvider(*computer.container);
        qint64 rows = 0;
        PostgrestApi::PageSink count = [&rows](QList<QJsonObject> page) {
            rows += page.size();
            return async::ready();
        };
        PostgrestSelectOptions options;
        options.parishId = kParish;
        const auto start = std::chrono::steady_clock::now();
        wait(api.select(QStringLiteral("baptisms"), options, count));
        g_restSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rows != kRows)
            state.SkipWithError("the pages did not hold every row");
        state.counters["rows"] = double(rows);
    }
}

// Applies the pages in transactions of the engine's size; returns the rows written.
qint64 applyInEngineBatches(EmptyComputer &computer, const PulledRowApplier &applier,
                            const QList<QList<QJsonObject>> &pages)
{
    qint64 written = 0;
    for (qsizetype first = 0; first < pages.size();) {
        qsizetype end = first;
        for (int batchRows = 0; end < pages.size() && batchRows < ImprovedSyncService::pullBatchRows; ++end)
            batchRows += int(pages[end].size());
        computer.database->run([&](db::Connection &c) {
            c.transaction([&] {
                for (qsizetype i = first; i < end; ++i)
                    written += applier.apply(c, pages[i]).written;
            });
        });
        first = end;
    }
    return written;
}

// Writing the pages into an empty database alone (pages read beforehand, written in the engine's
// transactions): what the client's side of the pull costs.
void applyPagesOnly(benchmark::State &state)
{
    for (auto _ : state) {
        EmptyComputer computer;
        QList<QList<QJsonObject>> pages;
        PostgrestApi::PageSink keep = [&pages](QList<QJsonObject> page) {
            pages.append(std::move(page));
            return async::ready();
        };
        PostgrestSelectOptions options;
        options.parishId = kParish;
        wait(postgrestApiProvider(*computer.container).select(QStringLiteral("baptisms"), options, keep));
        const PulledRowApplier applier(*db::schemaTable(u"baptisms"), kParish, PullAuditUser{});
        computer.database->run([](db::Connection &c) { c.query(QStringLiteral("PRAGMA wal_autocheckpoint = 0")); });
        const auto start = std::chrono::steady_clock::now();
        qint64 rows = 0;
        for (const auto &page : pages)
            rows += page.size();
        applyInEngineBatches(computer, applier, pages);
        g_applySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(g_applySeconds);
        if (rows != kRows)
            state.SkipWithError("the pages did not hold every row");
        state.counters["rows"] = double(rows);
    }
}

// This computer's own rows coming back after its push (the backend stamped them): the second
// pull of the same pages into the filled table, whose rows carry older local stamps. Argument 0:
// an applier that does not know the device (every row is written again and audited), 1: it does.
void applyOwnRowsAgain(benchmark::State &state)
{
    const bool knowsDevice = state.range(0) == 1;
    for (auto _ : state) {
        EmptyComputer computer;
        QList<QList<QJsonObject>> pages;
        PostgrestApi::PageSink keep = [&pages](QList<QJsonObject> page) {
            for (QJsonObject &row : page)
                row.insert(QStringLiteral("updated_by"), QStringLiteral("bench-device"));
            pages.append(std::move(page));
            return async::ready();
        };
        PostgrestSelectOptions options;
        options.parishId = kParish;
        wait(postgrestApiProvider(*computer.container).select(QStringLiteral("baptisms"), options, keep));
        const PulledRowApplier first(*db::schemaTable(u"baptisms"), kParish, PullAuditUser{});
        computer.database->run([&](db::Connection &c) {
            c.transaction([&] {
                for (const auto &page : pages)
                    first.apply(c, page);
                c.execute(QStringLiteral("UPDATE baptisms SET updated_at = updated_at - 3600, revision = 1"));
                c.execute(QStringLiteral("DELETE FROM audit_logs"));
            });
        });
        const PulledRowApplier again(*db::schemaTable(u"baptisms"), kParish, PullAuditUser{},
                                     knowsDevice ? std::optional<QString>(QStringLiteral("bench-device")) : std::nullopt);
        // The setup's own notice is delivered first.
        QCoreApplication::processEvents();
        int notices = 0;
        QObject::connect(computer.database->changes(u"baptisms"), &db::TableChanges::changed, [&notices] { ++notices; });
        const auto start = std::chrono::steady_clock::now();
        const qint64 written = applyInEngineBatches(computer, again, pages);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QCoreApplication::processEvents();
        state.counters["rows_written"] = double(written);
        state.counters["audit_rows"] =
            computer.database->run([](db::Connection &c) { return c.queryValue("SELECT count(*) FROM audit_logs").toDouble(); });
        state.counters["list_notices"] = double(notices);
        state.counters["rss_mb"] = residentMb();
    }
}

void copyAndSqliteInsert(benchmark::State &state)
{
    auto conn = PgConnection::open(g_standin->pgconn);
    if (!conn) {
        state.SkipWithError("no database");
        return;
    }
    const QStringList columns = localColumns();
    for (auto _ : state) {
        QTemporaryDir dir;
        sqlite3 *db = nullptr;
        sqlite3_open(QDir(dir.path()).filePath("raw.sqlite").toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, db::schemaTable(u"baptisms")->createTableSql().toUtf8().constData(), nullptr, nullptr, nullptr);
        // The same indexes the program's table has: the floor inserts into what the pull inserts into.
        for (const db::IndexDef &index : db::creationIndexes())
            if (qstrcmp(index.table, "baptisms") == 0)
                sqlite3_exec(db, index.createSql().toUtf8().constData(), nullptr, nullptr, nullptr);
        const QByteArray insert = QStringLiteral("INSERT INTO baptisms (%1) VALUES (%2)")
                                      .arg(columns.join(','), QStringList(columns.size(), "?").join(','))
                                      .toUtf8();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, insert.constData(), -1, &stmt, nullptr);

        const auto start = std::chrono::steady_clock::now();
        const QByteArray copy = QStringLiteral("COPY (SELECT %1 FROM public.baptisms WHERE parish_id = 'bench-parish' "
                                               "ORDER BY updated_at, id) TO STDOUT")
                                    .arg(storedForms().join(','))
                                    .toUtf8();
        PGresult *begun = PQexec((*conn)->raw(), copy.constData());
        const bool copying = PQresultStatus(begun) == PGRES_COPY_OUT;
        PQclear(begun);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        qint64 rows = 0;
        qint64 stored = 0;
        char *buffer = nullptr;
        int length = 0;
        while (copying && (length = PQgetCopyData((*conn)->raw(), &buffer, 0)) > 0) {
            const QList<QByteArray> fields = QByteArray(buffer, length - 1).split('\t');
            for (int i = 0; i < fields.size(); ++i) {
                if (fields[i] == "\\N")
                    sqlite3_bind_null(stmt, i + 1);
                else
                    sqlite3_bind_text(stmt, i + 1, fields[i].constData(), int(fields[i].size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(stmt) == SQLITE_DONE)
                ++stored;
            sqlite3_reset(stmt);
            ++rows;
            PQfreemem(buffer);
        }
        while (PGresult *r = PQgetResult((*conn)->raw()))
            PQclear(r);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        g_copySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        if (rows != kRows)
            state.SkipWithError("COPY did not return every row");
        // A row the table refuses costs next to nothing: the floor counts only if it stored them all.
        if (stored != kRows)
            state.SkipWithError(qPrintable(QStringLiteral("the raw insert stored %1 rows").arg(stored)));
        state.counters["rows"] = double(rows);
    }
}
} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up.
    limitAllocatorArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::BenchStandin standin;
    if (!standin.start("bench_sync_pull"))
        return 1;
    g_standin = &standin;
    int rc = 0;
    if (prepare()) {
        benchmark::RegisterBenchmark("EngineFirstPull/100k_baptisms", engineFirstPull)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("RestPagesOnly/100k_baptisms", restPagesOnly)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("CopyAndSqliteInsert/100k_baptisms", copyAndSqliteInsert)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        benchmark::RegisterBenchmark("ApplyPagesOnly/100k_baptisms", applyPagesOnly)
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
        benchmark::RegisterBenchmark("ApplyOwnRowsAgain/100k_baptisms", applyOwnRowsAgain)
            ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
        benchmark::RunSpecifiedBenchmarks();
        if (g_copySeconds > 0) {
            // A part left out by --benchmark_filter is not reported as taking no time.
            const auto part = [](double seconds) {
                return seconds > 0 ? QString::asprintf("%.3f s", seconds) : QStringLiteral("not run");
            };
            std::printf("engine first pull %.3f s (REST pages alone %s, writing them alone %s), COPY + raw "
                        "SQLite insert %.3f s, ratio %.1fx; RSS %.0f MB before the pull, %.0f MB at its peak, %.0f MB "
                        "after it; overlay progress updates %d, last \"%s\"\n",
                        g_engineSeconds, qPrintable(part(g_restSeconds)), qPrintable(part(g_applySeconds)), g_copySeconds,
                        g_engineSeconds / g_copySeconds, g_beforeRssMb, g_peakRssMb, g_afterRssMb, g_progressUpdates,
                        qPrintable(g_lastProgress));
        }
    } else {
        std::fprintf(stderr, "bench_sync_pull: seeding failed\n");
        rc = 1;
    }
    benchmark::Shutdown();
    return rc;
}
