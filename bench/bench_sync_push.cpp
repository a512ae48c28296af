// The engine's push of 100 000 baptisms just imported (the register's own import writes the acts
// and their outbox rows into a real SQLite file) to the local backend stand-in, as the program
// sets it off after an import. Counters: the longest the UI thread's event loop waited during the
// push, the records written, the rows the backend holds after it and the peak of resident memory
// above the computer's own before the push. Beside it, its floor: the
// same outbox rows sent by bare calls (read from the file, each chunk of the API's size posted as
// one body and marked sent in one statement).
// Starts its own throw-away stand-in. PUSH_TRACE=1 prints every wait of the UI thread over 20 ms.
#include "baptism_bench_support.h"
#include "base/utils/allocator_arenas.h"
#include "import_bench_support.h"
#include "core/services/device_id_service.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "data/remote/supabase_client.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "base/config/test_mode.h"
#include "pg_client.h"
#include "standin_bench_support.h"
#include "ui_thread_meter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {
// Both checks compare with exactly this number, and the import reads bench::sampleRows() at
// indexes 0 to 99 999, so the samples must hold at least as many rows.
constexpr int kRows = 100000;
const QString kParish = QStringLiteral("bench-parish");
const QString kEmail = QStringLiteral("bench-push@example.com");
// The engine gets this id through BenchDeviceId and the bare calls pass it to prepareRowForUpsert,
// so both ways send rows under the same device.
const QString kDevice = QStringLiteral("bench-device");
// Borrowed from main, where the object lives until the program ends. It must be set before a
// benchmark runs, since the helpers here use it without a null check.
bench::BenchStandin *g_standin = nullptr;
// Kept outside the benchmark's state so that main can compare the two runs afterwards. Zero means
// that run never reached its measurement.
double g_engineSeconds = 0;
double g_floorSeconds = 0;
qint64 g_engineLongestMs = 0;
qint64 g_readLongestMs = 0;
qint64 g_readP95Ms = 0;

// While alive, reads one page of the confirmations book every 25 ms through the database worker,
// as an open list does, and keeps how long each read took from asking to its rows: what a list
// waits behind the sync's work on the same worker.
class ListReadProbe {
public:
    // Keeps references to the database and the clock, so both must outlive the probe.
    explicit ListReadProbe(db::AppDatabase &database, const QElapsedTimer &clock)
    {
        m_tick.setInterval(25);
        QObject::connect(&m_tick, &QTimer::timeout, [this, &database, &clock] {
            // One read at a time: a read that takes 200 ms gives one sample of 200, and the ticks
            // that fall within it add none, so the probe never piles up work of its own on the
            // worker.
            if (m_inFlight)
                return;
            m_inFlight = true;
            // Shared, because the continuation reads this timer long after the tick's handler has
            // returned.
            auto asked = std::make_shared<QElapsedTimer>();
            asked->start();
            const qint64 at = clock.elapsed();
            database
                .submit([](db::Connection &c) {
                    // Only the row count leaves the worker, so handing the rows over to the UI
                    // thread adds nothing to the measured time.
                    return c.query(QStringLiteral("SELECT * FROM confirmations ORDER BY rowid LIMIT 200")).size();
                })
                .then(&m_context, [this, asked, at](qsizetype) {
                    // Covers the wait in the worker's queue, the query itself and the way back to
                    // the UI thread's event loop.
                    const qint64 ms = asked->elapsed();
                    m_waits.append(ms);
                    if (ms > 50 && qEnvironmentVariableIsSet("PUSH_TRACE"))
                        std::printf("list read %lld ms at %lld ms\n", ms, at);
                    m_inFlight = false;
                });
        });
        m_tick.start();
    }
    // Stops new reads but does not wait for one still under way; its sample is missing if the
    // figures are read straight after.
    void stop() { m_tick.stop(); }
    qint64 longest() const { return m_waits.isEmpty() ? 0 : *std::max_element(m_waits.cbegin(), m_waits.cend()); }
    qint64 percentile95() const
    {
        if (m_waits.isEmpty())
            return 0;
        QList<qint64> sorted = m_waits;
        std::sort(sorted.begin(), sorted.end());
        // The index is cut down to a whole number: with 10 samples, 9 * 0.95 = 8.55 gives index 8,
        // the ninth smallest.
        return sorted[qsizetype(double(sorted.size() - 1) * 0.95)];
    }

private:
    QTimer m_tick;
    // Continuations run in this object's thread, the UI thread, so m_waits and m_inFlight need no
    // lock. Once it is destroyed, a late read no longer calls into the probe.
    QObject m_context;
    QList<qint64> m_waits;
    bool m_inFlight = false;
};

