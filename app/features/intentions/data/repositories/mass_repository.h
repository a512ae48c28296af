#pragma once

#include "core/error/failures.h"
#include "features/intentions/domain/entities/mass.h"

#include <QFuture>
#include <QPointer>

#include <memory>

namespace db {
class AppDatabase;
}

namespace intentions {

class MassRepository {
public:
    virtual ~MassRepository() = default;
    // Every stored Mass not marked deleted, of all parishes, in no order.
    virtual QFuture<QList<Mass>> getAllMasses() = 0;
};

class MassRepositoryImpl : public MassRepository {
public:
    explicit MassRepositoryImpl(db::AppDatabase &database);
    QFuture<QList<Mass>> getAllMasses() override;

private:
    QPointer<db::AppDatabase> m_database;
};

struct GetMasses {
    std::shared_ptr<MassRepository> repository;
    // Any error becomes ServerFailure "Server Failure".
    QFuture<Result<QList<Mass>>> operator()() const;
    // The Masses the weekly schedule gives from `start` to `end` (all parishes).
    static QFuture<QList<Mass>> generateMassesFromSchedules(db::AppDatabase &database, const QDateTime &start,
                                                            const QDateTime &end);
};

} // namespace intentions
