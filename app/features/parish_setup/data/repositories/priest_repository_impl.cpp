#include "features/parish_setup/data/repositories/priest_repository_impl.h"

#include "core/utils/future_coroutine.h"
#include "core/utils/test_env.h"
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"
#include "features/parish_setup/data/datasources/remote/priests_remote_data_source.h"

namespace {

using Local = std::shared_ptr<PriestsLocalDataSource>;
using Remote = std::shared_ptr<PriestsRemoteDataSource>;

Priest withSync(Priest p, bool synced)
{
    p.isSynced = synced;
    return p;
}

QFuture<QList<Priest>> list(Local local, Remote remote, QString parishId)
{
    try {
        // The backend wins over unsynced local changes of the same priests.
        const QList<Priest> fromBackend = co_await remote->listPriests(parishId);
        for (const Priest &priest : fromBackend)
            co_await local->addPriest(priest);
    } catch (...) {
        // Offline: the local rows are all there is.
    }
    co_return co_await local->listPriests(parishId);
}

QFuture<void> afterAdd(Local local, Remote remote, Priest priest, int timeoutMs)
{
    try {
        co_await withTimeout(remote->addPriest(priest), timeoutMs);
        co_await local->addPriest(withSync(priest, true));
    } catch (...) {
        // The outbox row sends it later.
    }
}

QFuture<void> afterUpdate(Local local, Remote remote, Priest priest, int timeoutMs)
{
    try {
        co_await withTimeout(remote->updatePriest(priest), timeoutMs);
        co_await local->updatePriest(withSync(priest, true));
    } catch (...) {
    }
}

QFuture<void> afterDelete(Remote remote, QString id, int timeoutMs)
{
    try {
        co_await withTimeout(remote->deletePriest(id), timeoutMs);
    } catch (...) {
    }
}

// Starts the follow-up after the current work; the caller does not wait for it.
template <typename Start>
QFuture<void> inBackground(Start start)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    backgroundRun([start = std::move(start), promise]() mutable {
        start().then([promise] { promise->finish(); });
    });
    return done;
}

// The local write; once it succeeded, the backend follow-up in the background. Only copies
// reach the coroutine: the repository may be replaced meanwhile.
template <typename Start>
QFuture<void> writeThenFollow(QFuture<void> localWrite, Start start, std::shared_ptr<QFuture<void>> slot)
{
    co_await localWrite;
    *slot = inBackground(std::move(start));
}

} // namespace

PriestRepositoryImpl::PriestRepositoryImpl(Local local, Remote remote, int remoteTimeoutMs)
    : m_local(std::move(local)), m_remote(std::move(remote)),
      m_timeoutMs(remoteTimeoutMs > 0 ? remoteTimeoutMs : (isTestEnvImpl() ? 1000 : 10000))
{
}

QFuture<QList<Priest>> PriestRepositoryImpl::listPriests(const QString &parishId)
{
    return list(m_local, m_remote, parishId);
}

QFuture<void> PriestRepositoryImpl::addPriest(const Priest &priest)
{
    return writeThenFollow(m_local->addPriest(withSync(priest, false)),
                           [local = m_local, remote = m_remote, priest, timeout = m_timeoutMs] {
                               return afterAdd(local, remote, priest, timeout);
                           },
                           m_background);
}

QFuture<void> PriestRepositoryImpl::updatePriest(const Priest &priest)
{
    return writeThenFollow(m_local->updatePriest(withSync(priest, false)),
                           [local = m_local, remote = m_remote, priest, timeout = m_timeoutMs] {
                               return afterUpdate(local, remote, priest, timeout);
                           },
                           m_background);
}

QFuture<void> PriestRepositoryImpl::deletePriest(const QString &id)
{
    return writeThenFollow(m_local->deletePriest(id),
                           [remote = m_remote, id, timeout = m_timeoutMs] { return afterDelete(remote, id, timeout); },
                           m_background);
}
