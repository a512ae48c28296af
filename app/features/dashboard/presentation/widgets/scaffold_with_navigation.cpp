/*
 * Holds the current page together with its navigation and switches between two arrangements
 * according to the frame's own width. A single side menu is moved between a fixed left column and
 * a drawer, so its state survives the switch. Resize events drive the arrangement, while the
 * router drives the page and the location, which is passed on to both the side menu and the bottom
 * bar. The menu button and the drawer lie outside the layouts and are placed by hand after each
 * resize.
 */
#include "features/dashboard/presentation/widgets/scaffold_with_navigation.h"

#include "kit/router/router.h"
#include "kit/theme/icon_view.h"
#include "features/dashboard/presentation/widgets/bottom_navigation_bar.h"
#include "features/dashboard/presentation/widgets/navigation_drawer.h"
#include "features/dashboard/presentation/widgets/side_menu.h"
#include "kit/l10n/app_localizations.h"
#include "kit/l10n/locale_notifier.h"
#include "base/config/test_mode.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Several children are created without a parent here and get one when they are put into a layout.
// The router is held weakly, hence the test before it is used.
ScaffoldWithNavigation::ScaffoldWithNavigation(ProviderContainer &container, Router &router, QWidget *parent)
    : ShellFrame(parent), m_container(container), m_router(&router), m_menuColumn(new QWidget),
      m_menu(new SideMenu(container, router)), m_pages(new QStackedWidget), m_bottomBar(nullptr),
      m_menuButton(new QToolButton(this)), m_drawer(nullptr)
{
    setObjectName(QStringLiteral("scaffoldWithNavigation"));
    setFocusPolicy(Qt::StrongFocus);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_menuColumn->setObjectName(QStringLiteral("sideMenuColumn"));
    m_menuColumn->setFixedWidth(SideMenu::wideWidth);
    auto *menuHolder = new QVBoxLayout(m_menuColumn);
    menuHolder->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_menuColumn);
    m_pages->setObjectName(QStringLiteral("shellPages"));
    row->addWidget(m_pages, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    m_bottomBar = new BottomNavigationBar(l10n(this).localeName());
    column->addWidget(m_bottomBar);
    connect(m_bottomBar, &BottomNavigationBar::destinationChosen, this, [this](const QString &name) {
        if (m_router)
            m_router->goNamed(name);
    });

    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_menuButton->setFixedSize(44, 44);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setToolTip(QStringLiteral("Menu"));
    m_menuButton->setIconSize(QSize(22, 22));
    auto *menuIcon = new IconView(QStringLiteral("menu"), 22, m_menuButton);
    menuIcon->setObjectName(QStringLiteral("menuButtonIcon"));
    menuIcon->move(11, 11);
    connect(m_menuButton, &QToolButton::clicked, this, &ScaffoldWithNavigation::openDrawer);

    m_drawer = new NavigationDrawer(this);
    connect(m_menu, &SideMenu::closeDrawerRequested, this, &ScaffoldWithNavigation::closeDrawer);
    connect(&localeNotifierProvider(container), &LocaleNotifier::stateChanged, this,
            [this] { m_bottomBar->setLanguage(l10n(this).localeName()); });

    // Comes last because it touches the drawer, the bottom bar and the menu. The wide form is a
    // starting point until the first resize event brings the real width.
    applyLayout(false);
}

QWidget *ScaffoldWithNavigation::currentPage() const { return m_pages->currentWidget(); }

void ScaffoldWithNavigation::showPage(QWidget *page)
{
    // A page shown before is already in the stack and is only brought to the front.
    if (m_pages->indexOf(page) < 0)
        m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
}

// Takes the page out of the stack without deleting it. Qt leaves the stack as its parent, so a
// page that is neither deleted nor given another parent still dies with the frame.
void ScaffoldWithNavigation::releasePage(QWidget *page)
{
    if (m_pages->indexOf(page) >= 0)
        m_pages->removeWidget(page);
}

void ScaffoldWithNavigation::setCurrentLocation(const QString &location)
{
    m_location = location;
    m_menu->setCurrentLocation(location);
    m_bottomBar->setCurrentLocation(location);
}

bool ScaffoldWithNavigation::isDrawerOpen() const { return m_drawer->isOpen(); }

void ScaffoldWithNavigation::openDrawer()
{
    // In the wide form the menu stands in the column and the drawer has no content to show.
    if (!m_narrow)
        return;
    m_drawer->setPanelWidth(SideMenu::widthFor(width()));
    m_drawer->open(!testModeProvider(m_container));
}

void ScaffoldWithNavigation::closeDrawer()
{
    if (m_drawer->isOpen())
        m_drawer->close(!testModeProvider(m_container));
}

// Moves the menu between column and drawer. It does nothing when the form is unchanged, except on
// the first call: m_narrow starts as false, so without m_layoutApplied the initial wide form would
// be taken for already done and the menu would have no place.
void ScaffoldWithNavigation::applyLayout(bool narrow)
{
    if (m_layoutApplied && narrow == m_narrow)
        return;
    m_layoutApplied = true;
    m_narrow = narrow;
    if (narrow) {
        m_menuColumn->layout()->removeWidget(m_menu);
        m_drawer->setContent(m_menu);
        m_menuColumn->hide();
    } else {
        // The drawer is closed and lets go of the menu before the column takes it, so that the two
        // never hold it at once.
        m_drawer->close(false);
        m_drawer->setContent(nullptr);
        m_menuColumn->layout()->addWidget(m_menu);
        m_menuColumn->show();
    }
    m_menu->setDrawerMode(narrow);
    // Qt hides a widget when its parent changes, so the menu has to be shown again after the move.
    m_menu->show();
    m_bottomBar->setVisible(narrow);
    m_menuButton->setVisible(narrow);
    placeOverlays();
}

// The button was created before the page area joined the frame and would lie beneath it unless
// raised. An open drawer is raised after the button so that it covers it.
void ScaffoldWithNavigation::placeOverlays()
{
    m_menuButton->move(12, 12);
    m_menuButton->raise();
    m_drawer->setGeometry(rect());
    m_drawer->setPanelWidth(SideMenu::widthFor(width()));
    if (m_drawer->isOpen())
        m_drawer->raise();
}

void ScaffoldWithNavigation::resizeEvent(QResizeEvent *event)
{
    ShellFrame::resizeEvent(event);
    // A width of 599 is narrow, 600 is wide. The overlays are placed once more afterwards because
    // applyLayout returns early while the form stays the same.
    applyLayout(width() < narrowBelow);
    placeOverlays();
}

void ScaffoldWithNavigation::showEvent(QShowEvent *event)
{
    ShellFrame::showEvent(event);
    // The same language as the side menu: the one of the window the frame was placed in.
    m_bottomBar->setLanguage(l10n(this).localeName());
    // The frame takes the keyboard focus when it appears.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
}
