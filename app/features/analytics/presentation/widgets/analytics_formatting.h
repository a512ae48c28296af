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

// The screen's inks in the program's theme: headings, secondary lines, faint captions and the
// panels' fill; and an accent of the palette as text on a panel (navy is lost on the dark
// panels, gold on the light ones).
struct AnalyticsInks {
    QColor heading;
    QColor secondary;
    QColor faint;
    QColor panel;
    bool dark = false;
};
AnalyticsInks analyticsInks();
QColor accentInk(const QColor &accent);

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

// The value axis of the bar and line charts: top, step and the labels at every step ("1.8k"
// from a thousand; with `wholeLabels`, as the grouped chart writes them, the integer part).
struct ChartAxis {
    double top = 10;
    double step = 2;
    QStringList labels;
};
ChartAxis chartAxis(double largestValue, bool wholeLabels = false);

// All insights as one text for the clipboard.
QString insightsCopyText(const QList<AiInsightItem> &insights);
QString insightTypeLabel(AiInsightType type);
QColor insightTypeColor(AiInsightType type);

// The multi-year table's rows after the search and the sort ("default", "name_asc", "growth_desc").
QList<MetricComparisonRow> multiYearRows(const ComparativeAnalyticsData &data, const QString &sortKey, const QString &search);
// A value cell: "-" without a value, "1235 zł" for PLN, else the whole part.
QString multiYearValueText(const MetricComparisonRow &row, int year);

QColor categoryColor(const QString &bucket);

// A point of a bar or line chart; a section of a donut.
struct ChartDataPoint {
    QString label;
    double value = 0;
};

struct PieSectionItem {
    QString label;
    double value = 0;
    QColor color;
};

// Whole values without decimals, others with `decimals`.
QString chartNumber(double value, int decimals);
// The tooltip's value line: the number, a blank and the unit, trimmed.
QString tooltipValue(double value, int decimals, const QString &unit);
// Bar width in pixels by the number of bars.
int barWidth(qsizetype points, bool touched);
// Longer than 12 characters: the first 10 and "..".
QString shortLabel(const QString &label);
// The sections the donut shows (value above 0) and each one's share of their total, in %.
QList<PieSectionItem> visibleSections(const QList<PieSectionItem> &sections);
QList<double> sectionShares(const QList<PieSectionItem> &visible);
// Whether a line chart of `count` points labels index `index`.
bool lineLabelShown(qsizetype count, qsizetype index);
// The accent of a book, metric or category name.
QColor colorForSacrament(const QString &label);

} // namespace analytics_ui
