/*
 * Supplies a default DashboardHooks, in which each hook starts out empty.
 */
#include "features/dashboard/presentation/providers/dashboard_hooks.h"

const Provider<DashboardHooks> dashboardHooksProvider{
    "dashboardHooksProvider", [](ProviderContainer &) { return std::make_shared<DashboardHooks>(); }};
