/*
 * Runs the program's startup services against an in-memory store and a temporary asset root, and
 * checks what they leave behind: the user scope, the backend client, the encryption service and
 * the root view. StartupServices::production builds the set of services and AppStartup::run
 * carries them out for a window. Whether the store holds a session beforehand decides if the
 * signed-in user or the guest comes out. The client and the user scope are shared by the process,
 * so cleanup resets both.
 */
#include "app.h"
#include "core/services/data_encryption_service.h"
#include "core/services/monitoring_service.h"
#include "data/local/user_scope_controller.h"
#include "kit/startup/app_startup.h"
#include "kit/startup/provider_scope.h"
#include "core/startup/startup_services.h"
#include "base/storage/secure_store.h"
#include "data/remote/supabase_client.h"
#include "support/outside_test_runner.h"
#include "support/registry.h"
#include "support/temp_asset_root.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTest>

namespace {
// The program's root view, as the module's entry builds it.
QWidget *sorviaAppView(ProviderContainer &container, QWidget *parent)
{
    return new SorviaApp(container, parent);
}
} // namespace

class StartupServicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        SupabaseClient::disposeInstance();
        UserScopeController::instance().updateUserId(std::nullopt);
    }

    void programServicesRestoreTheSignedInUser()
    {
        TempAssetRoot assets;
        auto store = std::make_shared<InMemorySecureStore>();
        // The token runs out an hour from now, so the session still counts as current when it is
        // restored.
        const QJsonObject session{{"access_token", "at"},
                                  {"token_type", "bearer"},
                                  {"expires_in", 3600},
                                  {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600},
                                  {"refresh_token", "rt"},
                                  {"user", QJsonObject{{"id", "u-restored"}, {"email", "a@b.pl"}}}};
        // Must be in the store before run(), as nothing in this test signs in: the id u-restored
        // can come from here alone.
        store->write("supabase.auth.session", QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)));

        const StartupServices services = StartupServices::production(store);
        // Under the test runner nothing starts a timer or reaches the network.
        QVERIFY(!services.initMonitoring && !services.startHeartbeatTimer && !services.initBackgroundUpdateChecks);

        QMainWindow window;
        // Declared after the window, so it is destroyed first and its pointer to the window stays
        // valid.
        AppStartup startup(services, sorviaAppView, &window);
        QCOMPARE(startup.run(), AppStartup::Outcome::running);
        // The scope is "user_" followed by the id of the stored session.
        QCOMPARE(UserScopeController::instance().databaseScope(), QString("user_u-restored"));
        QCOMPARE(SupabaseClient::instance()->auth().currentSession()->user.id, QString("u-restored"));
        QVERIFY(!MonitoringService::instance().heartbeatTimer());

        // The encryption service started on the same store and reached the root view.
        QVERIFY(store->read("sorvia_encryption_key_v1"));
        QVERIFY(store->read("sorvia_encryption_iv_v1"));
        auto *scope = qobject_cast<ProviderScope *>(window.centralWidget());
        QVERIFY(scope);
        // The pointer form of dynamic_cast gives null for another implementation, which the next
        // check catches before the call.
        auto *encryption = dynamic_cast<DataEncryptionServiceImpl *>(&dataEncryptionServiceProvider(scope->container()));
        QVERIFY(encryption && encryption->isInitialized());
        QVERIFY(!encryption->isSessionOnlyKey());
    }

    void withoutASessionTheGuestStays()
    {
        TempAssetRoot assets;
        QMainWindow window;
        // With no session in the store, startup still ends as running and the client is set up,
        // just with nobody signed in.
        AppStartup startup(StartupServices::production(std::make_shared<InMemorySecureStore>()), sorviaAppView, &window);
        QCOMPARE(startup.run(), AppStartup::Outcome::running);
        QCOMPARE(UserScopeController::instance().databaseScope(), QString("guest"));
        QVERIFY(SupabaseClient::instance()->isInitialized());
    }

    void outsideTestsEveryServiceIsPlugged()
    {
        // Must exist before production() is called, since that call decides which services are
        // filled in. They are only tested for being set and none is run.
        OutsideTestRunner outside;
        const StartupServices services = StartupServices::production(std::make_shared<InMemorySecureStore>());
        QVERIFY(services.initMonitoring && services.startHeartbeatTimer && services.initBackgroundUpdateChecks);
        QVERIFY(services.captureException && services.initEncryption && services.initBackend && services.updateUserScope);
        QVERIFY(services.initWindow && services.initDateFormatting);
    }
};

SORVIA_TEST(StartupServicesTest)
#include "test_startup_services.moc"
