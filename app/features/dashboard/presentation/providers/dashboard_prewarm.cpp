#include "features/dashboard/presentation/providers/dashboard_prewarm.h"

// The dashboard's own providers take this over when the dashboard arrives.
const Provider<DashboardPrewarm> dashboardPrewarmProvider{
    "dashboardPrewarmProvider", [](ProviderContainer &) { return std::make_shared<DashboardPrewarm>(); }};
