// The program's start until its first window is on screen, beside a bare Qt window started
// the same way (a process of its own that shows an empty window); and until the module's first
// view is painted in it. Prints the ratios to the bare window at the end, and of the first view to
// a second floor: a bare window showing the sign-in page's texts in the same fonts (the shipped
// faces loaded as the program loads them), painted to the same point.
// Run with a display (Xvfb) or QT_QPA_PLATFORM=offscreen.

#include "../runner/first_window_probe.h"
#include "ratio_reporter.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/sorvia_fonts.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>
#include <sys/resource.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// CPU seconds of the children waited for so far.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Start {
    double seconds = -1; // until "shown", or -1
    double cpuSeconds = 0; // the process's own CPU time, steadier than the wall time on a busy machine
};

// Starts the program and waits for its "shown".
Start timedStart(const QString &program, const QStringList &arguments, const QString &home, const QString &until)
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
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || !process.readAllStandardOutput().contains("shown"))
        return {};
    const double seconds = clock.nsecsElapsed() / 1e9;
    return {seconds, childrenCpuSeconds() - cpuBefore};
}

void run(benchmark::State &state, const QString &program, const QStringList &arguments,
         const QString &until = QStringLiteral("1"))
{
    QTemporaryDir home;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const Start start = timedStart(program, arguments, home.path(), until);
        if (start.seconds < 0) {
            state.SkipWithError("the window did not show");
            return;
        }
        state.SetIterationTime(start.seconds);
        cpuSeconds += start.cpuSeconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// SORVIA_STARTUP_PROGRAM names another build of the program (an older one, to compare with).
QString program()
{
    const QString other = qEnvironmentVariable("SORVIA_STARTUP_PROGRAM");
    return other.isEmpty() ? QStringLiteral(SORVIA_APP_BIN) : other;
}

void BM_FirstWindow_Program(benchmark::State &state)
{
    run(state, program(), {});
}

void BM_FirstView_Program(benchmark::State &state)
{
    run(state, program(), {}, QStringLiteral("view"));
}

void BM_FirstWindow_BareQt(benchmark::State &state)
{
    run(state, QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-window")});
}

void BM_FirstView_BareTexts(benchmark::State &state)
{
    run(state, QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-texts")}, QStringLiteral("view"));
}

// The sign-in page's texts, each in the font and size the page gives it.
int bareTexts(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstWindowProbe::installIfAsked();
    // As the program: the faces are read on a worker while the window is made.
    startLoadingBrandFonts();
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto *column = new QVBoxLayout(&window);
    const struct {
        const char *text;
        int pixels;
        QFont::Weight weight;
    } texts[] = {{"Witaj ponownie!", 26, QFont::Bold},
                 {"Zaloguj się do swojego konta", 15, QFont::Normal},
                 {"Email lub numer telefonu", 14, QFont::DemiBold},
                 {"np. kancelaria@parafia-przyklad.pl", 16, QFont::Normal},
                 {"Hasło", 14, QFont::DemiBold},
                 {"Nie pamiętasz hasła?", 14, QFont::DemiBold},
                 {"Zaloguj się", 16, QFont::Bold},
                 {"LUB ZALOGUJ SIĘ PRZEZ", 13, QFont::Bold},
                 {"Google", 16, QFont::DemiBold},
                 {"Biometria", 16, QFont::DemiBold},
                 {"Nie masz konta parafii? Zarejestruj się", 14, QFont::DemiBold}};
    loadBrandFonts();
    for (const auto &t : texts) {
        auto *label = new QLabel(QString::fromUtf8(t.text));
        label->setFont(themeFont(t.pixels, t.weight));
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    window.resize(1280, 720);
    window.show();
    return app.exec();
}

BENCHMARK(BM_FirstWindow_BareQt)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstWindow_Program)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstView_Program)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstView_BareTexts)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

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
    if (argc > 1 && std::strcmp(argv[1], "--bare-texts") == 0)
        return bareTexts(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::vector<std::pair<std::string, std::string>> pairs{
        {"BM_FirstWindow_Program/iterations:15/manual_time", "BM_FirstWindow_BareQt/iterations:15/manual_time"},
        {"BM_FirstView_Program/iterations:15/manual_time", "BM_FirstWindow_BareQt/iterations:15/manual_time"},
        {"BM_FirstView_Program/iterations:15/manual_time", "BM_FirstView_BareTexts/iterations:15/manual_time"}};
    RatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
