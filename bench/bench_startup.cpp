// The program's start until its first window is on screen, beside a bare Qt window started
// the same way (a process of its own that shows an empty window); and until the module's first
// view is painted in it. Prints the ratios to the bare window at the end.
// Run with a display (Xvfb) or QT_QPA_PLATFORM=offscreen.

#include "../runner/first_window_probe.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Starts the program and waits for its "shown"; the seconds it took, or -1.
double timedStart(const QString &program, const QStringList &arguments, const QString &home, const QString &until)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SORVIA_EXIT_WHEN_SHOWN"), until);
    // A home of its own: no signed-in user, nothing of this machine's own data touched.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || !process.readAllStandardOutput().contains("shown"))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

void run(benchmark::State &state, const QString &program, const QStringList &arguments,
         const QString &until = QStringLiteral("1"))
{
    QTemporaryDir home;
    for (auto _ : state) {
        const double seconds = timedStart(program, arguments, home.path(), until);
        if (seconds < 0) {
            state.SkipWithError("the window did not show");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_FirstWindow_Program(benchmark::State &state)
{
    run(state, QStringLiteral(SORVIA_APP_BIN), {});
}

void BM_FirstView_Program(benchmark::State &state)
{
    run(state, QStringLiteral(SORVIA_APP_BIN), {}, QStringLiteral("view"));
}

void BM_FirstWindow_BareQt(benchmark::State &state)
{
    run(state, QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-window")});
}

BENCHMARK(BM_FirstWindow_BareQt)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstWindow_Program)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstView_Program)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) {
        QApplication app(argc, argv);
        FirstWindowProbe::installIfAsked();
        QWidget window;
        window.setWindowTitle(QStringLiteral("bare"));
        window.resize(1280, 720);
        window.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::vector<std::pair<std::string, std::string>> pairs{
        {"BM_FirstWindow_Program/iterations:15/manual_time", "BM_FirstWindow_BareQt/iterations:15/manual_time"},
        {"BM_FirstView_Program/iterations:15/manual_time", "BM_FirstWindow_BareQt/iterations:15/manual_time"}};
    RatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
