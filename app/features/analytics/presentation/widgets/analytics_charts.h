#pragma once

#include "base/providers/provider_container.h"
#include "features/analytics/presentation/widgets/analytics_formatting.h"

#include <QColor>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLabel;
class QPieSeries;
class QScatterSeries;
class QVBoxLayout;

// The statistics screen's charts. They show what they are given and keep only which item the
// pointer is on (-1: none).

using analytics_ui::ChartDataPoint;
using analytics_ui::PieSectionItem;

// The centred muted text that stands in for a chart without data.
QLabel *chartEmptyText(const QString &text);

// A framed chart with its title, an accent bar and, when the caller takes type changes, the
// switch between bar, line and pie. The caller rebuilds the panel with the chosen type.
class AnalyticsChartContainer : public QWidget {
    Q_OBJECT
public:
    using TypeChanged = std::function<void(AnalyticsChartVisualType)>;
    AnalyticsChartContainer(const QString &title, const QString &subtitle, QWidget *child, int height, const QColor &accentColor,
                            std::optional<AnalyticsChartVisualType> visualType = std::nullopt, TypeChanged onTypeChanged = {},
                            QWidget *parent = nullptr);
};

class InteractiveBarChart : public QWidget {
    Q_OBJECT
public:
    InteractiveBarChart(const QList<ChartDataPoint> &data, const QColor &barColor, std::optional<QColor> secondaryColor,
                        const QString &unitLabel, QWidget *parent = nullptr);
    int touchedIndex() const { return m_touched; }
    // The pointer on a bar (>= 0) or nowhere (-1).
    void touch(int index);
    QString tooltipText() const { return m_tooltip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitBars();
    QList<ChartDataPoint> m_data;
    QColor m_color;
    QString m_unit;
    QChartView *m_view = nullptr;
    QAbstractBarSeries *m_series = nullptr;
    QBarSet *m_bars = nullptr;
    int m_touched = -1;
    QString m_tooltip;
};

class SmoothAreaLineChart : public QWidget {
    Q_OBJECT
public:
    SmoothAreaLineChart(const QList<ChartDataPoint> &data, const QColor &lineColor, const QString &unitLabel,
                        QWidget *parent = nullptr);
    std::optional<int> touchedIndex() const { return m_touched; }
    void touch(std::optional<int> index);
    QString tooltipText() const { return m_tooltip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<ChartDataPoint> m_data;
    QColor m_color;
    QString m_unit;
    QChartView *m_view = nullptr;
    QScatterSeries *m_touchedDot = nullptr;
    std::optional<int> m_touched;
    QString m_tooltip;
};

class LuxuryPieDonutChart : public QWidget {
    Q_OBJECT
public:
    LuxuryPieDonutChart(const QList<PieSectionItem> &sections, std::optional<QString> centerValue, const QString &centerLabel,
                        QWidget *parent = nullptr);
    int touchedIndex() const { return m_touched; }
    void touch(int index);
    // A legend chip's tap: its section, or none when it already was.
    void tapLegend(int index);
    QString centerValueText() const;
    QString centerLabelText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void arrange(bool wide);
    QList<PieSectionItem> m_sections; // the visible ones
    std::optional<QString> m_centerValue;
    QString m_centerLabel;
    QChartView *m_view = nullptr;
    QPieSeries *m_series = nullptr;
    QGraphicsSimpleTextItem *m_valueItem = nullptr;
    QGraphicsSimpleTextItem *m_labelItem = nullptr;
    QWidget *m_legend = nullptr;
    QList<QPushButton *> m_chips;
    std::optional<bool> m_wide;
    int m_touched = -1;
};

class ComparisonGroupedBarChart : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonGroupedBarChart(const ComparativeAnalyticsData &data, QWidget *parent = nullptr);
    int touchedIndex() const { return m_touched; }
    void touch(int group, int yearPosition = 0);
    QString tooltipText() const { return m_tooltip; }
    static QColor yearColor(int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitBars();
    ComparativeAnalyticsData m_data;
    QChartView *m_view = nullptr;
    QAbstractBarSeries *m_series = nullptr;
    int m_touched = -1;
    QString m_tooltip;
};

// A pill to the register or card file a figure comes from; replaces the current location.
class AnalyticsKartotekaLinkButton : public QPushButton {
    Q_OBJECT
public:
    AnalyticsKartotekaLinkButton(ProviderContainer &container, const QString &label, const QString &route, const QString &icon,
                                 const QColor &color, QWidget *parent = nullptr);
    QString route() const { return m_route; }

private:
    QString m_route;
};
