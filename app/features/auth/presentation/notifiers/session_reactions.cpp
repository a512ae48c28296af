#include "features/auth/presentation/notifiers/session_reactions.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/providers/sync_sources.h"
#include "core/services/user_session_reset_service.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"

void SessionReactions::resetUserSession()
{
    // Each step on its own: one failing leaves the others.
    auto guarded = [](auto step) {
        try {
            step();
        } catch (...) {
        }
    };
    ProviderContainer &c = m_container;
    guarded([&c] { UserSessionResetService::resetWithRef(c); });
    // The shell's parish selection, for as long as it registers no steps of its own.
    guarded([&c] { selectedParishIdProvider(c).set(std::nullopt); });
    guarded([&c] { currentParishProvider(c).update(); });
    guarded([&c] { parishHydrationProvider(c).reset(); });
}

QFuture<void> SessionReactions::synchronizeAll()
{
    fullSynchronizerProvider(m_container).synchronizeAll();
    return QtFuture::makeReadyFuture();
}

QFuture<void> SessionReactions::reloadParishSetup() { return QtFuture::makeReadyFuture(); }

QFuture<void> SessionReactions::triggerImmediateSync() { return QtFuture::makeReadyFuture(); }

QFuture<void> SessionReactions::syncParishFiles() { return QtFuture::makeReadyFuture(); }

void SessionReactions::restartInitialSyncWait() {}

QFuture<void> SessionReactions::prewarmDashboard()
{
    dashboardPrewarmProvider(m_container).prewarm();
    return QtFuture::makeReadyFuture();
}

const Provider<SessionReactions> sessionReactionsProvider{
    "sessionReactionsProvider", [](ProviderContainer &c) { return std::make_shared<SessionReactions>(c); }};
