/*
 * Supplies the default steps around a change of user. Reset, full synchronisation and dashboard
 * prewarming go to services that work on the container, while the other steps do nothing. Each
 * step that returns a future gives back a finished one, so continuations chained on it need not
 * wait.
 */
#include "features/auth/presentation/notifiers/session_reactions.h"

#include "core/providers/sync_sources.h"
#include "core/services/user_session_reset_service.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"

void SessionReactions::resetUserSession()
{
    // Nothing thrown gets out, so callers can go on with what follows the reset, such as setting
    // the new user's scope.
    try {
        UserSessionResetService::resetWithRef(m_container);
    } catch (...) {
        // Each step guards itself; the scope is back to the guest's in any case.
    }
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
