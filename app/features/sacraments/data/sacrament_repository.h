#pragma once

#include "core/domain/sacrament_counts.h"
#include "base/error/failures.h"
#include "base/providers/provider_container.h"
#include "data/local/date_time.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <optional>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

// One recent act for the dashboard.
struct SacramentInfo {
    QString id;
    SacramentType type = SacramentType::baptism;
    db::DateTime date;
    QString title;
    bool operator==(const SacramentInfo &) const = default;
};

// The dashboard's figures about the five registers, counted in the local database for the
// current parish (rows without a parish count with it).
class SacramentRepository {
public:
    virtual ~SacramentRepository() = default;
    virtual QFuture<Result<SacramentCounts>> getYearlySacramentCounts(int year) = 0;
    virtual QFuture<Result<int>> getMonthlySacramentCount(SacramentType type, int year, int month) = 0;
    // Newest first.
    virtual QFuture<Result<QList<SacramentInfo>>> getRecentSacraments(SacramentType type, int count) = 0;
    virtual void clearCachedParishId() = 0;
};

class SacramentRepositoryImpl : public SacramentRepository {
public:
    explicit SacramentRepositoryImpl(db::AppDatabase &database);

    QFuture<Result<SacramentCounts>> getYearlySacramentCounts(int year) override;
    QFuture<Result<int>> getMonthlySacramentCount(SacramentType type, int year, int month) override;
    QFuture<Result<QList<SacramentInfo>>> getRecentSacraments(SacramentType type, int count) override;
    void clearCachedParishId() override;

    // The current parish's id (configuration, else the first parishes row); none without one.
    // Runs on the database worker; mirrors the configuration into parishes.
    static std::optional<QString> lookUpParishId(db::Connection &c);
    static int countIn(db::Connection &c, SacramentType type, const db::DateTime &from, const db::DateTime &to,
                       const std::optional<QString> &parishId);

private:
    QFuture<std::optional<QString>> parishId();

    QPointer<db::AppDatabase> m_database;
    std::optional<QString> m_cachedParishId;
    std::optional<QFuture<std::optional<QString>>> m_lookup;
    quint64 m_generation = 0;
};

// Over the current database; a change of the parish setup's parish clears the cached id.
extern const Provider<std::shared_ptr<SacramentRepository>> sacramentRepositoryProvider;
