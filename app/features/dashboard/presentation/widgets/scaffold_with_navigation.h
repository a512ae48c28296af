#pragma once

#include "kit/router/shell_frame.h"

#include <QPointer>

class ProviderContainer;
class QStackedWidget;
class QToolButton;
class Router;
class SideMenu;
class BottomNavigationBar;
class NavigationDrawer;

// The frame of every signed-in page. Wide (600 and more): the side menu fixed at the left,
// 250 wide. Narrow: the page fills the width, the menu is a drawer opened by a round menu
// button, and a bottom bar leads to five main pages.
class ScaffoldWithNavigation : public ShellFrame {
    Q_OBJECT
public:
    static constexpr int narrowBelow = 600;

    ScaffoldWithNavigation(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

    void showPage(QWidget *page) override;
    void releasePage(QWidget *page) override;
    void setCurrentLocation(const QString &location) override;
    QString currentLocation() const { return m_location; }

    bool isNarrow() const { return m_narrow; }
    bool isDrawerOpen() const;
    void openDrawer();
    void closeDrawer();

    SideMenu *sideMenu() const { return m_menu; }
    BottomNavigationBar *bottomBar() const { return m_bottomBar; }
    QToolButton *menuButton() const { return m_menuButton; }
    QWidget *currentPage() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyLayout(bool narrow);
    void placeOverlays();

    ProviderContainer &m_container;
    QPointer<Router> m_router;
    QString m_location;
    bool m_narrow = false;
    bool m_layoutApplied = false;
    QWidget *m_menuColumn;
    SideMenu *m_menu;
    QStackedWidget *m_pages;
    BottomNavigationBar *m_bottomBar;
    QToolButton *m_menuButton;
    NavigationDrawer *m_drawer;
};
