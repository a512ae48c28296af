#pragma once

#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>

#include <memory>

class ParishTableApi;
struct SupabaseError;

// The parish's priests in the backend table "priests". Errors are thrown.
class PriestsRemoteDataSource {
public:
    virtual ~PriestsRemoteDataSource() = default;
    virtual QFuture<QList<Priest>> listPriests(const QString &parishId) = 0;
    virtual QFuture<void> addPriest(const Priest &priest) = 0;
    virtual QFuture<void> updatePriest(const Priest &priest) = 0;
    virtual QFuture<void> deletePriest(const QString &id) = 0;
};

class PriestsRemoteDataSourceImpl : public PriestsRemoteDataSource {
public:
    explicit PriestsRemoteDataSourceImpl(std::shared_ptr<ParishTableApi> api);

    QFuture<QList<Priest>> listPriests(const QString &parishId) override;
    QFuture<void> addPriest(const Priest &priest) override;
    QFuture<void> updatePriest(const Priest &priest) override;
    QFuture<void> deletePriest(const QString &id) override;

    // A backend row as a synced priest; throws std::invalid_argument when a field has the
    // wrong type.
    static Priest priestFromRow(const QJsonObject &row);
    static QJsonObject rowFor(const Priest &priest);
    // A backend that has no "is_main" column (it then takes the flag as "isMain").
    static bool looksLikeMissingIsMainColumn(const SupabaseError &error);

private:
    std::shared_ptr<ParishTableApi> m_api;
};
