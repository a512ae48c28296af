#include "core/providers/preferences_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "core/services/user_scope_controller.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/settings/presentation/providers/image_picker.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "features/settings/support/settings_fakes.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/fixed_device_id.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One computer of the parish, signed in to the stand-in (or to a closed port: unreachable).
struct Computer {
    ProviderContainer c;
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<FixedImagePicker> picker = std::make_shared<FixedImagePicker>();

    Computer(const QString &name, const Account &account, const QString &url = StandinEnv::get().url)
    {
        SupabaseClientOptions options;
        options.testMode = true;
        options.autoRefreshToken = false;
        options.requestTimeoutMs = 15000;
        if (url != StandinEnv::get().url) {
            // A session kept from an earlier start, but the backend cannot be reached.
            client = signedInClient(url, QString::fromUtf8(StandinEnv::get().anonKey), account.id, account.email);
        } else {
            client = std::make_shared<SupabaseClient>(url, QString::fromUtf8(StandinEnv::get().anonKey), options);
            auto signedIn = awaitFuture(client->auth().signInWithEmail(account.email, QStringLiteral("secret123")));
            if (!signedIn)
                qWarning() << "sign-in failed" << signedIn.error().toString();
        }
        UserScopeController::instance().updateUserId(account.id);
        c.overrideWithValue<SupabaseClient>(supabaseProvider, client);
        c.overrideWithValue<Preferences>(preferencesProvider, std::make_shared<InMemoryPreferences>());
        c.overrideWithValue<FullSynchronizer>(fullSynchronizerProvider, std::make_shared<CountingSynchronizer>());
        c.overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<FixedDeviceId>(name));
        c.overrideWithValue<db::AppDatabase>(appDatabaseProvider, std::make_shared<db::AppDatabase>(db::connect(name)));
        c.overrideWithValue<ImagePicker>(imagePickerProvider, picker);
        static_cast<SupabasePostgrestApi &>(postgrestApiProvider(c)).setRequestTimeoutMs(15000);
        sessionStateProvider(c).setAuth(AuthState::signedIn(User{account.id, account.email}));
    }
    ~Computer()
    {
        appDatabaseProvider(c).close().waitForFinished();
        c.disposeAll();
        UserScopeController::instance().updateUserId(std::nullopt);
    }
    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return appDatabaseProvider(c).run([&](db::Connection &conn) { return conn.query(sql, args); });
    }
    void storeConfiguration(const QString &parishId, const QString &userId)
    {
        ParishConfiguration configuration;
        configuration.id = parishId;
        configuration.userId = userId;
        configuration.name = QStringLiteral("Parafia św. Jakuba");
        configuration.isSynced = true;
        awaitFuture(parishConfigurationLocalDataSourceProvider(c)->saveParishConfiguration(configuration));
    }
    LogoNotifier &logo()
    {
        LogoNotifier &n = logoNotifierProvider(c);
        QTest::qWaitFor([&] { return !n.state().isLoading; }, 10000);
        return n;
    }
};

QString closedPortUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

} // namespace

class SettingsStandinTest : public QObject {
    Q_OBJECT

    QTemporaryDir documents;
    QTemporaryDir appData;

private Q_SLOTS:
    void initTestCase()
    {
        db::setDocumentsDirectoryOverride(documents.path());
        ParishAssetService::setRootFolderOverride(appData.path() + "/parish_assets");
    }
    void cleanupTestCase()
    {
        db::setDocumentsDirectoryOverride({});
        ParishAssetService::setRootFolderOverride({});
    }

