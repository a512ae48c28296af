/*
 * Follows HostWindow from create, which shows the launch screen, through loading the module on a
 * worker thread, to the module's entry replacing that screen with its own view. A ModuleLoader
 * passed to the window supplies a local entry function in place of a real library, and the global
 * moduleCall records what that entry received. The facilities live in a registry owned by the test
 * object, so they can still be inspected after the window is destroyed. Module start needs the
 * event loop, so its effects are awaited with the polling macros.
 */
#include "base/platform/platform_facilities.h"
#include "base/platform/window_manager.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/splash_mark.h"
#include "host_window.h"
#include "launch_screen.h"
#include "support/registry.h"
#include "support/shell_fixture.h"
#include "system_fonts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {

// What the stand-in module saw of its start.
struct ModuleCall {
    std::vector<std::string> arguments;
    void *hostWindow = nullptr;
    int calls = 0;
    int exitCode = 0;
};
// Global because the entry is a plain function pointer and cannot capture anything. It is reset in
// init, otherwise counts and exit codes would leak from one test into the next.
ModuleCall moduleCall;

int fakeModuleEntry(int argc, const char *const *argv, void *hostWindow)
{
    ++moduleCall.calls;
    // Copied into strings, so the checks can read the arguments after the call without relying on
    // how long argv lives.
    moduleCall.arguments.assign(argv, argv + argc);
    moduleCall.hostWindow = hostWindow;
    // C callers may walk argv up to a closing null pointer. If it is missing, the entry refuses
    // with 2 and the test fails at the start of the module.
    if (argv[argc] != nullptr)
        return 2;
    auto *window = static_cast<QMainWindow *>(hostWindow);
    // QMainWindow deletes the previous central widget, so this call also ends the launch screen.
    // Pointers to it must not be used afterwards.
    window->setCentralWidget(new QLabel(QStringLiteral("Sorvia")));
    return moduleCall.exitCode;
}

} // namespace

class HostWindowTest : public QObject {
    Q_OBJECT
private:
    PlatformFacilities m_registry;

    ModuleLoader fakeModule()
    {
        // The path is ignored, so no library has to exist in the data folder.
        return [this](const QString &) -> std::expected<ApplicationModule, QString> {
            return ApplicationModule{&fakeModuleEntry, &m_registry};
        };
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row, so each row starts
    // with an empty registry.
    void init()
    {
        moduleCall = {};
        m_registry.clear();
    }

    void opensOnTheLaunchScreenThenStartsTheModule()
    {
        HostWindow window(EngineProject(QStringLiteral("data")), fakeModule());
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        QCOMPARE(window.windowTitle(), QStringLiteral("sorvia_app"));
        // Shown at once; the module waits until the launch screen is on screen.
        QVERIFY(window.isVisible());
        QVERIFY(qobject_cast<LaunchScreen *>(window.centralWidget()));
        // No event has been processed since create, so a module started directly inside create
        // would already show up here.
        QCOMPARE(moduleCall.calls, 0);
        QVERIFY(!window.isFirstFrameReady());

        QTRY_COMPARE(moduleCall.calls, 1);
        // The window goes through QMainWindow before it becomes a void pointer, because the entry
        // casts it back to exactly that type. With several base classes the addresses need not be
        // equal.
        QCOMPARE(moduleCall.hostWindow, static_cast<void *>(static_cast<QMainWindow *>(&window)));
        // Facilities are in place before the module starts; its view replaced the launch screen.
        QVERIFY(m_registry.get<WindowManager>());
        QCOMPARE(qobject_cast<QLabel *>(window.centralWidget())->text(), QStringLiteral("Sorvia"));
        bool readyCalled = false;
        // The callback is registered and then awaited, as the first frame of the new view may
        // still be pending here.
        m_registry.get<WindowManager>()->waitUntilReadyToShow([&] { readyCalled = true; });
        QTRY_VERIFY(readyCalled);
        QVERIFY(window.isFirstFrameReady());
        QVERIFY(m_registry.get<WindowManager>()->isVisible());
        // Asked after the first frame, the callback runs at once.
        bool lateCalled = false;
        m_registry.get<WindowManager>()->waitUntilReadyToShow([&] { lateCalled = true; });
        QVERIFY(lateCalled);
    }

    // The splash page takes over from the launch screen with its logo in the same place and
    // the same pixels around it, in both looks and at an odd size.
    void launchScreenMatchesTheSplashPage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light") << false << QSize(1280, 720);
        // With odd dimensions the free space around the logo may not divide evenly, so a different
        // rounding in the two layouts would show as a shift of one pixel.
        QTest::newRow("dark, odd size") << true << QSize(801, 599);
    }
    void launchScreenMatchesTheSplashPage()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        // The loading state keeps the router on the splash page; the location is checked below
        // before anything is compared with it.
        ShellFixture shell(AuthState::loading());
        QWidget *page = shell.show(size.width(), size.height());
        installTheme(page, dark ? darkTheme() : lightTheme());
        QCOMPARE(shell.router().currentLocation(), QStringLiteral("/splash"));
        auto *logo = page->findChild<QWidget *>(QStringLiteral("splashLogo"));
        QVERIFY(logo);

