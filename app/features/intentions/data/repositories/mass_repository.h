#pragma once

#include "base/error/failures.h"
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
    // The stored Masses not marked deleted whose local date lies from `first` to `last`, of all
    // parishes, in no order.
    virtual QFuture<QList<Mass>> getMassesBetween(const QDate &first, const QDate &last) = 0;
};

class MassRepositoryImpl : public MassRepository {
public:
    explicit MassRepositoryImpl(db::AppDatabase &database);
    QFuture<QList<Mass>> getMassesBetween(const QDate &first, const QDate &last) override;

private:
    QPointer<db::AppDatabase> m_database;
};

struct GetMasses {
    std::shared_ptr<MassRepository> repository;
    // Any error becomes ServerFailure "Server Failure".
    QFuture<Result<QList<Mass>>> operator()(const QDate &first, const QDate &last) const;
    // The Masses the weekly schedule gives from `start` to `end` (all parishes).
    static QFuture<QList<Mass>> generateMassesFromSchedules(db::AppDatabase &database, const QDateTime &start,
                                                            const QDateTime &end);
};

} // namespace intentions
