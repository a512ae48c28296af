#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "features/analytics/data/analytics_calculator_service.h"
#include "features/analytics/domain/analytics_models.h"

#include <QObject>

// The statistics screen's choices. Every setter replaces the whole filter.
class AnalyticsFilterNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const AnalyticsFilter &state() const { return m_state; }

    void setYear(int year);
    void setPeriod(AnalyticsPeriodType period);
    void setTab(AnalyticsTab tab);
    void setShowAiInsights(bool show);
    // Taken as given: no sorting, no removal of repeats.
    void setComparisonYears(const QList<int> &years);
    // A new year joins and the list is kept ascending; the last remaining year stays.
    void toggleComparisonYear(int year);

Q_SIGNALS:
    void stateChanged();

private:
    void replace(const AnalyticsFilter &next);
    AnalyticsFilter m_state;
};

extern const Provider<AnalyticsFilterNotifier> analyticsFilterNotifierProvider;
extern const Provider<AnalyticsCalculatorService> analyticsCalculatorServiceProvider;

// The current parish's id for the statistics; "default_parish" without one (no parish filter).
QString analyticsParishId(ProviderContainer &c);

// Tables whose writes recompute the bundle and the year list.
QStringList comprehensiveAnalyticsTables();
QStringList availableAnalyticsYearsTables();

class ComprehensiveAnalyticsValue : public AsyncValue<ComprehensiveAnalyticsData> {
public:
    using AsyncValue::AsyncValue;
};
class AvailableAnalyticsYearsValue : public AsyncValue<QList<int>> {
public:
    using AsyncValue::AsyncValue;
};

// Computed again on a change of the filter, the parish, the mailings, the tables above and the
// end of a pull or a realtime change; a computation overtaken by a newer one is dropped.
extern const Provider<ComprehensiveAnalyticsValue> comprehensiveAnalyticsProvider;
extern const Provider<AvailableAnalyticsYearsValue> availableAnalyticsYearsProvider;
