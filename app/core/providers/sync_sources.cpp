#include "core/providers/sync_sources.h"

#include "base/async/async_task.h"
#include "base/utils/future_coroutine.h"

#include <QFutureWatcher>

void SyncStatusSource::setPulling(bool pulling)
{
    if (pulling == m_pulling)
        return;
    m_pulling = pulling;
    Q_EMIT stateChanged();
}

// Stand-ins until the program's wiring hands in the engine's.
const Provider<SyncStatusSource> shellSyncStatusProvider{
    "shellSyncStatusProvider", [](ProviderContainer &) { return std::make_shared<SyncStatusSource>(); }};

const Provider<FullSynchronizer> fullSynchronizerProvider{
    "fullSynchronizerProvider",
    [](ProviderContainer &) -> std::shared_ptr<FullSynchronizer> { return std::make_shared<CountingSynchronizer>(); }};

QFuture<void> CountingOutboxPusher::pushNow()
{
    ++m_pushes;
    return async::ready();
}

const Provider<std::shared_ptr<OutboxPusher>> outboxPusherProvider{
    "outboxPusherProvider", [](ProviderContainer &) {
        return std::make_shared<std::shared_ptr<OutboxPusher>>(std::make_shared<CountingOutboxPusher>());
    }};

QFuture<void> CountingTablePuller::pullNow(const QStringList &)
{
    ++m_pulls;
    return async::ready();
}

const Provider<std::shared_ptr<TablePuller>> tablePullerProvider{
    "tablePullerProvider", [](ProviderContainer &) {
        return std::make_shared<std::shared_ptr<TablePuller>>(std::make_shared<CountingTablePuller>());
    }};

void pushOutboxInBackground(const std::function<QFuture<void>()> &push, int timeoutMs)
{
    if (!push)
        return;
    QFuture<void> pushing;
    try {
        pushing = withTimeout(push(), timeoutMs);
    } catch (...) {
        return;
    }
    auto *watcher = new QFutureWatcher<void>();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher] { watcher->deleteLater(); });
    watcher->setFuture(pushing);
}

std::function<QFuture<void>()> outboxPushStep(ProviderContainer &c)
{
    std::weak_ptr<OutboxPusher> pusher = outboxPusherProvider(c);
    return [pusher]() -> QFuture<void> {
        if (const auto p = pusher.lock())
            return p->pushNow();
        return QtFuture::makeReadyFuture();
    };
}

std::function<QFuture<void>()> tablePullStep(ProviderContainer &c, QStringList tables)
{
    std::weak_ptr<TablePuller> puller = tablePullerProvider(c);
    return [puller, tables = std::move(tables)]() -> QFuture<void> {
        if (const auto p = puller.lock())
            return p->pullNow(tables);
        return QtFuture::makeReadyFuture();
    };
}
