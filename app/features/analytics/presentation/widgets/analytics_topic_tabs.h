#pragma once

#include "base/providers/provider_container.h"
#include "features/analytics/domain/analytics_models.h"
#include "features/analytics/presentation/widgets/analytics_charts.h"

#include <QWidget>

// The five topic views of the statistics screen: chart panels of one part of the figures and
// links to the books they come from. `wide` is the desktop layout (panels side by side, the
// longer subtitles).
namespace analytics_tabs {

struct LinkSpec {
    QString label;
    QString route;
    QString icon;
    QColor color;
};
// A frosted bar with the caption and the link buttons in a row that scrolls sideways.
QWidget *linkBar(ProviderContainer &container, const QString &caption, const QList<LinkSpec> &links);
// Panels side by side in the given shares (wide) or one under the other.
QWidget *panelRow(const QList<QWidget *> &panels, bool wide, const QList<int> &shares = {1, 1});

QList<ChartDataPoint> monthlyPoints(const QList<MonthlyCount> &months);
QList<ChartDataPoint> monthlyPoints(const QList<MonthlyAmount> &months);
// One point per entry; with `shorten`, long labels are cut as under the bars.
QList<ChartDataPoint> mapPoints(const OrderedMap<int> &map, bool shorten = false);

QWidget *sacramentsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide);
QWidget *familiesTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide);
QWidget *intentionsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide);
QWidget *offeringsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide);
QWidget *campaignsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide);

} // namespace analytics_tabs