        LaunchScreen launch(QDir(qEnvironmentVariable("SORVIA_DATA_DIR")).filePath(QString::fromLatin1(SplashMark::logoAsset)),
                            dark);
        launch.resize(size);
        // Both images are brought to one format without alpha, so the comparison depends on
        // colours and not on how each grab stored them.
        const QImage expected = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage actual = launch.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(launch.logoGeometry(), logo->geometry());
        QCOMPARE(actual.pixel(2, 2), SplashMark::background(dark).rgb());
        QCOMPARE(expected.pixel(2, 2), SplashMark::background(dark).rgb());
        QVERIFY(actual.pixel(logo->geometry().center()) != SplashMark::background(dark).rgb()); // the logo is drawn
        // The logo with its shadow's sides and top; the indicator starts below.
        const QRect around = logo->geometry().adjusted(-24, -16, 24, 0);
        QCOMPARE(actual.copy(around), expected.copy(around));
    }

    // The module is read while the window opens, off the GUI thread; a window that goes before
    // the module started waits for the read instead of leaving it behind.
    void loadsTheModuleOnAWorkerWhileTheWindowOpens_data()
    {
        QTest::addColumn<bool>("closedAtOnce");
        QTest::newRow("started") << false;
        QTest::newRow("window gone while loading") << true;
    }
    void loadsTheModuleOnAWorkerWhileTheWindowOpens()
    {
        QFETCH(bool, closedAtOnce);
        // Written on the loading thread and read on the GUI thread, hence atomic.
        std::atomic<QThread *> loadingThread = nullptr;
        std::atomic_bool loaded = false;
        ModuleLoader slowLoader = [&](const QString &) -> std::expected<ApplicationModule, QString> {
            loadingThread = QThread::currentThread();
            // Long enough that the window is certainly still without its module when create
            // returns. The check on the clock below relies on the same 300 ms.
            QThread::msleep(300);
            loaded = true;
            return ApplicationModule{&fakeModuleEntry, &m_registry};
        };
        QElapsedTimer clock;
        clock.start();
        {
            // The window lives in an inner scope so that its destructor runs before the final
            // checks. The loader refers to locals of this function and to the registry, so the
            // destructor must not return while the loader is still running.
            HostWindow window(EngineProject(QStringLiteral("data")), slowLoader);
            QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
            QVERIFY(clock.elapsed() < 300); // the window did not wait for the module
            QVERIFY(qobject_cast<LaunchScreen *>(window.centralWidget()));
            if (!closedAtOnce) {
                QTRY_COMPARE(moduleCall.calls, 1);
                QCOMPARE(qobject_cast<QLabel *>(window.centralWidget())->text(), QStringLiteral("Sorvia"));
            }
        }
        // In the closed row no loop was run, so this can be true only because the destructor
        // waited for the read to finish.
        QVERIFY(loaded);
        QVERIFY(loadingThread.load() != QThread::currentThread());
        // A module that finished loading for a window already going away is not started.
        QCOMPARE(moduleCall.calls, closedAtOnce ? 0 : 1);
    }

    void startsTheModuleEvenWhenTheWindowIsNeverDrawn()
    {
        HostWindow window(EngineProject(QStringLiteral("data")), fakeModule());
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        window.hide();
        // A hidden window may never be painted, so the start cannot depend on the first paint
        // alone. The fallback timer takes over, and ten times its interval leaves room for a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(moduleCall.calls, 1, 10 * HostWindow::moduleStartFallbackMs);
    }

    void handsTheArgumentsToTheModule()
    {
        EngineProject project(QStringLiteral("data"));
        // The arguments are set before the window is built from the project. The empty last one
        // must arrive as an argument of its own.
        project.setEntryPointArguments({"--parafia", "\xC5\x81\xC3\xB3\x64\xC5\xBA", ""});
        HostWindow window(project, fakeModule());
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        QTRY_COMPARE(moduleCall.calls, 1);
        QCOMPARE(moduleCall.arguments,
                 (std::vector<std::string>{"--parafia", "\xC5\x81\xC3\xB3\x64\xC5\xBA", ""}));
    }

    void failsWhenTheModuleCannotStart_data()
    {
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("entryResult");
        QTest::newRow("module missing") << false << 0;
        QTest::newRow("entry refuses") << true << 1;
    }
    void failsWhenTheModuleCannotStart()
    {
        QFETCH(bool, loads);
        QFETCH(int, entryResult);
        // Set after init has cleared the record. An entry result other than zero counts as a
        // refusal, just like a module that does not load.
        moduleCall.exitCode = entryResult;
        ModuleLoader loader = [&](const QString &path) -> std::expected<ApplicationModule, QString> {
            if (!loads)
                return std::unexpected(QStringLiteral("Cannot load library ") + path);
            return ApplicationModule{&fakeModuleEntry, &m_registry};
        };
        HostWindow window(EngineProject(QStringLiteral("data")), loader);
        // Connected before create, so the signal is caught however early the failure comes.
        QSignalSpy failed(&window, &HostWindow::moduleFailed);
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.isFirstFrameReady());
    }

    void closingTheWindowReleasesTheFacilities()
    {
        {
            HostWindow window(EngineProject(QStringLiteral("data")), fakeModule());
            QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
            // Waits until the facilities are registered; without this the empty registry below
            // would prove nothing.
            QTRY_VERIFY(!m_registry.registrationOrder().isEmpty());
        }
        QVERIFY(m_registry.registrationOrder().isEmpty());
        QVERIFY(!m_registry.get<WindowManager>());
    }

    void closingTheWindowEndsTheLoopWithZero()
    {
        HostWindow window(EngineProject(QStringLiteral("data")), fakeModule());
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        // Makes the close of this window end the loop. Qt by default quits only after the last
        // visible window closes, and the preview below stays open.
        window.setQuitOnClose(true);
        // Another window of the module does not keep the program running.
        QWidget preview;
        preview.show();
        QTimer::singleShot(50, &window, &QWidget::close);
        QTimer guard; // ends a loop that the close did not end
        guard.setSingleShot(true);
        // Exits with 3, so a loop that the close did not end fails the comparison with 0 after
        // five seconds instead of hanging.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void fontChangeRereadsTheSystemFonts()
    {
        QSignalSpy changed(qApp, &QGuiApplication::fontDatabaseChanged);
        // A false result is taken to mean that there is no font file to load, and the test is
        // skipped because no change signal can be expected then.
        if (!reloadSystemFonts())
            QSKIP("No system font file on this machine");
        QVERIFY(!changed.isEmpty());
    }
};

SORVIA_TEST(HostWindowTest)
#include "test_host_window.moc"
