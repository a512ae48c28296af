/*
 * Runs AppStartup with scripted services and checks the outcome it returns, the order in which it
 * called them and what it left in the window. The services from recordingServices() write their
 * names to m_steps and throw where the test asks for it, so one list shows both the order and the
 * point where a run stopped. The backend step also creates the SupabaseClient singleton, which the
 * whole process shares, so init() and cleanup() both dispose of it.
 */
#include "app.h"
#include "base/config/environment.h"
#include "kit/startup/app_startup.h"
#include "kit/startup/provider_scope.h"
#include "kit/startup/startup_error_screen.h"
#include "data/remote/supabase_client.h"
#include "base/config/test_mode.h"
#include "support/log_capture.h"
#include "support/registry.h"
#include "support/temp_asset_root.h"

#include <QMainWindow>
#include <QTest>

Q_DECLARE_METATYPE(AppStartup::Outcome)

namespace {
// A service value handed to the state container by the encryption step.
struct FakeEncryption {
    QString name = QStringLiteral("fake");
};
// Reading this without an override throws, so getting "fake" back proves that the view's container
// has received the override returned by initEncryption.
const Provider<FakeEncryption> fakeEncryptionProvider{"fakeEncryptionProvider", [](ProviderContainer &) -> std::shared_ptr<FakeEncryption> {
                                                          throw std::logic_error("must be initialized in main");
                                                      }};

// The program's root view, as the module's entry builds it.
QWidget *sorviaAppView(ProviderContainer &container, QWidget *parent)
{
    return new SorviaApp(container, parent);
}
} // namespace

class AppStartupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempAssetRoot> m_assets;
    QStringList m_steps;

    // failAt names the step that throws; an empty text matches no step, so nothing fails. An empty
    // restoredUser makes the backend report no user. The lambdas hold a pointer to this object and
    // must not be called after it is gone.
    StartupServices recordingServices(const QString &failAt, const QString &restoredUser)
    {
        StartupServices s;
        auto step = [this, failAt](const QString &name) {
            // Recorded before the throw, so the failing step is the last entry: with failAt
            // "encryption" the list ends in "encryption", just as if that step had succeeded.
            m_steps << name;
            if (name == failAt)
                throw std::runtime_error(QStringLiteral("%1 failed").arg(name).toStdString());
        };
        s.initMonitoring = [=] { step("monitoring"); };
        s.startHeartbeatTimer = [=] { step("heartbeat"); };
        s.initBackgroundUpdateChecks = [=] { step("updates"); };
        s.initWindow = [=] { step("window"); };
        s.initDateFormatting = [=] { step("dates"); };
        // Success gives back a function, not a value: the override takes effect when that function
        // is called with a container. If the step throws, there is no override to apply.
        s.initEncryption = [=] {
            step("encryption");
            return StartupServices::ContainerOverride([](ProviderContainer &c) {
                c.overrideWithValue(fakeEncryptionProvider, std::make_shared<FakeEncryption>());
            });
        };
        s.initBackend = [=](const QString &url, const QString &key) -> std::optional<QString> {
            step("backend");
            // Reached only when the step did not throw, so a failing backend creates no client
            // here. The url and key are those AppStartup chose, which lets runsToTheEnd() read the
            // address back from the client.
            SupabaseClient::initialize(url, key);
            if (restoredUser.isEmpty())
                return std::nullopt;
            return restoredUser;
        };
        s.updateUserScope = [=](const QString &id) { step("scope:" + id); };
        s.loadParishDirectory = [=] { step("directory"); };
        return s;
    }

