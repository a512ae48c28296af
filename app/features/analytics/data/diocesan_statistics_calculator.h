#pragma once

#include "base/providers/provider_container.h"
#include "features/analytics/domain/diocesan_annual_stats.h"

#include <QFuture>
#include <QString>

namespace db {
class AppDatabase;
}

// One parish's yearly figures for the diocesan report, counted from the local registers.
// Reads only; a database error ends the call with that error.
class DiocesanStatisticsCalculator {
public:
    explicit DiocesanStatisticsCalculator(db::AppDatabase &database) : m_database(database) {}
    virtual ~DiocesanStatisticsCalculator() = default;

    virtual QFuture<DiocesanAnnualStats> calculateStatsForYear(const QString &parishId, int year);

    // The first-name rule of the report: names ending in "a" are girls', but for a few.
    static bool isGirlsName(const QString &firstName);

private:
    db::AppDatabase &m_database;
};

extern const Provider<std::shared_ptr<DiocesanStatisticsCalculator>> diocesanStatisticsCalculatorProvider;
