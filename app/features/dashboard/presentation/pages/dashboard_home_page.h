#pragma once

#include "base/providers/provider_container.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QStackedLayout;

// The office's home screen (route "/"): greeting, quick actions, the year's statistics, the
// sacraments chart, the next intentions, the latest acts and the database's health. Below
// 600 px the mobile layout. A parishioner gets the parishioner's home page instead.
class DashboardHomePage : public QWidget {
    Q_OBJECT
public:
    explicit DashboardHomePage(ProviderContainer &container, QWidget *parent = nullptr);

    enum class Shown { loading, error, desktop, mobile, parishioner };
    Shown shown() const { return m_shown; }

    // The texts of the header, for a parish name (none: no current parish).
    static QString greeting(const QWidget *context, const std::optional<QString> &parishName);
    static QString parishLine(const QWidget *context, const std::optional<QString> &parishName, const QDateTime &now);
    static QString formatHeaderDate(const QWidget *context, const QDateTime &now);
    // Quick-action columns for the width the grid has.
    static int quickActionColumns(int width);
    // Whether the lower section has two columns at that width.
    static bool lowerSectionTwoColumns(int width) { return width >= 980; }

    // The actions the page starts.
    void newIntention();
    void newAct();
    void search();
    void digitisation();
    void diagnostics();
    void goTo(const QString &routeName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The counters follow their tables only while the page is on screen.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void attach();
    void rebuild();
    QWidget *buildLoading();
    QWidget *buildError(const QString &error);
    QWidget *buildDesktop(const std::optional<QString> &parishName);
    QWidget *buildMobile(const std::optional<QString> &parishName);
    QWidget *healthCard(QWidget *parent);
    void scheduleRebuild();

    ProviderContainer &m_container;
    QStackedLayout *m_stack;
    QWidget *m_current = nullptr;
    Shown m_shown = Shown::loading;
    std::optional<QString> m_parishName;
    bool m_rebuildQueued = false;
    bool m_attached = false;
};

// A grid of widgets whose column count follows its own width.
class ResponsiveGrid : public QWidget {
    Q_OBJECT
public:
    ResponsiveGrid(std::function<int(int)> columnsFor, std::function<double(int)> ratioFor, QWidget *parent = nullptr);
    void addItem(QWidget *item);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    std::function<int(int)> m_columnsFor;
    std::function<double(int)> m_ratioFor;
    QGridLayout *m_grid;
    QList<QWidget *> m_items;
    int m_columns = 0;
};

// The lower section: two columns from 980 px, else one, in the page's order.
class DashboardLowerSection : public QWidget {
    Q_OBJECT
public:
    DashboardLowerSection(QWidget *chart, QWidget *health, QWidget *upcoming, QWidget *recent, QWidget *parent = nullptr);
    bool twoColumns() const { return m_two; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout(bool two);
    QList<QWidget *> m_cards;
    QGridLayout *m_grid;
    bool m_two = false;
    bool m_laidOut = false;
};
