#pragma once

#include "core/router/router.h"

// Paths that the shell itself navigates to.
namespace AppPaths {
inline const QString dashboard = QStringLiteral("/");
inline const QString splash = QStringLiteral("/splash");
inline const QString signIn = QStringLiteral("/auth/sign-in");
inline const QString settings = QStringLiteral("/settings");
inline const QString adminCore = QStringLiteral("/admin/core");
} // namespace AppPaths

// The operator console's first tab: the query parameter "tab" as a whole number, else 0.
int superadminInitialTab(const RouteMatch &match);

// The route table in matching order (children before ":id"), the shell around its pages
// and the error page. The redirect is set by the router's provider.
Router::Config appRouterConfig();
