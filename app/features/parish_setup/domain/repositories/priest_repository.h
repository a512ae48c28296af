#pragma once

#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QList>

// The parish's priests, kept in the local table that the synchronisation engine carries both
// ways. Local database errors are thrown; backend problems never reach the caller.
class PriestRepository {
public:
    virtual ~PriestRepository() = default;
    // The parish's priests not marked deleted, after the engine's run of the table.
    virtual QFuture<QList<Priest>> listPriests(const QString &parishId) = 0;
    virtual QFuture<void> addPriest(const Priest &priest) = 0;
    virtual QFuture<void> updatePriest(const Priest &priest) = 0;
    virtual QFuture<void> deletePriest(const QString &id) = 0;
};
