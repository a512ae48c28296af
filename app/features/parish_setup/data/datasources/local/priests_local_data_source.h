#pragma once

#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QList>
#include <QPointer>

#include <functional>

namespace db {
class AppDatabase;
}

// The parish's priests in the local table "priests". Every write queues one outbox row;
// database errors are thrown.
class PriestsLocalDataSource {
public:
    virtual ~PriestsLocalDataSource() = default;
    // The parish's priests not marked deleted, in the database's order.
    virtual QFuture<QList<Priest>> listPriests(const QString &parishId) = 0;
    // Inserts or replaces the row, keeping the priest's own sync flag.
    virtual QFuture<void> addPriest(const Priest &priest) = 0;
    // Names, title, main flag and sync flag, with a new update time.
    virtual QFuture<void> updatePriest(const Priest &priest) = 0;
    // Marks the row deleted; the synchronisation engine removes it after pushing the delete.
    virtual QFuture<void> deletePriest(const QString &id) = 0;
};

class PriestsLocalDataSourceImpl : public PriestsLocalDataSource {
public:
    using UuidGenerator = std::function<QString()>;
    explicit PriestsLocalDataSourceImpl(db::AppDatabase &database, UuidGenerator uuidGenerator = {});

    QFuture<QList<Priest>> listPriests(const QString &parishId) override;
    QFuture<void> addPriest(const Priest &priest) override;
    QFuture<void> updatePriest(const Priest &priest) override;
    QFuture<void> deletePriest(const QString &id) override;

    // The outbox payload of a priest write.
    static db::JsonObject outboxPayload(const Priest &priest, bool isDeleted);

private:
    template <typename F>
    auto submit(F &&work);

    QPointer<db::AppDatabase> m_database;
    UuidGenerator m_uuid;
};
