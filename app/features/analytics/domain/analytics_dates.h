#pragma once

#include "features/analytics/domain/analytics_models.h"

#include <QDate>
#include <QDateTime>

#include <vector>

// Whole days between two stored instants (whole seconds): the difference cut toward zero.
constexpr qint64 wholeDaysBetween(qint64 fromSeconds, qint64 toSeconds) { return (toSeconds - fromSeconds) / 86400; }

struct AnalyticsDateRange {
    QDateTime start; // 00:00:00.000 local of the first day
    QDateTime end;   // 23:59:59.999 local of the last day
};

// The local date-times a period of `year` spans, both ends included.
AnalyticsDateRange resolveDateRange(int year, AnalyticsPeriodType period);
// The same period one year earlier.
AnalyticsDateRange resolvePreviousDateRange(int year, AnalyticsPeriodType period);

// The local date of stored instants inside one range, found among the range's midnights
// rather than by a time-zone conversion per row.
class LocalDayIndex {
public:
    explicit LocalDayIndex(const AnalyticsDateRange &range);
    // An instant before the range gives its first day, after it its last.
    QDate dateOf(qint64 seconds) const;

private:
    QDate m_first;
    std::vector<qint64> m_midnights;
};
