/*
 * Chains one immediate synchronisation, a bounded wait for the engine to fall idle, and up to
 * three local reloads, in that order. The container is checked again after the synchronisation and
 * after each polling wait, since this object lives no longer than it does.
 */
#include "features/sync/data/services/full_sync_service.h"

#include "features/sync/data/services/background_sync_controller.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <stdexcept>

using async::Async;

FullSyncService::FullSyncService(ProviderContainer &container)
    : m_container(&container), m_sleeper(async::realSleeper())
{
}

QFuture<void> FullSyncService::runBlocking() { return run(); }

Async<void> FullSyncService::run()
{
    if (!m_container)
        throw std::runtime_error("the full synchronisation outlived its container");
    QPointer<ProviderContainer> container = m_container;
    // May return without running anything, when another immediate run is under way or the
    // connection does not allow one; the loop below then waits for work already in progress.
    QFuture<void> immediate = backgroundSyncControllerProvider(*container).triggerImmediateSync();
    co_await immediate;
    // The service belongs to the container: once that is gone, so is this object.
    if (!container)
        co_return;

    const QDateTime deadline = now().addMSecs(longestWaitMs);
    for (;;) {
        if (!container)
            co_return;
        const SyncStatus &status = syncStatusProvider(*container).state();
        // Passing the deadline is no error: the reloads still run. The status is read at least
        // once, so an idle engine costs no wait.
        if ((!status.isPushing && !status.isPulling) || now() >= deadline)
            break;
        QFuture<void> wait = m_sleeper(std::chrono::milliseconds(pollIntervalMs));
        co_await wait;
    }

    // The results are for the screens that follow; here only the local copies matter.
    auto &collaborators = syncCollaboratorsProvider(*container);
    // Each hook may be unset and is then skipped; one that throws ends the run, and the caller's
    // future carries the error.
    if (collaborators.reloadParishConfiguration) {
        QFuture<void> step = collaborators.reloadParishConfiguration();
        co_await step;
    }
    if (collaborators.reloadLogoPath) {
        QFuture<void> step = collaborators.reloadLogoPath();
        co_await step;
    }
    if (collaborators.reloadSignaturePath) {
        QFuture<void> step = collaborators.reloadSignaturePath();
        co_await step;
    }
}

const Provider<FullSyncService> fullSyncServiceProvider{
    "fullSyncServiceProvider", [](ProviderContainer &c) { return std::make_shared<FullSyncService>(c); }};
