#pragma once

#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QList>

// The parish's priests: written locally first, then sent to the backend in the background.
// Local database errors are thrown; backend problems never reach the caller.
class PriestRepository {
public:
    virtual ~PriestRepository() = default;
    // Pulls the backend's priests of the parish into the local table when it answers, then
    // gives the local ones.
    virtual QFuture<QList<Priest>> listPriests(const QString &parishId) = 0;
    virtual QFuture<void> addPriest(const Priest &priest) = 0;
    virtual QFuture<void> updatePriest(const Priest &priest) = 0;
    virtual QFuture<void> deletePriest(const QString &id) = 0;
};
