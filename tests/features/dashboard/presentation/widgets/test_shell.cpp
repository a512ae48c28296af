/*
 * Drives the dashboard's shell as a user would and compares what it shows with the router's
 * location. The usual path is to prepare the provider container or session, call go() with a
 * route, show the window at a chosen width, and then click or read the side menu, drawer, bottom
 * bar and page. Overrides and session flags come before go() and show(), so that the shell is
 * built with them in place. Tests of plain rules, such as entry selection, paddings and chip
 * labels, call the functions directly without a window.
 */
#include "kit/theme/responsive.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/ui/snack_bar.h"
#include "features/dashboard/presentation/widgets/bottom_navigation_bar.h"
#include "features/dashboard/presentation/widgets/navigation_drawer.h"
#include "features/dashboard/presentation/widgets/parish_id_chip.h"
#include "features/dashboard/presentation/widgets/scaffold_with_navigation.h"
#include "features/dashboard/presentation/widgets/side_menu.h"
#include "features/dashboard/presentation/widgets/side_menu_entries.h"
#include "features/dashboard/presentation/widgets/side_menu_item.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "kit/l10n/app_localizations.h"
#include "support/registry.h"
#include "support/shell_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
// qobject_cast gives null when the shell is missing or is another type of widget, so a test that
// skips the null check would crash instead of failing cleanly.
ScaffoldWithNavigation *scaffold(ShellFixture &f) { return qobject_cast<ScaffoldWithNavigation *>(f.router().shell()); }

