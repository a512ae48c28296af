/*
 * Builds whole computers on the production wiring for tests that run against a backend whose
 * address and key come from StandinEnv. Both structs install the wiring into a container first,
 * then override the client, preferences and device id. WiredComputer pins one named database,
 * signs in through its client and publishes the session state by hand; SharedComputer leaves the
 * database to the wiring and uses the program's authentication. Tests wait on loaded() before they
 * read the parish setup. SharedComputer also changes process-wide state and resets it in its
 * destructor, so two must not be alive at once.
 */
#pragma once

#include "core/providers/preferences_provider.h"
#include "core/providers/session_state.h"
#include "core/services/secure_storage_provider.h"
#include "data/local/user_scope_controller.h"
#include "base/storage/secure_store.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/auth_change_initializer.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "base/config/test_mode.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/fixed_device_id.h"
#include "wiring/production_wiring.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

// One computer of the parish in the program's wiring: only its database, preferences, device
// id and backend client are its own.
struct WiredComputer {
    ProviderContainer c;
    std::shared_ptr<SupabaseClient> client;

    // reactToSignIn: the program's listener of sign-ins runs its synchronisation and reload.
    WiredComputer(const QString &name, bool reactToSignIn)
    {
        installProductionWiring(c);
        SupabaseClientOptions options;
        options.testMode = true;
        options.autoRefreshToken = false;
        options.requestTimeoutMs = 15000;
        client = std::make_shared<SupabaseClient>(StandinEnv::get().url, QString::fromUtf8(StandinEnv::get().anonKey), options);
        c.overrideWithValue<SupabaseClient>(supabaseProvider, client);
        c.overrideWithValue<Preferences>(preferencesProvider, std::make_shared<InMemoryPreferences>());
        c.overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<FixedDeviceId>(name));
        c.overrideWithValue<db::AppDatabase>(appDatabaseProvider, std::make_shared<db::AppDatabase>(db::connect(name)));
        // Precondition: the wiring yields a SupabasePostgrestApi here, since static_cast does not
        // check. The read comes after the overrides, so the API is not built ahead of them.
        static_cast<SupabasePostgrestApi &>(postgrestApiProvider(c)).setRequestTimeoutMs(15000);
        if (reactToSignIn)
            authChangeInitializerProvider(c);
    }
    ~WiredComputer()
    {
        appDatabaseProvider(c).close().waitForFinished();
        c.disposeAll();
    }

    // Signs in at the backend, then sets the session state from the account. QVERIFY2 leaves only
    // this method: after a failed sign-in the state stays untouched and the caller runs on, with
    // the failure recorded.
    void signIn(const Account &account)
    {
        const auto signedIn = awaitFuture(client->auth().signInWithEmail(account.email, QStringLiteral("secret123")));
        QVERIFY2(signedIn, signedIn ? "" : qPrintable(signedIn.error().toString()));
        sessionStateProvider(c).setAuth(AuthState::signedIn(User{account.id, account.email}));
    }
    ParishSetupNotifier &setup() { return parishSetupNotifierProvider(c); }
    // Polls with the event loop running and returns false after 15 s, so callers have to check the
    // result. The order inside the condition matters: data() is dereferenced only once the status
    // is Data.
    bool loaded()
    {
        return QTest::qWaitFor([&] { return setup().status() == ParishSetupNotifier::Status::Data && !setup().data()->isLoading; },
                               15000);
    }
    QList<QVariantMap> rows(const QString &sql)
    {
        return appDatabaseProvider(c).run([&](db::Connection &conn) { return conn.query(sql); });
    }
};

// One computer in the program's wiring, its database following whoever is signed in. The
// sign-in runs as in the program (the test runner's switch is lifted meanwhile).
struct SharedComputer {
    QTemporaryDir documents;
    // Held by pointer so that the destructor can destroy the container before it resets the
    // process-wide settings.
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
    std::shared_ptr<SupabaseClient> client;

    // startSignIn: the program's authentication starts at once (else the root view starts it).
    explicit SharedComputer(const QString &deviceId = QStringLiteral("shared-computer"), bool startSignIn = true)
    {
        // Scope, directory and environment are set before a provider is read, so a database cannot
        // open for the previous test's user or in the default directory.
        UserScopeController::instance().updateUserId(std::nullopt);
        db::setDocumentsDirectoryOverride(documents.path());
        qunsetenv("SORVIA_TEST_MODE");
        ProviderContainer &c = *container;
        installProductionWiring(c);
        SupabaseClientOptions options;
        options.testMode = false;
        options.autoRefreshToken = false;
        options.requestTimeoutMs = 15000;
        options.secureStore = std::make_shared<InMemorySecureStore>();
        client = std::make_shared<SupabaseClient>(StandinEnv::get().url, QString::fromUtf8(StandinEnv::get().anonKey), options);
        c.overrideWithValue(testModeProvider, std::make_shared<bool>(false));
        c.overrideWithValue<SupabaseClient>(supabaseProvider, client);
        c.overrideWithValue<SecureStore>(secureStorageProvider, std::make_shared<InMemorySecureStore>());
        c.overrideWithValue<Preferences>(preferencesProvider, std::make_shared<InMemoryPreferences>());
        c.overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<FixedDeviceId>(deviceId));
        if (startSignIn)
            startAuthentication(c);
    }
    ~SharedComputer()
    {
        // Reading the provider would build a database just to close it, for instance when nobody
        // signed in.
        if (container->exists(appDatabaseProvider))
            appDatabaseProvider(*container).close().waitForFinished();
        // Events queued by the teardown run here, while the documents directory is still the
        // temporary one.
        container.reset();
        QCoreApplication::processEvents();
        qputenv("SORVIA_TEST_MODE", "1");
        UserScopeController::instance().updateUserId(std::nullopt);
        db::setDocumentsDirectoryOverride({});
    }

    ProviderContainer &c() { return *container; }
    AuthNotifier &auth() { return authNotifierProvider(c()); }
    ParishSetupNotifier &setup() { return parishSetupNotifierProvider(c()); }
    bool loaded()
    {
        return QTest::qWaitFor([&] { return setup().status() == ParishSetupNotifier::Status::Data && !setup().data()->isLoading; },
                               15000);
    }
};
