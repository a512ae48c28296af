/*
 * Ties realtime to the signed-in session: a synchronisation run follows each sign-in, and a timer
 * revives the channels when they go quiet. Reading realtimeSyncInitializerProvider builds the
 * manager, then the global channel, the parish configuration channel and the watchdog. The
 * watchdog compares the shared realtimeActive flag with the session and rebuilds the global
 * service through its provider. Destroying the manager takes all of these down again in a later
 * step.
 */
#include "features/sync/data/realtime/realtime_sync_manager.h"

#include "base/logging/secure_logger.h"
#include "data/remote/supabase_client.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

using async::Async;

RealtimeSyncManager::RealtimeSyncManager(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container)
{
}

RealtimeSyncManager::~RealtimeSyncManager()
{
    dispose();
    // The channels and the watchdog end with the shell that started them (after this step:
    // the container may be disposing providers right now).
    QPointer<ProviderContainer> container = m_container;
    // Posted without a context object, since this manager no longer exists when the step runs; the
    // lambda therefore holds its own guarded container pointer.
    async::post(nullptr, [container] {
        if (!container)
            return;
        container->invalidate(globalRealtimeInitializerProvider);
        container->invalidate(realtimeWatchdogProvider);
        if (auto &collaborators = syncCollaboratorsProvider(*container); collaborators.stopParishConfigRealtime)
            collaborators.stopParishConfigRealtime();
    });
}

// Covers both ways of being signed in: a session that already exists gets its refresh at once, and
// later sign-ins are caught by the signal. Other auth events start nothing.
void RealtimeSyncManager::initialize()
{
    if (!m_container)
        return;
    SupabaseClient &client = supabaseProvider(*m_container);
    if (client.auth().currentSession()) {
        // Not inside the provider's construction: after the current step.
        QPointer<RealtimeSyncManager> self(this);
        async::post(this, [self] {
            if (self)
                (void)self->refreshAfterSignIn();
        });
    }
    m_authConnection = connect(&client.auth(), &SupabaseAuth::onAuthStateChange, this,
                               [this](AuthChangeEvent event, const AuthSession &) {
                                   if (event == AuthChangeEvent::SignedIn)
                                       (void)refreshAfterSignIn();
                               });
}

void RealtimeSyncManager::dispose() { disconnect(m_authConnection); }

// Reloads the parish setup first, so that the run after it works with the reloaded setup; a failed
// reload does not hold the run back. The manager may be destroyed during either wait, so after the
// first one only the local container pointer is used, never a member.
Async<void> RealtimeSyncManager::refreshAfterSignIn()
{
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return;
    try {
        auto &collaborators = syncCollaboratorsProvider(*container);
        if (collaborators.reloadParishSetup) {
            QFuture<void> reload = collaborators.reloadParishSetup();
            co_await reload;
        }
    } catch (...) {
        // The run below still follows.
    }
    // The container may have gone while the reload was awaited.
    if (!container)
        co_return;
    try {
        QFuture<SyncResult> run = improvedSyncServiceProvider(*container).synchronizeAll();
        co_await run;
    } catch (...) {
    }
}

RealtimeWatchdog::RealtimeWatchdog(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container)
{
    connect(&m_timer, &QTimer::timeout, this, &RealtimeWatchdog::check);
}

RealtimeWatchdog::~RealtimeWatchdog() { stop(); }

// Starting again begins a full interval anew; the first check comes only after it has passed.
void RealtimeWatchdog::start()
{
    m_timer.stop();
    m_timer.start(intervalMs);
}

void RealtimeWatchdog::stop() { m_timer.stop(); }

// Acts only when the flag is down while a session exists: signed out, an inactive channel is the
// expected state.
void RealtimeWatchdog::check()
{
    if (!m_container)
        return;
    const bool active = syncStatusProvider(*m_container).state().realtimeActive;
    const bool session = supabaseProvider(*m_container).auth().currentSession().has_value();
    if (active || !session)
        return;
    SecureLoggerImpl::write(
        QStringLiteral("[RealtimeWatchdog] ⚠️ Realtime inactive but session exists — restarting channels"));
    try {
        // Invalidating only drops the old service; the read on the next line is what builds and
        // starts its successor.
        m_container->invalidate(globalRealtimeInitializerProvider);
        globalRealtimeInitializerProvider(*m_container);
        auto &collaborators = syncCollaboratorsProvider(*m_container);
        if (collaborators.restartParishConfigRealtime)
            collaborators.restartParishConfigRealtime();
    } catch (const std::exception &e) {
        SecureLoggerImpl::write(QStringLiteral("[RealtimeWatchdog] Restart failed: ") + QString::fromUtf8(e.what()));
    }
}

const Provider<RealtimeWatchdog> realtimeWatchdogProvider{"realtimeWatchdogProvider", [](ProviderContainer &c) {
                                                              auto watchdog = std::make_shared<RealtimeWatchdog>(c);
                                                              watchdog->start();
                                                              return watchdog;
                                                          }};

// The manager is set up first so that its sign-in listener is in place before the channels open.
// The watchdog comes last, once there is something for it to watch.
const Provider<RealtimeSyncManager> realtimeSyncInitializerProvider{
    "realtimeSyncInitializerProvider", [](ProviderContainer &c) {
        auto manager = std::make_shared<RealtimeSyncManager>(c);
        manager->initialize();
        // Read, not watched: the watchdog's restart of the global channel must not end this.
        globalRealtimeInitializerProvider(c);
        auto &collaborators = syncCollaboratorsProvider(c);
        if (collaborators.startParishConfigRealtime)
            collaborators.startParishConfigRealtime();
        realtimeWatchdogProvider(c);
        return manager;
    }};
