#pragma once

#include <QWidget>

class ProviderContainer;
class QTabWidget;

namespace parishioner {

// The day's Mass readings and a small prayer book, in two tabs.
class DailyReadingsPage : public QWidget {
    Q_OBJECT
public:
    explicit DailyReadingsPage(ProviderContainer &container, QWidget *parent = nullptr);
    QTabWidget *tabs() const { return m_tabs; }

private:
    QWidget *readingsTab(ProviderContainer &container);
    QWidget *prayerBookTab();

    QTabWidget *m_tabs;
};

} // namespace parishioner
