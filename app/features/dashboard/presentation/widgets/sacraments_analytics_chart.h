#pragma once

#include "base/providers/provider_container.h"

#include <QFrame>
#include <QList>

class QChartView;
class QMenu;
class QToolButton;

class QBarSet;
class QValueAxis;

// The bar chart of one year's baptisms, confirmations, marriages and funerals, with the
// chooser of the dashboard's year.
class SacramentsAnalyticsChart : public QFrame {
    Q_OBJECT
public:
    SacramentsAnalyticsChart(ProviderContainer &container, QList<int> counts, QWidget *parent = nullptr);

    void setCounts(const QList<int> &counts);
    const QList<int> &counts() const { return m_counts; }

    // The common top of the background tracks.
    static double trackTop(const QList<int> &counts);
    double axisTop() const;
    int hoveredIndex() const { return m_hovered; }
    // The tooltip of a bar: its label and its count.
    static QString tooltipOf(int index, int count);

    QToolButton *yearChip() const { return m_chip; }
    // The year menu, built for the moment it opens.
    QMenu *buildYearMenu();

private:
    void refreshYear();
    void hover(bool on, int index);

    ProviderContainer &m_container;
    QList<int> m_counts;
    QToolButton *m_chip;
    QChartView *m_view;
    QList<QBarSet *> m_bars;
    QList<QBarSet *> m_tracks;
    QValueAxis *m_axis;
    int m_hovered = -1;
};

// Gathers the selected year's four counts: the live count of each book, else the yearly map's
// figure while the live one has no value yet, else 0.
class SacramentsAnalyticsLiveChart : public QFrame {
    Q_OBJECT
public:
    explicit SacramentsAnalyticsLiveChart(ProviderContainer &container, QWidget *parent = nullptr);
    SacramentsAnalyticsChart *chart() const { return m_chart; }

private:
    void bind();
    void refresh();

    ProviderContainer &m_container;
    SacramentsAnalyticsChart *m_chart;
    QList<QMetaObject::Connection> m_links;
};
