#include "features/parish_setup/data/repositories/priest_repository_impl.h"

#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"

namespace {

// A written priest is unsynced until the engine has pushed its outbox row.
Priest unsynced(Priest p)
{
    p.isSynced = false;
    return p;
}

} // namespace

PriestRepositoryImpl::PriestRepositoryImpl(std::shared_ptr<PriestsLocalDataSource> local) : m_local(std::move(local)) {}

QFuture<QList<Priest>> PriestRepositoryImpl::listPriests(const QString &parishId) { return m_local->listPriests(parishId); }

QFuture<void> PriestRepositoryImpl::addPriest(const Priest &priest) { return m_local->addPriest(unsynced(priest)); }

QFuture<void> PriestRepositoryImpl::updatePriest(const Priest &priest) { return m_local->updatePriest(unsynced(priest)); }

QFuture<void> PriestRepositoryImpl::deletePriest(const QString &id) { return m_local->deletePriest(id); }
