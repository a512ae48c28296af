#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ProviderContainer;
class SecureStore;

// The services that the start-up calls in its steps. An empty member is skipped; standIns()
// gives harmless stand-ins until the program plugs in the real services.
struct StartupServices {
    // Hands an initialised service to the state container before the root view is built.
    using ContainerOverride = std::function<void(ProviderContainer &)>;

    // Starts error monitoring when it is configured; never throws.
    std::function<void()> initMonitoring;
    // The periodic monitoring status report.
    std::function<void()> startHeartbeatTimer;
    // Starts the update checks; not awaited, never throws.
    std::function<void()> initBackgroundUpdateChecks;
    // Reports an error to monitoring: error, reason, stack trace. May be called from any
    // thread; never throws.
    std::function<void(const QString &, const QString &, const QString &)> captureException;
    // Waits for the window manager and its ready-to-show step; a failure is ignored.
    std::function<void()> initWindow;
    // Prepares the date formats of the program's languages.
    std::function<void()> initDateFormatting;
    // Starts the encryption service on the secure credential store and returns how to hand
    // it to the state container; throws when it cannot start.
    std::function<ContainerOverride()> initEncryption;
    // Initialises the backend client with its address and public client key and returns the
    // id of the user whose session was restored, if any; throws when it cannot start.
    std::function<std::optional<QString>(const QString &url, const QString &anonKey)> initBackend;
    // Switches the database scope to the given user.
    std::function<void(const QString &userId)> updateUserScope;
    // Starts loading the directory of Polish parishes; not awaited.
    std::function<void()> loadParishDirectory;
    // Installs the program's wiring into the state container before the root view is built.
    ContainerOverride installWiring;

    // Sets up the process-wide backend client and restores no user; everything else is skipped.
    static StartupServices standIns();

    // The program's services: error monitoring with its heartbeat, analytics, the update checks,
    // the encryption service and the backend session kept in the secure credential store, the
    // user scope. Under the test runner (SORVIA_TEST_MODE) nothing starts a timer or reaches the
    // network and the credentials stay in memory. `store` replaces the credential store.
    static StartupServices production(std::shared_ptr<SecureStore> store = {});
};
