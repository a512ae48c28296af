#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>

// What a change of the signed-in user sets going in the rest of the program. The features
// that own these steps (synchronisation, parish setup, settings, dashboard) put their own
// object here; the defaults do what the shell offers today.
class SessionReactions {
public:
    explicit SessionReactions(ProviderContainer &container) : m_container(container) {}
    virtual ~SessionReactions() = default;

    // Local session state back to nobody: scope "guest", selected and current parish
    // cleared, the open database closed (its data stay on disk).
    virtual void resetUserSession();
    // One full synchronisation, push then pull.
    virtual QFuture<void> synchronizeAll();
    // The parish setup reads the signed-in user's configuration again.
    virtual QFuture<void> reloadParishSetup();
    // The background controller's run right now.
    virtual QFuture<void> triggerImmediateSync();
    // The parish logo and signature to the backend.
    virtual QFuture<void> syncParishFiles();
    // The sync overlay waits again for the new user's first synchronisation.
    virtual void restartInitialSyncWait();
    // Starts loading the dashboard's first data; completes when it is there.
    virtual QFuture<void> prewarmDashboard();

protected:
    ProviderContainer &m_container;
};

extern const Provider<SessionReactions> sessionReactionsProvider;