// Records which stored logos were asked for and gives no address back.
struct RecordingSigner : LogoUrlSigner {
    // Filled in call order; the test keeps its own shared pointer to the signer and reads this
    // list after the shell has been shown.
    QStringList asked;
    QFuture<std::optional<QString>> signedUrlForLogoPath(const QString &path) override
    {
        asked << path;
        // The future is already finished and holds an empty optional, so the caller gets its
        // answer without a network or a wait.
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
};

// Returns a list instead of the first hit, so comparing it with a one-element list also proves
// that no second entry is marked. An item without a "menuKey" property would add an empty string
// and fail that comparison.
QStringList selectedKeys(SideMenu *menu)
{
    QStringList keys;
    for (SideMenuItem *item : menu->items())
        if (item->isSelected())
            keys << item->property("menuKey").toString();
    return keys;
}
} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The two rows stand on both sides of the breakpoint: 599 is the last narrow width and 600 the
    // first wide one.
    void narrowAndWideLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("599: drawer and bottom bar") << 599 << true;
        QTest::newRow("600: fixed side menu") << 600 << false;
    }
    void narrowAndWideLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        ShellFixture f;
        f.router().go("/");
        // isVisible() is false for children of a window that is not shown, so the checks below
        // need this call first.
        f.show(width);
        ScaffoldWithNavigation *frame = scaffold(f);
        // QVERIFY leaves the test function on failure, which keeps the lines below from using a
        // null frame.
        QVERIFY(frame);
        QCOMPARE(frame->isNarrow(), narrow);
        QCOMPARE(frame->bottomBar()->isVisible(), narrow);
        QCOMPARE(frame->menuButton()->isVisible(), narrow);
        SideMenu *menu = frame->sideMenu();
        if (narrow) {
            // While the drawer is closed the menu exists but is hidden; the menu button has to
            // bring it up.
            QVERIFY(!menu->isVisible());
            QTest::mouseClick(frame->menuButton(), Qt::LeftButton);
            QVERIFY(frame->isDrawerOpen());
            QVERIFY(menu->isVisible());
            // 599 * 0.85 is 509.15, and the cast cuts it to 509.
            QCOMPARE(menu->width(), int(599 * 0.85));
        } else {
            QVERIFY(menu->isVisible());
            QCOMPARE(menu->width(), 250);
            // Mapped into the frame's coordinates, because x() alone would be relative to the
            // menu's direct parent.
            QCOMPARE(menu->mapTo(frame, QPoint(0, 0)).x(), 0);
            // The page gets what the fixed menu leaves over: 600 - 250 = 350.
            QCOMPARE(frame->currentPage()->width(), 600 - 250);
        }
    }

    // The share applies below 600 and drops fractions: 500 gives 425 and 599 gives 509. From 600
    // on the width is a fixed 250, so the menu gets narrower as the window crosses the breakpoint.
    void drawerMenuTakes85PercentOfNarrowScreens()
    {
        QCOMPARE(SideMenu::widthFor(500), 425);
        QCOMPARE(SideMenu::widthFor(599), 509);
        QCOMPARE(SideMenu::widthFor(600), 250);
        // The lower bound of a class belongs to it: 600.0 is no longer mobile, and 960.0 is
        // already desktop while 959.99 is still tablet.
        QVERIFY(isMobile(599.0) && !isMobile(600.0));
        QVERIFY(isTablet(959.99) && !isDesktop(959.99) && isDesktop(960.0));
    }

    void tappingTheShownEntryOnlyClosesTheDrawer()
    {
        ShellFixture f;
        f.router().go("/families");
        f.show(500);
        ScaffoldWithNavigation *frame = scaffold(f);
        frame->openDrawer();
        // QPointer turns null when the page is destroyed, so a page rebuilt at the same address
        // could not pass for the old one in the comparison below.
        QPointer<QWidget> page = f.router().currentPage();
        QTest::mouseClick(frame->sideMenu()->item("side_menu_families"), Qt::LeftButton);
        QVERIFY(!frame->isDrawerOpen());
        QCOMPARE(f.router().currentLocation(), QString("/families"));
        QCOMPARE(f.router().currentPage(), page.data());

        // The counterpart: an entry for another page closes the drawer too, but also moves the
        // router.
        frame->openDrawer();
        QTest::mouseClick(frame->sideMenu()->item("side_menu_baptisms"), Qt::LeftButton);
        QVERIFY(!frame->isDrawerOpen());
        QCOMPARE(f.router().currentLocation(), QString("/baptisms"));
    }

    // An entry marked for a page under it (the printouts' preview) leads back to its own page.
    void markedEntryLeavesThePageUnderIt()
    {
        ShellFixture f;
        f.router().go("/printouts/pdf-preview");
        // At this width the menu is fixed, so the entry can be clicked without opening a drawer.
        f.show(1280);
        SideMenuItem *printouts = scaffold(f)->sideMenu()->item("side_menu_printouts");
        // Being marked is not enough to make the click a mere close: the location still differs
        // from the entry's own path, so the router has to move.
        QVERIFY(printouts->isSelected());
        QTest::mouseClick(printouts, Qt::LeftButton);
        QCOMPARE(f.router().currentLocation(), QString("/printouts"));
    }

    // The slide frees itself when it ends: closing afterwards (a tap outside, an entry) and
    // closing or reopening while it runs must not touch a freed slide.
    void drawerSlidesOpenAndClosed()
    {
        // A bare widget takes the place of the shell, so the drawer's own behaviour is tested
        // without a router.
        QWidget frame;
        frame.resize(500, 700);
        frame.show();
        // The frame is the parent and deletes the drawer when it goes out of scope.
        auto *drawer = new NavigationDrawer(&frame);
        drawer->setContent(new QWidget);
        drawer->setPanelWidth(425);
        drawer->open(true);
        // Gives the opening slide time to end, so that the tap below meets a drawer whose slide is
        // already gone.
        QTest::qWait(400);
        // x = 480 lies right of the 425 wide panel but inside the 500 wide frame, so the click
        // lands beside the panel.
        QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(480, 300));
        // The open state flips at once, while the drawer stays visible until the slide out has
        // ended; hence a plain check here and a waiting one next.
        QVERIFY(!drawer->isOpen());
        QTRY_VERIFY(!drawer->isVisible());

        drawer->open(true);
        QTest::qWait(400);
        drawer->close(true);
        QTest::qWait(400);
        // These three calls run without returning to the event loop, so the second and third each
        // meet a slide that has not ended. The last call must win.
        drawer->open(true);
        drawer->close(true);
        drawer->open(true);
        QTest::qWait(400);
        QVERIFY(drawer->isOpen());
        // A panel at x = 0 is fully slid in; a slide left over from the close would have moved it
        // away.
        QCOMPARE(drawer->panel()->x(), 0);
        // Without animation the drawer has to be hidden when the call returns, so nothing is
        // waited for.
        drawer->close(false);
        QVERIFY(!drawer->isVisible());
    }

    // The side menu and the bar may disagree: funerals has its own menu entry but no destination
    // in the bar, which then falls back to index 0, the same as for the dashboard.
    void locationSelectsEntryAndDestination_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("barIndex");
        QTest::newRow("mass list marks settings") << "/settings/masses" << "side_menu_settings" << 4;
        QTest::newRow("a family marks families") << "/families/abc" << "side_menu_families" << 1;
        QTest::newRow("funerals, dashboard in the bar") << "/funerals" << "side_menu_funerals" << 0;
        QTest::newRow("dashboard") << "/" << "side_menu_dashboard" << 0;
        QTest::newRow("printouts preview") << "/printouts/pdf-preview" << "side_menu_printouts" << 3;
    }
    void locationSelectsEntryAndDestination()
    {
        QFETCH(QString, location);
        QFETCH(QString, entry);
        QFETCH(int, barIndex);
        ShellFixture f;
        f.router().go(location);
        // 599 is a narrow width, so the bottom bar is in use; the menu's marks are read while its
        // drawer is closed.
        f.show(599);
        ScaffoldWithNavigation *frame = scaffold(f);
        QCOMPARE(frame->currentLocation(), location);
        QCOMPARE(selectedKeys(frame->sideMenu()), QStringList{entry});
        QCOMPARE(frame->bottomBar()->selectedIndex(), barIndex);
    }

    void bottomBarGoesToItsDestinations()
    {
        ShellFixture f;
        f.router().go("/");
        f.show(400);
        BottomNavigationBar *bar = scaffold(f)->bottomBar();
        QCOMPARE(bar->labelAt(1), QString("Rodziny"));
        // Relies on the bar's buttons being found in the order of their labels, so that button 1
        // is the one whose label was just checked.
        auto *families = bar->findChildren<QAbstractButton *>().at(1);
        QTest::mouseClick(families, Qt::LeftButton);
        QCOMPARE(f.router().currentLocation(), QString("/families"));
        QCOMPARE(bar->selectedIndex(), 1);
    }

    // The root matches itself and "/dashboard" alone, since as a prefix it would match every path.
    // Other targets match themselves and paths below them, with the slash required:
    // "/settings/masses" counts for "/settings", "/settingsx" does not. A query is ignored except
    // for the console's tab, where tab 0 or no tab marks the console and tab 3 does not.
    void entrySelectionRules_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("selected");
        QTest::newRow("dashboard on root") << "/" << "/" << true;
        QTest::newRow("dashboard on /dashboard") << "/" << "/dashboard" << true;
        QTest::newRow("dashboard elsewhere") << "/" << "/families" << false;
        QTest::newRow("settings below") << "/settings" << "/settings/masses" << true;
        QTest::newRow("no prefix match") << "/settings" << "/settingsx" << false;
        QTest::newRow("query ignored") << "/families" << "/families?x=1" << true;
        QTest::newRow("console plain") << "/admin/core" << "/admin/core" << true;
        QTest::newRow("console tab 0") << "/admin/core" << "/admin/core?tab=0" << true;
        QTest::newRow("console tab 3") << "/admin/core" << "/admin/core?tab=3" << false;
    }
    void entrySelectionRules()
    {
        QFETCH(QString, target);
        QFETCH(QString, location);
        QFETCH(bool, selected);
        QCOMPARE(isEntrySelected(target, location), selected);
    }

    // An empty name leaves the given path. Otherwise the name decides: "dashboard" becomes the
    // root, a camel-case name such as "newsletterEditor" becomes "/newsletter-editor", a plain one
    // gets a leading slash, and one that already starts with a slash stays as it is.
    void targetsByRouteName()
    {
        QCOMPARE(effectiveTargetPath("", "/baptisms"), QString("/baptisms"));
        QCOMPARE(effectiveTargetPath("dashboard", ""), QString("/"));
        QCOMPARE(effectiveTargetPath("newsletterEditor", ""), QString("/newsletter-editor"));
        QCOMPARE(effectiveTargetPath("/x", ""), QString("/x"));
        QCOMPARE(effectiveTargetPath("offerings", ""), QString("/offerings"));
    }

    void operatorTabLinks()
    {
        ShellFixture f;
        // Set before the shell is shown, because the menu needs the operator entries for the tab
        // links to exist.
        f.session().setSuperadmin(true);
        // The console page itself is not what is looked at here: it shows its guard, asking no backend.
        f.c.overrideWithValue(isSuperadminUserProvider, std::make_shared<FlagState>(false));
        f.router().go("/admin/core?tab=3");
        f.show(1280);
        SideMenu *menu = scaffold(f)->sideMenu();
        // A tab with its own link marks that link alone; the console's main entry must not be
        // marked beside it.
        QCOMPARE(selectedKeys(menu), QStringList{"side_menu_admin_tab_3"});
        QCOMPARE(menu->item("side_menu_admin_tab_3")->label(), QString("Zarządzanie kontami"));
        f.router().go("/admin/core?tab=0");
        // The same menu object is read after the move, so it has to update its marks in place. Tab
        // 0 counts as the console itself.
        QCOMPARE(selectedKeys(menu), QStringList{"side_menu_superadmin"});
        QTest::mouseClick(menu->item("side_menu_admin_tab_5"), Qt::LeftButton);
        QCOMPARE(f.router().currentLocation(), QString("/admin/core?tab=5"));
    }

    void menuEntriesByRole()
    {
        const AppLocalizations &pl = lookupAppLocalizations(QLocale(QLocale::Polish));
        // Collects the keys in menu order and leaves out entries that have none, so the counts
        // below cover keyed entries, not the whole list.
        auto keys = [&](bool parishioner, bool superadmin) {
            QStringList out;
            for (const SideMenuEntry &e : sideMenuEntries("pl", pl, parishioner, superadmin))
                if (!e.key.isEmpty())
                    out << e.key;
            return out;
        };
        // The parishioner role wins: even with the superadmin flag set, the menu stays at these
        // three entries.
        QCOMPARE(keys(true, true), (QStringList{"side_menu_dashboard", "side_menu_intentions",
                                                "side_menu_quick_intention_button"}));
        const QStringList staff = keys(false, false);
        QCOMPARE(staff.size(), 10);
        QVERIFY(!staff.contains("side_menu_superadmin"));
        QVERIFY(keys(false, true).contains("side_menu_superadmin"));
        // Index 1 is the dashboard entry in the full list, which also holds entries without a key.
        QCOMPARE(sideMenuEntries("it", lookupAppLocalizations(QLocale(QLocale::Italian)), false, false).at(1).label,
                 QString("Cruscotto"));
        // The language code has its own say in this label: "de" gives "Dashboard" although the
        // Polish texts are passed in.
        QCOMPARE(sideMenuEntries("de", pl, false, false).at(1).label, QString("Dashboard"));
    }

    // A short name is trimmed first, so one made of blanks counts as missing and the full name is
    // shown. Without a parish a general word takes its place.
    void parishTileNames_data()
    {
        QTest::addColumn<bool>("hasParish");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short name trimmed") << true << "  Katedra  " << "Katedra";
        QTest::newRow("blank short name") << true << "   " << "Parafia św. Anny w Krakowie";
        QTest::newRow("no parish") << false << QString() << "Parafia";
    }
    void parishTileNames()
    {
        QFETCH(bool, hasParish);
        QFETCH(QString, shortName);
        QFETCH(QString, shown);
        ShellFixture f;
        // Selected before the shell is shown, so the tile is built with the parish already known.
        if (hasParish)
            currentParishProvider(f.c).selectParish(
                {.id = "p1", .userId = "u1", .name = "Parafia św. Anny w Krakowie", .shortName = shortName});
        f.router().go("/");
        f.show(1280);
        auto *tile = scaffold(f)->sideMenu()->findChild<QAbstractButton *>("parishTile");
        QVERIFY(tile);
        // The title may hold line breaks to fit the tile; they are turned back into spaces so that
        // only the wording is compared.
        QCOMPARE(tile->findChild<QLabel *>("parishTileTitle")->text().replace('\n', ' '), shown);
        // The tooltip keeps the full name even where the tile shows the short one.
        QCOMPARE(tile->toolTip(), hasParish ? QString("Parafia św. Anny w Krakowie") : QString("Parafia"));
        QCOMPARE(tile->findChild<QLabel *>("parishTileBadge")->text(), QString("Aktywna"));
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(f.router().currentLocation(), QString("/settings"));
    }

    void parishTileAsksForTheSignedAddressOfASyncedLogo()
    {
        ShellFixture f;
        auto signer = std::make_shared<RecordingSigner>();
        // Put in place before the parish is selected and the tile is built, so the request for the
        // logo goes to this signer.
        f.c.overrideWithValue<LogoUrlSigner>(logoUrlSignerProvider, signer);
        currentParishProvider(f.c).selectParish(
            {.id = "p1", .userId = "u1", .name = "Parafia", .logoPath = QStringLiteral("logos/parish_logo_abcdefghijkl.png")});
        f.router().go("/");
        f.show(1280);
        auto *tile = scaffold(f)->sideMenu()->findChild<QAbstractButton *>("parishTile");
        QVERIFY(tile);
        QVERIFY(tile->findChild<ParishLogoWidget *>());
        // contains() allows the tile to ask more than once; what counts is that the stored path
        // arrives unchanged.
        QVERIFY(signer->asked.contains(QStringLiteral("logos/parish_logo_abcdefghijkl.png")));
    }

    // Margins are given as left, top, right, bottom. An inset is not simply added to the base of
    // 6: insets of 40 and 30 give 36 and 24. From 1280 on the padding stays the same and the
    // content's greatest width grows instead.
    void pagePaddings_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("topInset");
        QTest::addColumn<int>("bottomInset");
        QTest::addColumn<QMargins>("padding");
        QTest::addColumn<int>("maxWidth"); // 0: unbounded
        QTest::newRow("599 with insets") << 599 << 40 << 30 << QMargins(6, 36, 6, 24) << 0;
        QTest::newRow("599 without insets") << 599 << 0 << 0 << QMargins(6, 6, 6, 6) << 0;
        QTest::newRow("600") << 600 << 0 << 0 << QMargins(14, 18, 14, 12) << 0;
        QTest::newRow("960") << 960 << 0 << 0 << QMargins(18, 20, 18, 16) << 0;
        QTest::newRow("1280") << 1280 << 0 << 0 << QMargins(24, 24, 24, 16) << 1380;
        QTest::newRow("1600") << 1600 << 0 << 0 << QMargins(24, 24, 24, 16) << 1480;
        QTest::newRow("1920") << 1920 << 0 << 0 << QMargins(24, 24, 24, 16) << 1600;
    }
    void pagePaddings()
    {
        QFETCH(int, width);
        QFETCH(int, topInset);
        QFETCH(int, bottomInset);
        QFETCH(QMargins, padding);
        QFETCH(int, maxWidth);
        QCOMPARE(responsivePagePadding(width, topInset, bottomInset), padding);
        // An empty optional, meaning no limit, is turned into 0 to fit the integer column.
        QCOMPARE(maxContentWidth(width).value_or(0), maxWidth);
    }

    // The label shows the first eight characters with no mark for the cut, so an id of exactly
    // eight looks the same as a cut one. An empty id gives a dash.
    void parishIdChipLabels_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::newRow("8 characters whole") << "abcd1234" << "ID parafii: abcd1234";
        QTest::newRow("36 characters cut") << "3f2a9c1e-7b4d-4e2a-9c1e-7b4d4e2a9c1e" << "ID parafii: 3f2a9c1e";
        QTest::newRow("empty id") << "" << "ID parafii: —";
    }
    void parishIdChipLabels()
    {
        QFETCH(QString, id);
        QFETCH(QString, label);
        const ParishConfiguration parish{.id = id, .name = "Parafia"};
        QCOMPARE(ParishIdChip::labelFor(parish), label);
        // The tooltip is missing exactly when there is no id to show in it.
        QCOMPARE(ParishIdChip::tooltipFor(parish).isEmpty(), id.isEmpty());
        QCOMPARE(ParishIdChip::labelFor(std::nullopt), QString("ID parafii: —"));
    }

    void parishIdChipCopiesTheWholeId()
    {
        ShellFixture f;
        const QString id = "3f2a9c1e-7b4d-4e2a-9c1e-7b4d4e2a9c1e";
        // Declared after the fixture and so destroyed before it, which keeps the container alive
        // as long as the chip uses it.
        ParishIdChip chip(f.c);
        chip.show();
        QVERIFY(!chip.isCopyable());
        QVERIFY(chip.toolTip().isEmpty());
        // With no parish selected the click has to do nothing; a message here would claim a copy
        // that never happened.
        QTest::mouseClick(&chip, Qt::LeftButton);
        QVERIFY(!snackBarMessengerProvider(f.c).current());

        // The chip already exists, so it has to follow the provider's change by itself, and the
        // text is checked without any wait.
        currentParishProvider(f.c).selectParish({.id = id, .userId = "u1", .name = "Parafia św. Anny"});
        QCOMPARE(chip.text(), QString("ID parafii: 3f2a9c1e"));
        QCOMPARE(chip.toolTip(), "Pełne ID: " + id + "\nDotknij, aby skopiować");
        // Emptied first, so that text left from earlier cannot satisfy the check below.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(&chip, Qt::LeftButton);
        // The label is cut to eight characters, but the copy has to be the full id.
        QCOMPARE(QGuiApplication::clipboard()->text(), id);
        const auto &shown = snackBarMessengerProvider(f.c).current();
        QVERIFY(shown);
        QCOMPARE(shown->text, QString("Skopiowano ID parafii do schowka"));
        QCOMPARE(shown->duration, std::chrono::milliseconds(4000));
    }
};

// The class with Q_OBJECT sits in a source file, so moc's output has to be included below it for
// the test to link.
SORVIA_TEST(ShellTest)
#include "test_shell.moc"
