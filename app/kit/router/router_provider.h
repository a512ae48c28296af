#pragma once

#include "base/providers/provider_container.h"
#include "kit/router/router.h"

#include <QObject>
#include <QPointer>

class SessionState;

// Tells the router to check its location again whenever the authentication state or one
// of the second-factor flags changes.
class RouterNotifier : public QObject {
    Q_OBJECT
public:
    RouterNotifier(SessionState &session, Router &router, QObject *parent = nullptr);

Q_SIGNALS:
    void refreshRequested();
};

// True when the environment variable SORVIA_EMERGENCY_MODE is "true", "1" or "yes" (any case):
// operator and diagnostic pages then open for every signed-in user.
bool emergencyModeFromEnvironment();
extern const Provider<bool> emergencyModeProvider;

// The program's route table (pages, shell and error page). The program's composition installs
// it; without it the router has no page and shows its error page for every path.
extern const Provider<Router::Config> routeTableProvider;

// The application's router: the route table, the redirect over the session state, the
// snack bar hidden on every pop, the initial location "/splash", at most 5 redirects.
extern const Provider<Router> routerProvider;
