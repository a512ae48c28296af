/*
 * Hooks two steps into the sign-out reset so the next account does not see the last one's sync
 * figures: one empties the status object in place, the other invalidates the metrics provider.
 */
#include "features/sync/presentation/providers/sync_session_reset.h"

#include "core/providers/background_sync_metrics_provider.h"
#include "core/services/user_session_reset_service.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

void registerSyncSessionReset()
{
    // The status object stays (views are connected to it); its figures start over.
    UserSessionResetService::registerStep(QStringLiteral("syncStatus"), [](ProviderContainer &c) {
        // Asking for existence first keeps the reset from building a notifier just to blank it.
        if (c.exists(syncStatusProvider))
            syncStatusProvider(c).setState(SyncStatus{});
    });
    UserSessionResetService::registerStep(QStringLiteral("backgroundSyncMetricsProvider"),
                                          [](ProviderContainer &c) { c.invalidate(backgroundSyncMetricsProvider); });
}
