#pragma once

#include "core/providers/marketing_hub.h"
#include "features/analytics/domain/analytics_dates.h"
#include "features/analytics/domain/analytics_models.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

// The statistics screen's figures, read from the local database. Every call reads afresh and
// fails with the database's error; only the year list swallows errors.
class AnalyticsCalculatorService {
public:
    using Clock = std::function<QDateTime()>;
    explicit AnalyticsCalculatorService(db::AppDatabase &database, Clock now = {});

    QFuture<SacramentAnalyticsData> calculateSacramentStats(const QString &parishId, int year,
                                                            AnalyticsPeriodType period = AnalyticsPeriodType::fullYear) const;
    QFuture<IntentionAnalyticsData> calculateIntentionStats(const QString &parishId, int year,
                                                            AnalyticsPeriodType period = AnalyticsPeriodType::fullYear) const;
    QFuture<OfferingAnalyticsData> calculateOfferingStats(const QString &parishId, int year,
                                                          AnalyticsPeriodType period = AnalyticsPeriodType::fullYear) const;
    QFuture<FamilyDemographicAnalyticsData> calculateDemographicStats(const QString &parishId) const;
    static CampaignAnalyticsData calculateCampaignStats(const QList<MarketingCampaign> &campaigns);
    QFuture<ComparativeAnalyticsData> calculateMultiYearComparison(const QString &parishId, const QList<int> &years) const;
    QFuture<QList<int>> getAvailableYears(const QString &parishId) const;

    // The whole bundle for one filter in one read of the database (the provider's path).
    QFuture<ComprehensiveAnalyticsData> calculateAll(const QString &parishId, const AnalyticsFilter &filter,
                                                     const QList<MarketingCampaign> &campaigns) const;

    db::AppDatabase &database() const { return m_database; }

    // The same figures on an open connection (the database's worker).
    static SacramentAnalyticsData sacramentStats(db::Connection &c, const QString &parishId, int year, AnalyticsPeriodType period);
    static IntentionAnalyticsData intentionStats(db::Connection &c, const QString &parishId, int year, AnalyticsPeriodType period,
                                                 const QDateTime &now);
    static OfferingAnalyticsData offeringStats(db::Connection &c, const QString &parishId, int year, AnalyticsPeriodType period);
    static FamilyDemographicAnalyticsData demographicStats(db::Connection &c, const QString &parishId, const QDate &today);
    static ComparativeAnalyticsData multiYearComparison(db::Connection &c, const QString &parishId, QList<int> years,
                                                        const QDateTime &now);
    static QList<int> availableYears(db::Connection &c, const QString &parishId, int currentYear);

    static MetricComparisonRow createComparisonRow(const std::function<double(const YearMetricSnapshot &)> &value,
                                                   const QString &metricName, const QList<YearMetricSnapshot> &snapshots,
                                                   const QString &unit, double baseValue);

    // The first-name rule of the statistics: names ending in "a" are girls', but for a few.
    static bool isGirlsName(const QString &firstName);

private:
    QDateTime now() const;

    db::AppDatabase &m_database;
    Clock m_now;
};