// Runs the event loop (idle between events, as the program's) until the future has finished; five
// minutes without it end the benchmark.
template <typename T>
void waitIdle(const QFuture<T> &future, const char *failure)
{
    if (future.isFinished())
        return;
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    // qFatal ends the whole process, so a hung future cannot leave the benchmark waiting forever.
    QObject::connect(&limit, &QTimer::timeout, [failure] { qFatal("%s", failure); });
    limit.start(300000);
    // Set only after the signal is connected, so a future that ends at this moment cannot be
    // missed. One that ends after the check below still has its signal delivered inside the loop.
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}

class BenchDeviceId : public DeviceIdService {
public:
    Result<QString> getDeviceId() override { return kDevice; }
};

// A signed-in computer whose database holds 100 000 imported baptisms, all waiting in the outbox.
struct ImportedComputer {
    // Declared first and so destroyed last: the folder is removed only after the destructor's body
    // has closed the database in it.
    QTemporaryDir documents;
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<SupabaseClient> client;
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

    ImportedComputer()
    {
        // Must come before db::connect, so that the database file is made in the temporary folder
        // where databaseFile() looks for it.
        db::setDocumentsDirectoryOverride(documents.path());
        database = std::make_shared<db::AppDatabase>(db::connect(QStringLiteral("bench")));
        database->run([](db::Connection &) {});
        SupabaseClientOptions options;
        options.testMode = false;
        options.autoRefreshToken = false;
        client = std::make_shared<SupabaseClient>(g_standin->url, QString::fromUtf8(g_standin->anonKey), options);
        // The overrides are in place before enginePush asks the container for the sync service,
        // which is then built on this database, client and device id.
        container->overrideWithValue(appDatabaseProvider, database);
        container->overrideWithValue(supabaseProvider, client);
        container->overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<BenchDeviceId>());
        container->overrideWith(testModeProvider, [](ProviderContainer &) { return std::make_shared<bool>(false); });
        // The account must already exist: main signs it up before the benchmarks run. bareCalls
        // later takes its access token from this session.
        QFuture<SupabaseResult<AuthSession>> signIn = client->auth().signInWithEmail(kEmail, QStringLiteral("secret123"));
        waitInEventLoop([&] { return signIn.isFinished(); }, "no sign-in");

        baptisms::BaptismLocalDatasource local(*database);
        const auto &rows = bench::sampleRows();
        constexpr int batch = 1000;
        // 100 calls of 1000 acts, each awaited before the next begins. The std::min below matters
        // only if kRows stops being a multiple of the batch.
        for (int first = 0; first < kRows; first += batch) {
            QList<baptisms::Baptism> acts;
            acts.reserve(batch);
            for (int i = first; i < std::min(kRows, first + batch); ++i) {
                baptisms::Baptism b = baptisms::baptismFromRow(rows[size_t(i)]);
                // clearBackend and backendRows pick rows by this parish and spell its id out in
                // their SQL, so the three must change together.
                b.parishId = kParish;
                acts.append(b);
            }
            const QFuture<ImportStats> stored = local.importWithStats(acts);
            waitIdle(stored, "the import did not end");
        }
        // The outbox hook's calls of the import are delivered before any engine exists.
        QCoreApplication::processEvents();
    }
    // The container goes first, so that its services are gone before the database closes. The
    // close is awaited because the file is deleted right after, and the override is cleared for
    // the next computer.
    ~ImportedComputer()
    {
        container.reset();
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }
    QString databaseFile() const { return documents.path() + QStringLiteral("/databases/bench/sorvia.sqlite"); }
    // Rows in error count as left too, so a failed send cannot pass for a finished one. It blocks
    // the calling thread until the worker answers, hence its use only outside the measured part.
    int pending() const
    {
        return database->run([](db::Connection &c) {
            return c.queryValue(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE status IN ('queued', 'error')"))
                .toInt();
        });
    }
};

