/*
 * Takes the program from a bare main window to a running root view, in one fixed order. run()
 * guards runSteps(), which calls the optional service hooks, checks the backend settings and
 * builds the view inside a ProviderScope. A failure in encryption, configuration or backend puts
 * an error screen in the window and returns at once, so later steps can rely on the earlier ones.
 */
#include "kit/startup/app_startup.h"

#include "base/config/environment.h"
#include "base/error/error_guard.h"
#include "base/error/error_hooks.h"
#include "kit/startup/provider_scope.h"
#include "kit/startup/startup_error_screen.h"
#include "base/logging/secure_logger.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>
#include <stdexcept>

namespace {
template <typename F>
void callIfSet(const F &fn)
{
    // Calling an empty std::function throws std::bad_function_call, so a service the program left
    // out is skipped here.
    if (fn)
        fn();
}
} // namespace

AppStartup::AppStartup(StartupServices services, RootView rootView, QMainWindow *window)
    : m_services(std::move(services)), m_rootView(std::move(rootView)), m_window(window)
{
}

AppStartup::Outcome AppStartup::run()
{
    // Keeps this value when an exception leaves runSteps() before the assignment, which is how the
    // caller learns of an unexpected stop.
    Outcome outcome = Outcome::escaped;
    runGuarded([&] { outcome = runSteps(); });
    return outcome;
}

AppStartup::Outcome AppStartup::runSteps()
{
    // The program owns the application object; every later step may use the platform.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::logic_error("The application module needs a QApplication");
    // The QPointer is also null when the window was destroyed after construction.
    if (!m_window)
        throw std::logic_error("The application module needs a main window");

    // Silent first pass: monitoring reads its address from the environment.
    Environment::load(EnvironmentLoad::silent);

    callIfSet(m_services.initMonitoring);
    callIfSet(m_services.startHeartbeatTimer);
    callIfSet(m_services.initBackgroundUpdateChecks);

    // Installed after monitoring has started, since the hooks report through captureException.
    ErrorHooks::install(m_services.captureException);

    try {
        // A failed window set-up is only logged and the start goes on, unlike the encryption and
        // backend steps below.
        callIfSet(m_services.initWindow);
    } catch (...) {
        logDebug(QStringLiteral("Init non-fatal error: ") + describeException(std::current_exception()));
    }

    Environment::load(EnvironmentLoad::withDiagnostics);

    callIfSet(m_services.initDateFormatting);

    // The container does not exist yet, so the encryption step returns a function that is applied
    // to it further down.
    StartupServices::ContainerOverride encryptionOverride;
    try {
        if (m_services.initEncryption)
            encryptionOverride = m_services.initEncryption();
    } catch (...) {
        const QString error = describeException(std::current_exception());
        logError(QStringLiteral("Encryption Service initialization failed"), {}, error);
        show(new StartupErrorScreen(StartupError::encryption, error));
        return Outcome::encryptionFailed;
    }

    const BuiltInDefaults defaults = Environment::builtInDefaults();
    // The default applies only when resolve() gives no value. An empty string that it returns is
    // kept and leads to the configuration screen.
    const QString url = Environment::resolve(QStringLiteral("SUPABASE_URL")).value_or(defaults.supabaseUrl);
    const QString anonKey = Environment::resolve(QStringLiteral("SUPABASE_ANON_KEY")).value_or(defaults.supabaseAnonKey);
    if (url.isEmpty() || anonKey.isEmpty()) {
        logError(QStringLiteral("Supabase credentials not configured!"));
        show(new StartupErrorScreen(StartupError::configuration));
        return Outcome::configurationMissing;
    }

    // The user scope is updated inside this try as well, so an exception from it also ends as
    // backendFailed.
    try {
        std::optional<QString> restoredUser;
        if (m_services.initBackend)
            restoredUser = m_services.initBackend(url, anonKey);
        // The first database that opens must be the restored user's, not the guest's.
        if (restoredUser && !restoredUser->isEmpty()) {
            if (m_services.updateUserScope)
                m_services.updateUserScope(*restoredUser);
            logDebug(QStringLiteral("UserScope pre-initialized to user: ") + *restoredUser);
        }
    } catch (...) {
        const QString error = describeException(std::current_exception());
        logError(QStringLiteral("Supabase initialization failed"), {}, error);
        show(new StartupErrorScreen(StartupError::backend, error));
        return Outcome::backendFailed;
    }

    // No push-messaging options exist for the desktop platforms.
    SecureLoggerImpl::write(QStringLiteral("[DEBUG] Firebase options contain placeholders or are unconfigured. "
                                           "Bypassing Firebase.initializeApp safely."));

    callIfSet(m_services.loadParishDirectory);

    // Owned here until the window takes it: if the wiring or the root view throws, the scope and
    // its container are destroyed on the way out.
    auto scope = std::make_unique<ProviderScope>();
    // The override and the wiring go in before the root view is built, because the view may read
    // providers while it is being constructed.
    if (encryptionOverride)
        encryptionOverride(scope->container());
    if (m_services.installWiring)
        m_services.installWiring(scope->container());
    // Built inside the scope: placing a styled view afterwards polishes it all a second time.
    scope->setChild(m_rootView(scope->container(), scope.get()));
    show(scope.release());
    return Outcome::running;
}

// QMainWindow takes ownership of the view and disposes of the central widget it replaces.
void AppStartup::show(QWidget *view)
{
    // The program shows its window itself once the first frame is ready.
    m_window->setCentralWidget(view);
}
