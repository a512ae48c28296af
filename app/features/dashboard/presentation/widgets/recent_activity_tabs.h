#pragma once

#include "core/domain/sacrament_type.h"
#include "base/providers/provider_container.h"
#include "features/sacraments/data/sacrament_repository.h"

#include <QFrame>
#include <QList>

class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// One recent act: its title and date, with preview, edit and print.
class RecentActivityItem : public QFrame {
    Q_OBJECT
public:
    RecentActivityItem(ProviderContainer &container, SacramentInfo info, QWidget *parent = nullptr);
    const SacramentInfo &info() const { return m_info; }
    QString dateText() const { return m_date; }

    void preview();
    void edit();
    void print();

private:
    ProviderContainer &m_container;
    SacramentInfo m_info;
    QString m_date;
};

// A tab's list: the three latest acts of one book.
class RecentSacramentListView : public QWidget {
    Q_OBJECT
public:
    RecentSacramentListView(ProviderContainer &container, SacramentType type, QWidget *parent = nullptr);
    QList<RecentActivityItem *> items() const { return m_items; }
    QString messageText() const;

private:
    void bind();
    void refresh();

    ProviderContainer &m_container;
    SacramentType m_type;
    QVBoxLayout *m_rows;
    QList<RecentActivityItem *> m_items;
    QList<QWidget *> m_placeholders;
    QMetaObject::Connection m_link;
};

// The card "Ostatnie wpisy": a tab per book with its latest acts, and the way to its list.
class RecentActivityTabs : public QFrame {
    Q_OBJECT
public:
    explicit RecentActivityTabs(ProviderContainer &container, QWidget *parent = nullptr);
    QTabBar *tabBar() const { return m_tabs; }
    RecentSacramentListView *list(int index) const;
    // Goes to the list of the selected tab's book.
    void openAllBooks();

private:
    ProviderContainer &m_container;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
};

// The plural name of a book.
QString sacramentTypeLabel(const QWidget *context, SacramentType type);