// The backend's baptisms of the parish, removed (triggers off) before each push so every push
// inserts.
bool clearBackend()
{
    auto conn = PgConnection::open(g_standin->pgconn);
    // The replica role keeps ordinary triggers from firing on the delete. It is a setting of this
    // connection alone and is put back at the end of the same command.
    return conn && (*conn)->command("SET session_replication_role = replica; DELETE FROM public.baptisms WHERE "
                                    "parish_id = 'bench-parish'; SET session_replication_role = origin;")
                       .has_value();
}

// Gives -1 when the connection or the query fails, which no real count can equal, so the callers'
// comparison with kRows fails as well.
int backendRows()
{
    auto conn = PgConnection::open(g_standin->pgconn);
    if (!conn)
        return -1;
    const auto r = (*conn)->exec("SELECT count(*) FROM public.baptisms WHERE parish_id = 'bench-parish'");
    return r && r->rows() == 1 ? r->value(0, 0).toInt() : -1;
}

void enginePush(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!clearBackend()) {
            state.SkipWithError("the backend was not cleared");
            return;
        }
        ImportedComputer computer;
        // Used only in the error message; the check itself compares with kRows.
        const int queued = computer.pending();
        auto &sync = improvedSyncServiceProvider(*computer.container);
        qint64 longestMs = 0;
        QElapsedTimer clock;
        // Taken after the import, with the peak reset next, so the import's own memory stays out:
        // 420 MB before and a peak of 500 MB count as 80 MB added.
        const double before = bench::rssMb();
        bench::resetPeakRss();
        state.ResumeTiming();
        clock.start();
        qint64 lastGap = 0;
        // The callback folds each wait into the maximum and sets lastGap back to zero, so none
        // counts twice: waits of 12, 45 and 8 ms leave 45.
        UiStallMeter meter(lastGap, [&] {
            if (lastGap > 20 && qEnvironmentVariableIsSet("PUSH_TRACE"))
                std::printf("gap %lld ms at %lld ms\n", lastGap, clock.elapsed());
            longestMs = std::max(longestMs, lastGap);
            lastGap = 0;
        });
        ListReadProbe reads(*computer.database, clock);
        const QFuture<int> push = sync.processOutbox();
        waitIdle(push, "the push did not end");
        // Stopped before the checks below, whose blocking calls on this thread would otherwise
        // show up as waits of the event loop.
        meter.stop();
        reads.stop();
        g_readLongestMs = reads.longest();
        g_readP95Ms = reads.percentile95();
        g_engineSeconds = double(clock.elapsed()) / 1000.0;
        g_engineLongestMs = longestMs;
        const double peak = bench::peakRssMb();
        state.PauseTiming();
        const int written = push.result();
        const int left = computer.pending();
        const int onBackend = backendRows();
        // Three separate checks: a row marked sent that never reached the backend passes the first
        // two and is caught only by the count there.
        if (written != kRows || left != 0 || onBackend != kRows)
            state.SkipWithError(qPrintable(QStringLiteral("pushed %1 of %2 rows, %3 left, %4 on the backend")
                                               .arg(written)
                                               .arg(queued)
                                               .arg(left)
                                               .arg(onBackend)));
        state.counters["longest_ui_wait_ms"] = double(longestMs);
        state.counters["peak_added_mb"] = peak - before;
        state.counters["records_written"] = double(written);
        state.counters["backend_rows"] = double(onBackend);
        state.counters["longest_list_read_ms"] = double(g_readLongestMs);
        state.counters["p95_list_read_ms"] = double(g_readP95Ms);
        state.ResumeTiming();
    }
}

