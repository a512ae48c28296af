/*
 * Tells when the first synchronisation no longer has to be waited for. compute looks up the parish
 * id within a time limit, finishes at once when there is none, and otherwise polls the sync status
 * until it is idle or the polls run out. Each path ends in true, so the moment of completion
 * carries the news, not the value.
 */
#include "features/sync/presentation/providers/initial_sync_complete_provider.h"

#include "base/async/future_utils.h"
#include "data/local/app_database.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <QTimer>

using async::Async;

namespace {

// The first of the work and a timer: nothing when the time ran out first.
QFuture<std::optional<QString>> withTimeout(QFuture<std::optional<QString>> work, int ms, QObject *context)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto settle = [promise](std::optional<QString> value) {
        // The timer and the work both end up here; the first one settles the promise and the later
        // one is ignored.
        if (promise->future().isFinished())
            return;
        promise->addResult(value);
        promise->finish();
    };
    QTimer::singleShot(ms, context, [settle] { settle(std::nullopt); });
    whenFinished(work, context, [settle](QFuture<std::optional<QString>> done) {
        try {
            settle(done.result());
        } catch (...) {
            settle(std::nullopt);
        }
    });
    return promise->future();
}

} // namespace

InitialSyncComplete::InitialSyncComplete(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container), m_sleeper(async::realSleeper())
{
    if (auto *changes = container.watch(appDatabaseProvider).changes(u"parish_configurations"))
        connect(changes, &db::TableChanges::changed, this, &InitialSyncComplete::recompute);
    recompute();
}

void InitialSyncComplete::recompute()
{
    // A change of the parish configurations replaces the future; the earlier computation is not
    // cancelled here.
    m_future = compute();
    whenFinished(m_future, this, [this](const QFuture<bool> &) { Q_EMIT completed(); });
}

Async<bool> InitialSyncComplete::compute()
{
    // The coroutine can resume after either object is destroyed, so both are watched through
    // guarded pointers.
    QPointer<InitialSyncComplete> self(this);
    QPointer<ProviderContainer> container = m_container;
    if (!container)
        co_return true;
    auto &collaborators = syncCollaboratorsProvider(*container);
    std::optional<QString> parishId;
    if (collaborators.loadedSetupParishId) {
        QFuture<std::optional<QString>> loaded =
            withTimeout(collaborators.loadedSetupParishId(), setupWaitMs, this);
        parishId = co_await loaded;
    }
    // A timeout, a failed load and a setup without an id all arrive here as no id.
    if (!parishId || parishId->isEmpty())
        co_return true;
    for (int i = 0; i < polls; ++i) {
        if (!self || !container)
            co_return true;
        // Read afresh in each round, since the status can change during the wait.
        const SyncStatus &status = syncStatusProvider(*container).state();
        if (!status.isPushing && !status.isPulling)
            break;
        QFuture<void> wait = m_sleeper(std::chrono::milliseconds(pollMs));
        co_await wait;
    }
    co_return true;
}

const Provider<InitialSyncComplete> initialSyncCompleteProvider{
    "initialSyncCompleteProvider", [](ProviderContainer &c) { return std::make_shared<InitialSyncComplete>(c); }};
