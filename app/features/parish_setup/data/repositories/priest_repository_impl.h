#pragma once

#include "features/parish_setup/domain/repositories/priest_repository.h"

#include <functional>
#include <memory>

class PriestsLocalDataSource;

// Every write is the local row and its outbox row; the synchronisation engine carries them
// to the backend and pulls other computers' priests into the same table.
class PriestRepositoryImpl : public PriestRepository {
public:
    // The engine's run of the priests' table, started at once; a list waits for it at most
    // five seconds (a full run already going, as after a sign-in, may take much longer).
    using PullPriests = std::function<QFuture<void>()>;
    static constexpr int defaultPullTimeoutMs = 5000;

    explicit PriestRepositoryImpl(std::shared_ptr<PriestsLocalDataSource> local, PullPriests pull = {},
                                  int pullTimeoutMs = defaultPullTimeoutMs);

    QFuture<QList<Priest>> listPriests(const QString &parishId) override;
    QFuture<void> addPriest(const Priest &priest) override;
    QFuture<void> updatePriest(const Priest &priest) override;
    QFuture<void> deletePriest(const QString &id) override;

private:
    std::shared_ptr<PriestsLocalDataSource> m_local;
    PullPriests m_pull;
    int m_pullTimeoutMs;
};