    // A picked PNG is copied into the program's folder, uploaded under its key, and the backend
    // configuration names the key; the local row is synchronised.
    void pickedLogoReachesStorageAndTheBackend()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("logo"));
        const QString parishId = http.createParish(account);
        Computer computer(QStringLiteral("logo-a"), account);
        computer.storeConfiguration(parishId, account.id);

        const QByteArray png = pngOf(120, 80);
        const QString picked = writeTestFile(documents.path() + "/Pulpit/herb.png", png);
        computer.picker->answer = PickedImage{picked, std::nullopt};
        LogoNotifier &logo = computer.logo();
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(logo.state().error, std::nullopt);
        const QString copy = *logo.state().logoPath;
        QVERIFY2(copy.startsWith(appData.path() + "/parish_assets/" + UserScopeController::instance().databaseScope() + "/logos/"),
                 qPrintable(copy));

        const QString key = parish_asset_path::objectKey(parish_asset_path::Asset::Logo, png, ".png");
        QCOMPARE(sql.scalar("SELECT logo_path FROM public.parish_configurations WHERE id = $1", {parishId.toUtf8()}), key);
        const HttpResult object = http.send("GET", "/storage/v1/object/parish-assets/" + key, {}, account.accessToken);
        QCOMPARE(object.status, 200);
        QCOMPARE(object.body, png);
        const auto local = computer.rows("SELECT logo_path, is_synced FROM parish_configurations WHERE id = ?", {parishId});
        QCOMPARE(local.size(), 1);
        QCOMPARE(local.first().value("logo_path").toString(), key);
        QCOMPARE(local.first().value("is_synced").toInt(), 1);
        // Reading the key needs no download: the upload left a local copy.
        QVERIFY(QFile::exists(appData.path() + "/parish_assets/logos/" + key.section('/', -1)));
        awaitFuture(logo.loadLogo());
        QCOMPARE(*logo.state().logoPath, appData.path() + "/parish_assets/logos/" + key.section('/', -1));
    }

    // Without the backend the save still succeeds; the configuration waits in the outbox.
    void withoutTheBackendTheSaveWaitsInTheOutbox()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("offline"));
        const QString parishId = http.createParish(account);
        Computer computer(QStringLiteral("logo-b"), account, closedPortUrl());
        computer.storeConfiguration(parishId, account.id);
        const QString picked = writeTestFile(documents.path() + "/Pulpit/herb2.png", pngOf(30, 30));
        computer.picker->answer = PickedImage{picked, std::nullopt};
        LogoNotifier &logo = computer.logo();
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(logo.state().error, std::nullopt);
        const QString copy = *logo.state().logoPath;
        const auto local = computer.rows("SELECT logo_path, is_synced FROM parish_configurations WHERE id = ?", {parishId});
        QCOMPARE(local.first().value("logo_path").toString(), copy);
        QCOMPARE(local.first().value("is_synced").toInt(), 0);
        const auto outbox = computer.rows("SELECT payload FROM sync_outbox WHERE table_name = 'parish_configurations'");
        QVERIFY(!outbox.isEmpty());
    }

    // A stored path outside the program's folder is neither deleted nor uploaded.
    void foreignPathsAreLeftAlone()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("foreign"));
        const QString parishId = http.createParish(account);
        Computer computer(QStringLiteral("logo-c"), account);
        computer.storeConfiguration(parishId, account.id);
        const QString foreign = writeTestFile(documents.path() + "/Dokumenty/prywatne.png", pngOf(10, 10));
        awaitFuture(parishConfigurationLocalDataSourceProvider(computer.c)->saveLogoPath(foreign));
        LogoNotifier &logo = computer.logo();
        const QString objectsBefore = sql.scalar("SELECT count(*) FROM private.storage_objects WHERE bucket = 'parish-assets'");
        awaitFuture(logoRepositoryProvider(computer.c)->syncLogoWithRemote());
        QCOMPARE(sql.scalar("SELECT count(*) FROM private.storage_objects WHERE bucket = 'parish-assets'"), objectsBefore);
        QCOMPARE(sql.scalar("SELECT logo_path FROM public.parish_configurations WHERE id = $1", {parishId.toUtf8()}), foreign);
        awaitFuture(logo.removeLogo());
        QVERIFY(QFile::exists(foreign));
        QCOMPARE(logo.state().logoPath, std::nullopt);
    }
};

QTEST_MAIN(SettingsStandinTest)
#include "test_settings_standin.moc"
