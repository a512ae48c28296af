#pragma once

#include "kit/router/app_paths.h"
#include "kit/router/router.h"

class ProviderContainer;
class QUrlQuery;

// The operator console's first tab: the query parameter "tab" as a whole number, else 0.
int superadminInitialTab(const RouteMatch &match);
// The same for a query of its own (a later location of the console's path).
int superadminTabOf(const QUrlQuery &query);

// The route table in matching order (children before ":id"), the shell around its pages
// and the error page. The redirect is set by the router's provider.
Router::Config appRouterConfig();

// Makes the container's router use the route table above (before its first read).
void installAppRoutes(ProviderContainer &container);
