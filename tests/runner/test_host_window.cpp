#include "core/platform/platform_facilities.h"
#include "core/platform/window_manager.h"
#include "host_window.h"
#include "support/registry.h"
#include "system_fonts.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// What the stand-in module saw of its start.
struct ModuleCall {
    std::vector<std::string> arguments;
    void *hostWindow = nullptr;
    int calls = 0;
    int exitCode = 0;
};
ModuleCall moduleCall;

int fakeModuleEntry(int argc, const char *const *argv, void *hostWindow)
{
    ++moduleCall.calls;
    moduleCall.arguments.assign(argv, argv + argc);
    moduleCall.hostWindow = hostWindow;
    if (argv[argc] != nullptr)
        return 2;
    auto *window = static_cast<QMainWindow *>(hostWindow);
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
        return [this](const QString &) -> std::expected<ApplicationModule, QString> {
            return ApplicationModule{&fakeModuleEntry, &m_registry};
        };
    }

private Q_SLOTS:
    void init()
    {
        moduleCall = {};
        m_registry.clear();
    }

    void hiddenUntilTheFirstFrame()
    {
        HostWindow window(EngineProject(QStringLiteral("data")), fakeModule());
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        QCOMPARE(window.windowTitle(), QStringLiteral("sorvia_app"));
        QCOMPARE(moduleCall.calls, 1);
        QCOMPARE(moduleCall.hostWindow, static_cast<void *>(static_cast<QMainWindow *>(&window)));
        // Facilities are in place before the module starts.
        QVERIFY(m_registry.get<WindowManager>());

        QVERIFY(!window.isVisible());
        QVERIFY(!window.isFirstFrameReady());
        bool readyCalled = false;
        m_registry.get<WindowManager>()->waitUntilReadyToShow([&] { readyCalled = true; });
        QVERIFY(!readyCalled);

        QTRY_VERIFY(window.isVisible());
        QVERIFY(readyCalled);
        QVERIFY(m_registry.get<WindowManager>()->isVisible());
        // Asked after the first frame, the callback runs at once.
        bool lateCalled = false;
        m_registry.get<WindowManager>()->waitUntilReadyToShow([&] { lateCalled = true; });
        QVERIFY(lateCalled);
    }

    void handsTheArgumentsToTheModule()
    {
        EngineProject project(QStringLiteral("data"));
        project.setEntryPointArguments({"--parafia", "\xC5\x81\xC3\xB3\x64\xC5\xBA", ""});
        HostWindow window(project, fakeModule());
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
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
        moduleCall.exitCode = entryResult;
        ModuleLoader loader = [&](const QString &path) -> std::expected<ApplicationModule, QString> {
            if (!loads)
                return std::unexpected(QStringLiteral("Cannot load library ") + path);
            return ApplicationModule{&fakeModuleEntry, &m_registry};
        };
        HostWindow window(EngineProject(QStringLiteral("data")), loader);
        QVERIFY(!window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        QCoreApplication::processEvents();
        QVERIFY(!window.isVisible());
    }

    void closingTheWindowReleasesTheFacilities()
    {
        {
            HostWindow window(EngineProject(QStringLiteral("data")), fakeModule());
            QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
            QVERIFY(!m_registry.registrationOrder().isEmpty());
        }
        QVERIFY(m_registry.registrationOrder().isEmpty());
        QVERIFY(!m_registry.get<WindowManager>());
    }

    void closingTheWindowEndsTheLoopWithZero()
    {
        HostWindow window(EngineProject(QStringLiteral("data")), fakeModule());
        QVERIFY(window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)));
        window.setQuitOnClose(true);
        // Another window of the module does not keep the program running.
        QWidget preview;
        preview.show();
        QTimer::singleShot(50, &window, &QWidget::close);
        QTimer guard; // ends a loop that the close did not end
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        guard.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void fontChangeRereadsTheSystemFonts()
    {
        QSignalSpy changed(qApp, &QGuiApplication::fontDatabaseChanged);
        if (!reloadSystemFonts())
            QSKIP("No system font file on this machine");
        QVERIFY(!changed.isEmpty());
    }
};

SORVIA_TEST(HostWindowTest)
#include "test_host_window.moc"
