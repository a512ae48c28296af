/*
 * Checks how services are put together from their surroundings: settings from an environment file,
 * a device name from a replaced source, and backend calls against a local HTTP server. Each test
 * builds its own ProviderContainer and puts its overrides in before it asks for a service, since
 * the service is made from what the container holds. The results are read from the configs, the
 * credential store and the recorded requests.
 */
#include "base/config/environment.h"
#include "core/services/auto_update_service.h"
#include "core/services/device_id_service.h"
#include "core/services/listmonk_service.h"
#include "core/services/monitoring_service.h"
#include "core/services/open_panel_analytics_service.h"
#include "core/services/parish_service.h"
#include "core/services/secure_storage_provider.h"
#include "data/remote/supabase_client.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"
#include "support/temp_asset_root.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Stands in for the real computer name, so that the expected id is the same on every machine.
class FixedDeviceInfo : public DeviceInfoSource {
public:
    Result<QString> computerName() override { return QStringLiteral("PC-1.parafia.local"); }
};
} // namespace

class ServiceProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configurationComesFromTheEnvironmentFile()
    {
        TempAssetRoot assets;
        // The spaces around APP_URL and the slashes at the end of two addresses are there on
        // purpose: the checks below tell which of them are dropped.
        QVERIFY(assets.write("assets/.env", "SUPABASE_URL=http://127.0.0.1:1\n"
                                            "APP_ENV=staging\nAPP_URL= https://app.example \n"
                                            "GLITCHTIP_DSN=https://pk@glitch.example/3\n"
                                            "OPENPANEL_URL=https://op.example/\nOPENPANEL_CLIENT_SECRET=s3\n"
                                            "LISTMONK_API_URL=https://lists.example/api/\nLISTMONK_USERNAME=u\n"
                                            "LISTMONK_PASSWORD=p\nLISTMONK_SORVIA_LIST_ID=12\n"));
        // Has to follow the write and come before the first fromEnvironment(), which reads the
        // loaded values.
        Environment::load();

        const MonitoringConfig monitoring = MonitoringConfig::fromEnvironment();
        QCOMPARE(monitoring.dsn, QString("https://pk@glitch.example/3"));
        QCOMPARE(monitoring.environment, QString("staging"));
        // The file sets no version, so all that can be asked is that there is one.
        QVERIFY(!monitoring.appVersion.isEmpty());

        const OpenPanelConfig analytics = OpenPanelConfig::fromEnvironment();
        // The slash at the end stays here, while the mailing address below loses its own.
        QCOMPARE(analytics.baseUrl, QString("https://op.example/"));
        QCOMPARE(analytics.clientSecret, QString("s3"));
        QCOMPARE(analytics.environment, QString("staging"));

        QCOMPARE(AutoUpdateConfig::fromEnvironment().appUrl, QString("https://app.example"));

        ProviderContainer container;
        const ListmonkService &mailing = listmonkServiceProvider(container);
        QVERIFY(mailing.isConfigured());
        QCOMPARE(mailing.config().baseUrl, QString("https://lists.example/api"));
        QCOMPARE(mailing.config().listId, 12);
    }

    void deviceIdIsKeptInTheServicesCredentialStore()
    {
        ProviderContainer container;
        container.overrideWithValue(deviceInfoProvider, std::shared_ptr<DeviceInfoSource>(std::make_shared<FixedDeviceInfo>()));
        const auto id = deviceIdServiceProvider(container).getDeviceId();
        QCOMPARE(id, Result<QString>(QStringLiteral("PC-1.parafia.local")));
        // Asking for the id has also stored it, under this key, in the store that the same
        // container gives out.
        QCOMPARE(secureStorageProvider(container).read("device_id"), std::optional<QString>("PC-1.parafia.local"));
        QVERIFY(dynamic_cast<InMemorySecureStore *>(&secureStorageProvider(container))); // test mode
    }

    // The default parish is the backend's own provisioning and the owner grant; the synced
    // tables (parishes, parish_configurations) are not written from here.
    void parishServiceProvisionsAndGrants()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.respond("POST", "/functions/v1/provision_user_db", 200, R"({"ok":true})");
        // Answers with 201 and no body, so the grant has to count as done by its status alone.
        server.respond("POST", "/rest/v1/user_parish_permissions", 201);
        ProviderContainer container;
        container.overrideWith(supabaseProvider, [&](ProviderContainer &) {
            return std::make_shared<SupabaseClient>(server.baseUrl(), "anon-key");
        });

        const auto result = awaitFuture(parishServiceProvider(container).initializeDefaultParish("a@b.pl", "u1"));
        QVERIFY(result);
        QStringList paths;
        for (const auto &r : server.requests)
            paths << r.path;
        // Comparing the whole list fixes the order, provisioning before the grant, and rules out
        // further requests: a write to a synced table would show as a third path.
        QCOMPARE(paths, (QStringList{"/functions/v1/provision_user_db", "/rest/v1/user_parish_permissions"}));
        // The id is worked out from the user id alone, so the test can make it again and compare.
        const QString parishId = ParishUtils::generateParishId("u1");
        QCOMPARE(QJsonDocument::fromJson(server.requests.at(0).body).object().value("user_id").toString(), QStringLiteral("u1"));
        const QJsonObject permission = QJsonDocument::fromJson(server.requests.at(1).body).object();
        QCOMPARE(permission.value("parish_id").toString(), parishId);
        // isNull() is false for a missing key, which reads as undefined, so the field has to be
        // sent with an explicit null.
        QVERIFY(permission.value("granted_by").isNull()); // no session
    }
};

SORVIA_TEST(ServiceProvidersTest)
#include "test_service_providers.moc"
