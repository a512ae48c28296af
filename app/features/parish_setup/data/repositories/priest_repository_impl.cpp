#include "features/parish_setup/data/repositories/priest_repository_impl.h"

#include "base/utils/future_coroutine.h"
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"

namespace {

// A written priest is unsynced until the engine has pushed its outbox row.
Priest unsynced(Priest p)
{
    p.isSynced = false;
    return p;
}

// Other computers' priests come in with the engine's run first; offline, or when the run is
// slow, the local rows are all there is.
QFuture<QList<Priest>> list(std::shared_ptr<PriestsLocalDataSource> local, PriestRepositoryImpl::PullPriests pull,
                            int timeoutMs, QString parishId)
{
    if (pull) {
        try {
            co_await withTimeout(pull(), timeoutMs);
        } catch (...) {
        }
    }
    co_return co_await local->listPriests(parishId);
}

} // namespace

PriestRepositoryImpl::PriestRepositoryImpl(std::shared_ptr<PriestsLocalDataSource> local, PullPriests pull,
                                           int pullTimeoutMs)
    : m_local(std::move(local)), m_pull(std::move(pull)), m_pullTimeoutMs(pullTimeoutMs)
{
}

QFuture<QList<Priest>> PriestRepositoryImpl::listPriests(const QString &parishId)
{
    return list(m_local, m_pull, m_pullTimeoutMs, parishId);
}

QFuture<void> PriestRepositoryImpl::addPriest(const Priest &priest) { return m_local->addPriest(unsynced(priest)); }

QFuture<void> PriestRepositoryImpl::updatePriest(const Priest &priest) { return m_local->updatePriest(unsynced(priest)); }

QFuture<void> PriestRepositoryImpl::deletePriest(const QString &id) { return m_local->deletePriest(id); }
