#pragma once

#include "features/parish_setup/domain/repositories/priest_repository.h"

#include <memory>

class PriestsLocalDataSource;
class PriestsRemoteDataSource;

class PriestRepositoryImpl : public PriestRepository {
public:
    // remoteTimeoutMs 0: 10 s, or 1 s under the test runner.
    PriestRepositoryImpl(std::shared_ptr<PriestsLocalDataSource> local, std::shared_ptr<PriestsRemoteDataSource> remote,
                         int remoteTimeoutMs = 0);

    QFuture<QList<Priest>> listPriests(const QString &parishId) override;
    QFuture<void> addPriest(const Priest &priest) override;
    QFuture<void> updatePriest(const Priest &priest) override;
    QFuture<void> deletePriest(const QString &id) override;

    // The last background follow-up of a write (tests wait for it).
    QFuture<void> lastBackgroundWork() const { return *m_background; }

private:
    std::shared_ptr<PriestsLocalDataSource> m_local;
    std::shared_ptr<PriestsRemoteDataSource> m_remote;
    int m_timeoutMs;
    std::shared_ptr<QFuture<void>> m_background = std::make_shared<QFuture<void>>();
};
