#pragma once

#include "features/analytics/domain/analytics_models.h"

#include <QColor>
#include <QStringList>

// What the statistics screen writes and draws, without widgets.
namespace analytics_ui {

// Palette.
QColor navy();
QColor gold();
QColor darkBlue();
QColor slate();
QColor green();
QColor red();

// "+20% r/r", "-20% r/r"; a negative change keeps its sign when it rounds to 0 ("-0% r/r").
QString percentChangeText(double current, double previous);

struct QuickStatTile {
    QString label;
    QString value;
    QString subtitle;
    bool isPositive = true;
    QColor color;
};
// The two strips of headline figures.
QList<QuickStatTile> sacramentTiles(const ComprehensiveAnalyticsData &data);
QList<QuickStatTile> communityTiles(const ComprehensiveAnalyticsData &data);

// The value axis of the bar and line charts: top, step and the labels at every step.
struct ChartAxis {
    double top = 10;
    double step = 2;
    QStringList labels;
};
ChartAxis chartAxis(double largestValue);

// All insights as one text for the clipboard.
QString insightsCopyText(const QList<AiInsightItem> &insights);
QString insightTypeLabel(AiInsightType type);
QColor insightTypeColor(AiInsightType type);

// The multi-year table's rows after the search and the sort ("default", "name_asc", "growth_desc").
QList<MetricComparisonRow> multiYearRows(const ComparativeAnalyticsData &data, const QString &sortKey, const QString &search);
// A value cell: "-" without a value, "1235 zł" for PLN, else the whole part.
QString multiYearValueText(const MetricComparisonRow &row, int year);

QColor categoryColor(const QString &bucket);
QColor sacramentColor(const QString &name);

} // namespace analytics_ui