private Q_SLOTS:
    // Qt Test calls this before each data row as well as before each plain slot, so no row sees
    // the steps or the client of the one before.
    void init()
    {
        m_assets = std::make_unique<TempAssetRoot>();
        QVERIFY(m_assets->isValid());
        SupabaseClient::disposeInstance();
        m_steps.clear();
    }
    void cleanup()
    {
        m_assets.reset();
        SupabaseClient::disposeInstance();
    }

    void runsToTheEnd_data()
    {
        QTest::addColumn<QString>("envFile");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QString>("restoredUser");
        QTest::addColumn<QString>("expectedUrl");
        QTest::addColumn<QStringList>("expectedSteps");

        const QStringList all{"monitoring", "heartbeat", "updates", "window", "dates", "encryption", "backend"};
        QTest::newRow("no file: built-in defaults") << "" << "" << "" << "http://127.0.0.1:54321"
                                                    << all + QStringList{"directory"};
        // The quotes and the blanks inside them must not reach the client's address.
        QTest::newRow("file gives the address") << "SUPABASE_URL=\" http://host:1 \"\nSUPABASE_ANON_KEY=k" << ""
                                                << "" << "http://host:1" << all + QStringList{"directory"};
        // A restored user adds one step, and it has to come before the directory is loaded.
        QTest::newRow("restored user scoped first") << "" << "" << "user-7" << "http://127.0.0.1:54321"
                                                    << all + QStringList{"scope:user-7", "directory"};
        // "window" still stands in the expected steps because a step is recorded before it throws;
        // the run goes on and ends as running.
        QTest::newRow("window failure ignored") << "" << "window" << "" << "http://127.0.0.1:54321"
                                                << all + QStringList{"directory"};
    }
    void runsToTheEnd()
    {
        QFETCH(QString, envFile);
        QFETCH(QString, failAt);
        QFETCH(QString, restoredUser);
        QFETCH(QString, expectedUrl);
        QFETCH(QStringList, expectedSteps);
        if (!envFile.isEmpty())
            QVERIFY(m_assets->write("assets/.env", envFile));

        QMainWindow window;
        AppStartup startup(recordingServices(failAt, restoredUser), sorviaAppView, &window);
        QCOMPARE(startup.run(), AppStartup::Outcome::running);
        QCOMPARE(m_steps, expectedSteps);
        QCOMPARE(SupabaseClient::instance()->url().toString(), expectedUrl);

        auto *scope = qobject_cast<ProviderScope *>(window.centralWidget());
        QVERIFY(scope);
        QVERIFY(qobject_cast<SorviaApp *>(scope->child()));
        QCOMPARE(fakeEncryptionProvider(scope->container()).name, QStringLiteral("fake"));
        QVERIFY(!window.isVisible()); // the program shows it after the first frame
    }

    void stopsWithErrorScreen_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<bool>("emptyDefaults");
        QTest::addColumn<AppStartup::Outcome>("outcome");
        QTest::addColumn<int>("screen");
        QTest::addColumn<QStringList>("logLines");
        QTest::addColumn<QString>("lastStep");

        QTest::newRow("A: encryption") << "encryption" << false << AppStartup::Outcome::encryptionFailed
                                       << int(StartupError::encryption)
                                       << QStringList{"[ERROR] Encryption Service initialization failed",
                                                      "[ERROR_DETAILS] encryption failed"}
                                       << "encryption";
        // Rows A and B both stop after "encryption", so the last step cannot tell them apart; the
        // outcome and the screen do. Here the step succeeds, and the empty credentials are found
        // before the backend is called.
        QTest::newRow("B: no credentials") << "" << true << AppStartup::Outcome::configurationMissing
                                           << int(StartupError::configuration)
                                           << QStringList{"[ERROR] Supabase credentials not configured!"}
                                           << "encryption";
        QTest::newRow("C: backend") << "backend" << false << AppStartup::Outcome::backendFailed
                                    << int(StartupError::backend)
                                    << QStringList{"[ERROR] Supabase initialization failed",
                                                   "[ERROR_DETAILS] backend failed"}
                                    << "backend";
    }
    void stopsWithErrorScreen()
    {
        QFETCH(QString, failAt);
        QFETCH(bool, emptyDefaults);
        QFETCH(AppStartup::Outcome, outcome);
        QFETCH(int, screen);
        QFETCH(QStringList, logLines);
        QFETCH(QString, lastStep);
        // This slot writes no .env, so with both defaults cleared neither of these two sources can
        // supply an address or a key.
        if (emptyDefaults) {
            BuiltInDefaults none;
            none.supabaseUrl.clear();
            none.supabaseAnonKey.clear();
            Environment::setBuiltInDefaults(none);
        }

        LogCapture log;
        QMainWindow window;
        AppStartup startup(recordingServices(failAt, {}), sorviaAppView, &window);
        QCOMPARE(startup.run(), outcome);

        auto *errorScreen = qobject_cast<StartupErrorScreen *>(window.centralWidget());
        QVERIFY(errorScreen);
        QCOMPARE(int(errorScreen->kind()), screen);
        QCOMPARE(m_steps.last(), lastStep);
        QVERIFY(!m_steps.contains("directory"));
        for (const QString &line : logLines)
            QVERIFY2(log.contains(line), qPrintable(line));
        // In rows A and B the run stops before the backend step, so no client may exist and asking
        // for one throws.
        if (failAt != "backend")
            QVERIFY_THROWS_EXCEPTION(std::logic_error, SupabaseClient::instance());
    }

    // The directory is loaded after the backend step, and its failure has no error screen: the
    // window stays without a central widget, and the error shows in the log and the outcome.
    void escapedErrorStopsAndIsLogged()
    {
        LogCapture log;
        QMainWindow window;
        AppStartup startup(recordingServices("directory", {}), sorviaAppView, &window);
        QCOMPARE(startup.run(), AppStartup::Outcome::escaped);
        QVERIFY(!window.centralWidget());
        QVERIFY(log.contains("[ERROR] Caught error in zone"));
        QVERIFY(log.contains("[ERROR_DETAILS] directory failed"));
    }

    void testModeIsOnUnderTests()
    {
        ProviderContainer container;
        QVERIFY(testModeProvider(container));
    }
};
SORVIA_TEST(AppStartupTest)
#include "test_app_startup.moc"