// The floor: the outbox rows read from the file by raw SQLite, their payloads made the backend's
// rows and posted a chunk of the API's size at a time, each chunk marked sent in one statement.
void bareCalls(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!clearBackend()) {
            state.SkipWithError("the backend was not cleared");
            return;
        }
        ImportedComputer computer;
        const QByteArray token = computer.client->auth().currentSession()->accessToken.toUtf8();
        sqlite3 *raw = nullptr;
        // A second connection to the file the AppDatabase still has open. Without the create flag,
        // SQLite does not make an empty file when the path is wrong.
        sqlite3_open_v2(computer.databaseFile().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        // Waits up to 5 seconds for a lock held by the other connection instead of failing at
        // once.
        sqlite3_busy_timeout(raw, 5000);
        QNetworkAccessManager net;
        const double before = bench::rssMb();
        bench::resetPeakRss();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(raw,
                           "SELECT id, payload_json FROM sync_outbox WHERE table_name = 'baptisms' AND status = "
                           "'queued' ORDER BY priority DESC, created_at ASC, rowid ASC",
                           -1, &read, nullptr);
        QList<QByteArray> ids;
        QList<QByteArray> payloads;
        while (sqlite3_step(read) == SQLITE_ROW) {
            // QByteArray copies the text, which is needed because SQLite's pointer is valid only
            // until the next step.
            ids << QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(read, 0)));
            payloads << QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(read, 1)));
        }
        // Ends the read before the first update. All payloads are in memory by now and count
        // towards the added peak.
        sqlite3_finalize(read);
        int sent = 0;
        bool failed = false;
        const QString table = QStringLiteral("baptisms");
        for (qsizetype first = 0; first < payloads.size() && !failed; first += SupabasePostgrestApi::chunkSize) {
            // Cuts the last chunk short: with chunks of 300, the last one starts at 99 900 and
            // ends at 100 000, not 100 200.
            const qsizetype last = std::min<qsizetype>(first + SupabasePostgrestApi::chunkSize, payloads.size());
            QByteArray body("[");
            for (qsizetype i = first; i < last; ++i) {
                const auto parsed = db::JsonValue::parse(payloads[i]);
                if (i > first)
                    body += ',';
                body += SupabasePostgrestApi::prepareRowForUpsert(table, parsed->toObject(), kDevice).toJson();
            }
            body += ']';
            QNetworkRequest request(QUrl(g_standin->url + QStringLiteral("/rest/v1/baptisms")));
            request.setRawHeader("apikey", g_standin->anonKey);
            request.setRawHeader("Authorization", "Bearer " + token);
            // Turns the post into an upsert on the primary key, with no rows sent back in the
            // answer.
            request.setRawHeader("Prefer", "resolution=merge-duplicates,return=minimal");
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            QNetworkReply *reply = net.post(request, body);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            // One request at a time: the next chunk is built only after this answer has come.
            loop.exec();
            failed = reply->error() != QNetworkReply::NoError;
            if (failed)
                std::fprintf(stderr, "bare upsert: %s\n", reply->readAll().constData());
            reply->deleteLater();
            // Covers the same range of indexes as the body just posted, as a list like ('a','b').
            QByteArray marks = "UPDATE sync_outbox SET status = 'sent', retries = retries + 1 WHERE id IN (";
            for (qsizetype i = first; i < last; ++i)
                marks += (i > first ? ",'" : "'") + ids[i] + '\'';
            marks += ')';
            sqlite3_exec(raw, marks.constData(), nullptr, nullptr, nullptr);
            sent += int(last - first);
        }
        g_floorSeconds = double(clock.elapsed()) / 1000.0;
        const double peak = bench::peakRssMb();
        state.PauseTiming();
        sqlite3_close(raw);
        // Counted in the database itself, independently of the answers to the posts.
        const int onBackend = backendRows();
        if (failed || onBackend != kRows)
            state.SkipWithError(qPrintable(QStringLiteral("the backend holds %1 rows").arg(onBackend)));
        state.counters["peak_added_mb"] = peak - before;
        state.counters["records_written"] = double(sent);
        state.counters["backend_rows"] = double(onBackend);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up.
    limitAllocatorArenas();
    // Lets the benchmark run without a display; a platform already chosen in the environment is
    // kept. It has to be set before QApplication is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::BenchStandin standin;
    if (!standin.start("bench_sync_push"))
        return 1;
    g_standin = &standin;
    standin.signUpWithParish(kEmail);
    // A single iteration, since each one imports all the acts again. Real time is used because
    // much of the work happens outside this thread, where its CPU time would not show it.
    benchmark::RegisterBenchmark("EnginePush/100k_baptisms", enginePush)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("BareCalls/100k_baptisms", bareCalls)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    // Needs both runs, as a filter on the command line can leave one at zero; this also keeps the
    // division valid. An engine time of 6 s over a floor of 4 s prints 1.50x.
    if (g_floorSeconds > 0 && g_engineSeconds > 0)
        std::printf("engine push %.3f s (longest UI wait %lld ms), bare calls %.3f s, ratio %.2fx\n", g_engineSeconds,
                    g_engineLongestMs, g_floorSeconds, g_engineSeconds / g_floorSeconds);
    if (g_engineSeconds > 0)
        std::printf("list read during the push: longest %lld ms, p95 %lld ms\n", g_readLongestMs, g_readP95Ms);
    benchmark::Shutdown();
    return 0;
}
