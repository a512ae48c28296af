/*
 * Builds the application's router and ties it to the session. The route table supplies the pages,
 * and the router provider takes its own copy and adds a redirect over the session state and the
 * animation switch. Changes of authentication or second factor pass through RouterNotifier to
 * Router::refresh, which has the redirect decide again.
 */
#include "kit/router/router_provider.h"

#include "core/providers/session_state.h"
#include "kit/router/app_paths.h"
#include "kit/router/redirect_logic.h"
#include "kit/ui/not_found_page.h"
#include "kit/ui/snack_bar.h"
#include "base/config/test_mode.h"

RouterNotifier::RouterNotifier(SessionState &session, Router &router, QObject *parent) : QObject(parent)
{
    connect(&session, &SessionState::authChanged, this, &RouterNotifier::refreshRequested);
    connect(&session, &SessionState::twoFactorChanged, this, &RouterNotifier::refreshRequested);
    connect(this, &RouterNotifier::refreshRequested, &router, &Router::refresh);
}

bool emergencyModeFromEnvironment()
{
    // Unset gives an empty string and so false; surrounding blanks and case do not matter, so "
    // Yes " counts as yes.
    const QString value = qEnvironmentVariable("SORVIA_EMERGENCY_MODE").trimmed().toLower();
    return value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("yes");
}

const Provider<bool> emergencyModeProvider{"emergencyModeProvider", [](ProviderContainer &) {
                                               return std::make_shared<bool>(emergencyModeFromEnvironment());
                                           }};

const Provider<Router::Config> routeTableProvider{
    "routeTableProvider", [](ProviderContainer &) {
        auto config = std::make_shared<Router::Config>();
        config->error = [](const QString &error, RouteContext &ctx) -> QWidget * {
            // The button's handler keeps a pointer to the router, so it does not depend on ctx
            // outliving this call.
            Router *router = &ctx.router;
            return new NotFoundPage(error, [router] { router->go(AppPaths::dashboard); });
        };
        return config;
    }};

const Provider<Router> routerProvider{
    "routerProvider", [](ProviderContainer &c) {
        SessionState &session = c.watch(sessionStateProvider);
        // A local copy: the redirect and animation set below do not reach the table that the
        // provider holds.
        Router::Config config = routeTableProvider(c);
        // Read, not watched: the redirect runs again only on navigation or a refresh.
        config.redirect = [&c](const QString &path) {
            // The lambda holds the container by reference, so the container must outlive the
            // router.
            SessionState &s = sessionStateProvider(c);
            RedirectInputs in;
            in.auth = s.auth();
            in.twoFactorEnabled = s.is2FAEnabled();
            in.twoFactorVerifiedInSession = s.is2FAVerifiedInSession();
            in.isSuperadmin = s.isSuperadmin();
            in.emergencyMode = emergencyModeProvider(c);
            return redirectLogic(in, path);
        };
        config.animate = !testModeProvider(c);
        auto router = std::make_shared<Router>(c, std::move(config));
        // The router is the notifier's parent and deletes it, so no one else has to keep it.
        new RouterNotifier(session, *router, router.get());
        SnackBarMessenger *messenger = &c.watch(snackBarMessengerProvider);
        // With the messenger as context object, the connection ends when either side is destroyed.
        QObject::connect(router.get(), &Router::popped, messenger, [messenger] { messenger->hideCurrent(); });
        return router;
    }};
