/*
 * Drives the router through the app's own routes and checks the location, page, shell and error
 * that result. Most tests change the session or call go, push and pop on the router of a
 * ShellFixture, then read the state back. Two tests build a router of their own, to count
 * redirects and to see which parent widget each page is given. Several fixtures turn on emergency
 * mode so that staff can reach pages the redirect rules would keep from them.
 */
#include "wiring/app_routes.h"
#include "kit/router/page_parent.h"
#include "kit/ui/not_found_page.h"
#include "kit/ui/snack_bar.h"
#include "features/families/presentation/pages/families_list_page.h"
#include "features/families/presentation/pages/family_details_page.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/ocr/presentation/pages/ocr_test_page.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "support/registry.h"
#include "support/shell_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class RouterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsOnSplashWhileSignInIsRestored()
    {
        ShellFixture f(AuthState::loading());
        QCOMPARE(f.router().currentLocation(), QString("/splash"));
        QVERIFY(qobject_cast<SplashPage *>(f.router().currentPage()));

        // A session change runs the redirect rules at once, so the new location can be read on the
        // next line without waiting for events.
        f.session().setAuth(AuthState::signedIn(ShellFixture::staff()));
        QCOMPARE(f.router().currentLocation(), QString("/"));
        f.session().setAuth(AuthState::signedOut());
        QCOMPARE(f.router().currentLocation(), QString("/auth/sign-in"));
    }

    void secondFactorChangesRecheckTheLocation()
    {
        ShellFixture f;
        f.router().go("/families");
        // The second factor is now required but not yet passed, so the open page is left for the
        // code page.
        f.session().set2FAEnabled(true);
        QCOMPARE(f.router().currentLocation(), QString("/auth/verify-2fa"));
        f.session().set2FAVerifiedInSession(true);
        // Passing the check leads to "/" and not back to "/families"; the earlier location is not
        // restored.
        QCOMPARE(f.router().currentLocation(), QString("/"));
    }

    void operatorLocationsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("objectName");
        // The query takes no part in choosing the page but stays in the current location, which is
        // compared in full below.
        QTest::newRow("console") << "/admin/core?tab=3" << "superadminDashboardPage";
        QTest::newRow("console, second path") << "/tarnwick-admin" << "superadminDashboardPage";
        QTest::newRow("operator parish detail") << "/admin/core/parish/p9" << "superadminParishDetailPage";
        QTest::newRow("operator parish, own path") << "/admin/parish/p9" << "superadminParishDetailPage";
    }
    void operatorLocationsOpenTheirPages()
    {
        QFETCH(QString, location);
        QFETCH(QString, objectName);
        ShellFixture f(AuthState::signedIn(ShellFixture::staff()), true);
        // Emergency mode lets staff through; the pages' own guard then turns them away.
        f.c.overrideWithValue(isSuperadminUserProvider, std::make_shared<FlagState>(false));
        f.router().go(location);
        QCOMPARE(f.router().currentLocation(), location);
        QWidget *page = f.router().currentPage();
        QVERIFY(page);
        // The named widget may be the page itself or sit inside a wrapper. findChild looks only
        // below the widget it is called on, so both places are checked.
        QVERIFY(page->objectName() == objectName || page->findChild<QWidget *>(objectName));
    }

    void newMassScheduleOpensTheForm()
    {
        ShellFixture f(AuthState::signedIn(ShellFixture::staff()), true);
        f.router().go("/settings/masses/add");
        QCOMPARE(f.router().currentLocation(), QString("/settings/masses/add"));
        QVERIFY(f.router().currentPage()->findChild<intentions::MassFormPage *>()
                || qobject_cast<intentions::MassFormPage *>(f.router().currentPage()));
    }

    void familiesOpenTheListAndOneFamily()
    {
        ShellFixture f(AuthState::signedIn(ShellFixture::staff()), true);
        f.router().go("/families");
        QWidget *shown = f.router().currentPage();
        QVERIFY(qobject_cast<families::FamiliesListPage *>(shown) || shown->findChild<families::FamiliesListPage *>());
        // The last path segment is the family's id; "42" must reach the page as text, unchanged.
        f.router().go("/families/42");
        QCOMPARE(f.router().currentLocation(), QString("/families/42"));
        shown = f.router().currentPage();
        auto *details = qobject_cast<families::FamilyDetailsPage *>(shown);
        if (!details)
            details = shown->findChild<families::FamilyDetailsPage *>();
        QVERIFY(details);
        QCOMPARE(details->familyId(), QStringLiteral("42"));
    }

    void firstCommunionsOpenTheRegister()
    {
        ShellFixture f(AuthState::signedIn(ShellFixture::staff()), true);
        f.router().go("/first-communions");
        QCOMPARE(f.router().currentLocation(), QString("/first-communions"));
        QWidget *page = f.router().currentPage();
        QVERIFY(page);
        const bool found = page->objectName() == QLatin1String("firstCommunionsListPage")
                           || page->findChild<QWidget *>(QStringLiteral("firstCommunionsListPage"));
        QVERIFY(found);
    }

    void cardFilePagesOpen_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("objectName");
        // This path would also fit a family page with the id "pastoral-visits", so the fixed route
        // has to win over the one with an id. The same goes for "analytics" in the next row.
        QTest::newRow("pastoral visits before an id") << "/families/pastoral-visits" << "pastoralVisitsPage";
        QTest::newRow("family statistics before an id") << "/families/analytics" << "familyAnalyticsPage";
        QTest::newRow("registered parishioners") << "/parish/parishioners" << "registeredParishionersPage";
    }
    void cardFilePagesOpen()
    {
        QFETCH(QString, location);
        QFETCH(QString, objectName);
        ShellFixture f(AuthState::signedIn(ShellFixture::staff()), true);
        // Emergency mode lets staff through; the pages' own guard then turns them away.
        f.c.overrideWithValue(isSuperadminUserProvider, std::make_shared<FlagState>(false));
        f.router().go(location);
        QCOMPARE(f.router().currentLocation(), location);
        QWidget *page = f.router().currentPage();
        QVERIFY(page);
        QVERIFY(page->objectName() == objectName || page->findChild<QWidget *>(objectName));
    }

    void recognitionTestRouteOpensTheStatusPage()
    {
        // Without emergency mode staff would be sent from this page to "/" before it could open.
        ShellFixture f(AuthState::signedIn(ShellFixture::staff()), true);
        f.router().go("/admin/ocr");
        QCOMPARE(f.router().currentLocation(), QString("/admin/ocr"));
        QVERIFY(qobject_cast<OcrTestPage *>(f.router().currentPage()));
    }

    void unknownLocationShowsPageNotFound()
    {
        ShellFixture f;
        // The window is put on screen because a button in it is clicked below.
        f.show(1280);
        f.router().go("/nowhere/at-all");
        auto *page = qobject_cast<NotFoundPage *>(f.router().currentPage());
        QVERIFY(page);
        // A location without a route counts as an error in the router as well as showing its own
        // page.
        QVERIFY(f.router().currentError());
        QCOMPARE(page->errorText(), QString("no routes for location: /nowhere/at-all"));
        QStringList texts;
        for (QLabel *l : page->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains("Page Not Found"));
        // No shell around it.
        QVERIFY(!f.router().shell());

        // Going home must also clear the error, or the router would still report one on a valid
        // page.
        QTest::mouseClick(page->findChild<QPushButton *>("homeButton"), Qt::LeftButton);
        QCOMPARE(f.router().currentLocation(), QString("/"));
        QVERIFY(!f.router().currentError());
    }

    void namedRoutesBuildTheirLocations()
    {
        ShellFixture f;
        Router &r = f.router();
        // Values put into a path are percent-encoded, so the space in "p 7" becomes %20.
        QCOMPARE(r.namedLocation("superadminParishDetail", {{"id", "p 7"}}), QString("/tarnwick-admin/parish/p%207"));
        // The third argument becomes the query. Building a location does not navigate; only
        // goNamed below does.
        QCOMPARE(r.namedLocation("adminCore", {}, {{"tab", "2"}}), QString("/admin/core?tab=2"));
        QCOMPARE(r.namedLocation("familyAnalytics"), QString("/families/analytics"));
        QCOMPARE(r.namedLocation("verify2FA"), QString("/auth/verify-2fa"));
        r.goNamed("masses");
        QCOMPARE(r.currentLocation(), QString("/settings/masses"));
    }

    void redirectsStopAfterFive()
    {
        // Declared before the router that uses it, so it is destroyed after the router.
        ProviderContainer c;
        Router::Config config = appRouterConfig();
        int calls = 0;
        // This rule never settles: each call lengthens the path, from "/families" to
        // "/families/x", then "/families/x/x", and so on. Only the router's own limit can end it.
        config.redirect = [&calls](const QString &path) -> std::optional<QString> {
            ++calls;
            return path + "/x";
        };
        config.error = [](const QString &error, RouteContext &) -> QWidget * { return new NotFoundPage(error, {}); };
        config.initialLocation = "/families";
        Router router(c, std::move(config));
        // The first location is resolved in the constructor, so the error page is there without a
        // call to go.
        auto *page = qobject_cast<NotFoundPage *>(router.currentPage());
        QVERIFY(page);
        QVERIFY(page->errorText().startsWith("too many redirects"));
        // Five redirects are followed, and the sixth call is the one that goes over the limit.
        QCOMPARE(calls, 6);
    }

    void pagesStayWhileOnTheStack()
    {
        ShellFixture f;
        f.show(1280);
        Router &r = f.router();
        // Going straight to a nested location also puts its parent "/printouts" on the stack,
        // which is why there is something to pop to.
        r.go("/printouts/pdf-preview");
        QVERIFY(r.canPop());
        // QPointer turns null when its widget is deleted, so the checks below never touch a dead
        // page.
        QPointer<QWidget> preview = r.currentPage();
        r.pop();
        QCOMPARE(r.currentLocation(), QString("/printouts"));
        QPointer<QWidget> printouts = r.currentPage();
        r.push("/printouts/pdf-preview");
        // A popped page is not used again: pushing the same location makes a new one. If the old
        // page is already gone, the pointer is null and the check still holds.
        QVERIFY(r.currentPage() != preview.data());
        r.pop();
        // Gives pending events a chance to run first, so that a page wrongly released by the pop
        // does not look kept.
        f.settle();
        QCOMPARE(r.currentPage(), printouts.data()); // the same page, kept
        QVERIFY(printouts);
    }

    void poppingHidesTheSnackBar()
    {
        ShellFixture f;
        Router &r = f.router();
        r.go("/settings");
        r.push("/settings/masses");
        auto &messenger = snackBarMessengerProvider(f.c);
        messenger.show("Zapisano");
        QVERIFY(messenger.current());
        r.pop();
        // Read directly after pop, with no wait, so the message has to be cleared as part of the
        // pop itself.
        QVERIFY(!messenger.current());
        QCOMPARE(r.currentLocation(), QString("/settings"));
    }

    void outsidePagesReplaceTheShell()
    {
        ShellFixture f;
        f.show(1280);
        Router &r = f.router();
        r.go("/");
        QVERIFY(r.shell());
        QVERIFY(r.shell()->isVisible());
        f.session().signOut();
        f.settle();
        QCOMPARE(r.currentLocation(), QString("/auth/sign-in"));
        // The shell is gone from the router, not merely hidden, once a page outside it is shown.
        QVERIFY(!r.shell());
    }

    // A page that goes straight into the view is made under it; pages of the shell, and pages
    // made before the view exists, are not.
    void pagesOutsideTheShellAreMadeInTheView()
    {
        ShellFixture f;
        QList<QWidget *> parents;
        // Records the parent on offer at the moment a page is built, then uses it as the page's
        // parent.
        const PageBuilder build = [&parents](const RouteMatch &, RouteContext &) -> QWidget * {
            parents << routerPageParent();
            return new QWidget(routerPageParent());
        };
        Router::Config config;
        config.animate = false;
        config.initialLocation = QStringLiteral("/a");
        // The last field is what sets "/c" apart: it is true for a page inside the shell and false
        // for one that goes straight into the view.
        config.routes = {RouteDef{QStringLiteral("/a"), QStringLiteral("a"), build, {}, false},
                         RouteDef{QStringLiteral("/b"), QStringLiteral("b"), build, {}, false},
                         RouteDef{QStringLiteral("/c"), QStringLiteral("c"), build, {}, true}};
        Router router(f.c, config);
        // The test owns the view. Being declared after the router, it is destroyed before it.
        const std::unique_ptr<QWidget> view(router.view());
        router.go(QStringLiteral("/b"));
        QCOMPARE(router.currentPage()->parentWidget(), view.get());
        router.go(QStringLiteral("/c"));
        // One entry for each page built: "/a" was made in the constructor before there was a view,
        // "/b" under the view, and "/c" for the shell, so without a parent.
        QCOMPARE(parents, (QList<QWidget *>{nullptr, view.get(), nullptr}));
        // The parent is on offer only while a page is being built; left set, it would catch
        // widgets made later for other places.
        QVERIFY(!routerPageParent());
    }
};

SORVIA_TEST(RouterTest)
#include "test_router.moc"
