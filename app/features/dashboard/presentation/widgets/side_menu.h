#pragma once

#include <QPointer>
#include <QWidget>

class ProviderContainer;
class QScrollArea;
class QVBoxLayout;
class Router;
class SideMenuItem;

// The navigation of the signed-in shell: product header, parish tile, parish switcher, the
// entries of the user's role (scrolling) and the fixed footer.
class SideMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideWidth = 250;

    SideMenu(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

    // 250 from a screen width of 600, else 85 % of the screen.
    static int widthFor(int screenWidth);

    void setCurrentLocation(const QString &location);
    QString currentLocation() const { return m_location; }
    // In the drawer of the narrow layout.
    void setDrawerMode(bool drawer);

    // The entry with that key (for example "side_menu_dashboard"), if shown.
    SideMenuItem *item(const QString &key) const;
    QList<SideMenuItem *> items() const;

Q_SIGNALS:
    void closeDrawerRequested();

private:
    void rebuild();
    QWidget *buildHeader();
    QWidget *buildParishTile();
    void addEntries();
    void navigate(const QString &target, SideMenuItem *item);
    void updateSelection();
    QString language() const;

    ProviderContainer &m_container;
    QPointer<Router> m_router;
    QString m_location;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    QList<SideMenuItem *> m_items;
    QPointer<QScrollArea> m_scroll;
};
