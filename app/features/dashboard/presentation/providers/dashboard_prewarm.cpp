/*
 * Requests the dashboard's first values by reading their providers and discarding the results, so
 * the loads run while the caller goes on.
 */
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"

#include "features/dashboard/presentation/providers/dashboard_providers.h"

void DashboardProvidersPrewarm::prewarm()
{
    DashboardPrewarm::prewarm();
    ProviderContainer &c = m_container;
    upcomingIntentionsUiProvider(c);
    for (SacramentType t : {SacramentType::baptism, SacramentType::confirmation, SacramentType::marriage, SacramentType::funeral})
        yearCountOf(c, t);
    c.read(recentSacramentsProvider, SacramentType::baptism);
    // Its warm-up waits in turn on two of the values requested above.
    dashboardInitProvider(c);
}

// The program installs DashboardProvidersPrewarm; tests keep this counting one.
const Provider<DashboardPrewarm> dashboardPrewarmProvider{
    "dashboardPrewarmProvider", [](ProviderContainer &) { return std::make_shared<DashboardPrewarm>(); }};
