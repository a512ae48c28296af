// This computer's own push coming back over realtime: 20 000 baptisms the computer already holds
// are stamped again on the backend with its device id (as its push does), and the echoes reach
// the program's global and parish channels. Counters: the longest the UI thread's event loop
// waited while the echoes came and the runs they set off ended, the rows pulled again because of
// them, the notices of the open baptisms register (each one a pull of the book) and the time until
// all was quiet. Beside it, its floor: the same updates made while this
// computer listens on no channel (the event loop only idles).
// Starts its own throw-away stand-in.
#include "core/services/device_id_service.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "data/remote/supabase_client.h"
#include "features/baptisms/data/datasources/baptism_remote_datasource.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/realtime/parish_realtime_controller.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "base/config/test_mode.h"
#include "pg_client.h"
#include "standin_bench_support.h"
#include "ui_thread_meter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int kRows = 20000;
const QString kParish = QStringLiteral("bench-parish");
const QString kEmail = QStringLiteral("bench-echo@example.com");
bench::BenchStandin *g_standin = nullptr;

class BenchDeviceId : public DeviceIdService {
public:
    Result<QString> getDeviceId() override { return QStringLiteral("bench-device"); }
};

struct Computer {
    QTemporaryDir documents;
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<SupabaseClient> client;
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

    Computer()
    {
        db::setDocumentsDirectoryOverride(documents.path());
        database = std::make_shared<db::AppDatabase>(db::connect(QStringLiteral("bench")));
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
        waitInEventLoop([&] { return signIn.isFinished(); }, "no sign-in");
        syncCollaboratorsProvider(*container).setupParishId = [] { return std::optional<QString>(kParish); };
    }
    ~Computer()
    {
        container.reset();
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }
};

// Stamps every seeded row again on the backend as this computer's push does (triggers on: the
// backend sets the time and announces each row).
bool stampAgain()
{
    auto conn = PgConnection::open(g_standin->pgconn);
    return conn && (*conn)->command("UPDATE public.baptisms SET updated_by = 'bench-device', revision = revision + 1 "
                                    "WHERE parish_id = 'bench-parish'")
                       .has_value();
}

void echoes(benchmark::State &state)
{
    const bool listening = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        Computer computer;
        auto &sync = improvedSyncServiceProvider(*computer.container);
        const QFuture<SyncResult> first = sync.synchronizeAll();
        waitInEventLoop([&] { return first.isFinished(); }, "the first pull did not end");
        std::unique_ptr<GlobalRealtimeService> global;
        std::unique_ptr<ParishRealtimeController> parish;
        RegisterSubscriptionPtr book;
        int bookNotices = 0;
        SyncStatusNotifier &status = syncStatusProvider(*computer.container);
        if (listening) {
            global = std::make_unique<GlobalRealtimeService>(*computer.container);
            global->start();
            parish = std::make_unique<ParishRealtimeController>(*computer.container);
            parish->start();
            // The baptisms register's page open: its own channel of the book.
            book = baptisms::baptismRemoteDatasourceProvider(*computer.container)
                       ->watchChanges(kParish, [&bookNotices] { ++bookNotices; }, [](const QString &) {});
            waitInEventLoop([&] { return status.state().realtimeActive && bookNotices > 0; }, "realtime did not start");
            QElapsedTimer settle;
            settle.start();
            waitInEventLoop([&] { return settle.elapsed() > 1500; }, "");
            bookNotices = 0;
        }
        int pulled = 0;
        QObject::connect(&status, &SyncStatusNotifier::pullProgress, [&pulled](const QString &, int rows) { pulled = rows; });
        qint64 longestMs = 0;
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        qint64 lastGap = 0;
        UiStallMeter meter(lastGap, [&] {
            if (lastGap > 40 && qEnvironmentVariableIsSet("ECHO_TRACE"))
                std::printf("gap %lld ms at %lld ms, events %d\n", lastGap, clock.elapsed(), status.state().recentRealtimePerMin);
            longestMs = std::max(longestMs, lastGap);
            lastGap = 0;
        });
        // Off the UI thread: the update's own wait is no wait of the event loop.
        QFuture<bool> stamped = QtConcurrent::run(stampAgain);
        waitInEventLoop([&] { return stamped.isFinished(); }, "the update did not end");
        if (!stamped.result()) {
            state.SkipWithError("the backend did not take the update");
            return;
        }
        // Quiet: no realtime event and no run for 10 s (a notice's run starts 1 s after the last event).
        QElapsedTimer quiet;
        quiet.start();
        QDateTime lastEvent;
        waitInEventLoop(
            [&] {
                const auto at = status.state().lastRealtimeAt;
                if ((at && at != lastEvent) || sync.isRunning()) {
                    lastEvent = at.value_or(QDateTime());
                    quiet.restart();
                }
                // The backend announces the rows after its update: the first one may take a while.
                return quiet.elapsed() > (lastEvent.isValid() || !listening ? 10000 : 30000);
            },
            "the echoes never ended");
        meter.stop();
        state.counters["realtime_events"] = double(status.state().recentRealtimePerMin);
        state.counters["longest_ui_wait_ms"] = double(longestMs);
        state.counters["rows_pulled_again"] = double(pulled);
        state.counters["register_notices"] = double(bookNotices);
        state.counters["until_quiet_s"] = double(clock.elapsed() - 10000) / 1000.0;
        std::printf("%s: longest UI wait %lld ms, rows pulled again %d, register notices %d\n",
                    listening ? "listening" : "floor", longestMs, pulled, bookNotices);
        state.PauseTiming();
        book.reset();
        parish.reset();
        global.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::BenchStandin standin;
    if (!standin.start("bench_sync_realtime_echo"))
        return 1;
    g_standin = &standin;
    standin.signUpWithParish(kEmail);
    // Every column a local baptism needs is filled, so the first pull takes every row.
    QStringList extra, values;
    for (const auto &c : db::schemaTable(u"baptisms")->columns) {
        const QString name = QString::fromLatin1(c.sqlName);
        if (bench::BenchStandin::seededColumns().contains(name) || !c.requiredOnInsert())
            continue;
        extra << name;
        values << (c.type == db::ValueType::Text ? QStringLiteral("'x'") : QStringLiteral("1"));
    }
    if (!standin.seedBaptisms(kRows, extra, values)) {
        std::fprintf(stderr, "bench_sync_realtime_echo: seeding failed\n");
        return 1;
    }
    benchmark::RegisterBenchmark("OwnEchoes/20k_baptisms", echoes)
        ->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
