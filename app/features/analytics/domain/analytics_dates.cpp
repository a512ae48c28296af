/*
 * Turns a year and a period choice into a local-time range, and maps epoch seconds back to
 * calendar days by binary search over the midnights of such a range.
 */
#include "features/analytics/domain/analytics_dates.h"

#include <algorithm>

AnalyticsDateRange resolveDateRange(int year, AnalyticsPeriodType period)
{
    const int index = int(period);
    QDate first;
    QDate last;
    if (index == 0) {
        first = QDate(year, 1, 1);
        last = QDate(year, 12, 31);
    } else if (index <= 4) {
        // Values 1 to 4 are quarters and later ones months from 5 on: 2 gives 1 April to 30 June,
        // 6 gives February. Stepping back a day from the next period's start handles month lengths
        // and leap years.
        first = QDate(year, (index - 1) * 3 + 1, 1);
        last = first.addMonths(3).addDays(-1);
    } else {
        first = QDate(year, index - 4, 1);
        last = first.addMonths(1).addDays(-1);
    }
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59, 999))};
}

AnalyticsDateRange resolvePreviousDateRange(int year, AnalyticsPeriodType period)
{
    return resolveDateRange(year - 1, period);
}

LocalDayIndex::LocalDayIndex(const AnalyticsDateRange &range) : m_first(range.start.date())
{
    const QDate last = range.end.date();
    m_midnights.reserve(std::size_t(m_first.daysTo(last) + 1));
    // Each midnight is computed separately because days with a clock change do not last 24 hours.
    for (QDate d = m_first; d <= last; d = d.addDays(1))
        m_midnights.push_back(QDateTime(d, QTime(0, 0)).toSecsSinceEpoch());
}

QDate LocalDayIndex::dateOf(qint64 seconds) const
{
    auto it = std::upper_bound(m_midnights.begin(), m_midnights.end(), seconds);
    // Instants before the first midnight fall on the first day, those after the last midnight on
    // the last.
    const qint64 index = it == m_midnights.begin() ? 0 : (it - m_midnights.begin()) - 1;
    return m_first.addDays(index);
}
