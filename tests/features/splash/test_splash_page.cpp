/*
 * Drives the splash route with changes of the session state and checks where the router goes.
 * While the state is loading the location stays at /splash; a signed-in state leads to the
 * dashboard after one pre-warm, and a failed one to the sign-in page with none. A pre-warm that
 * throws is logged and does not hold up the navigation.
 */
#include "wiring/app_routes.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "support/log_capture.h"
#include "support/registry.h"
#include "support/shell_fixture.h"

#include <QTest>

#include <stdexcept>

namespace {
class FailingPrewarm : public DashboardPrewarm {
public:
    void prewarm() override { throw std::runtime_error("boom"); }
};
} // namespace

class SplashPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoredSessionLeavesForTheDashboard()
    {
        ShellFixture f(AuthState::loading());
        QCOMPARE(f.router().currentLocation(), QString("/splash"));
        f.session().setAuth(AuthState::loading()); // no change, no move
        QCOMPARE(f.router().currentLocation(), QString("/splash"));
        f.session().setAuth(AuthState::signedIn(ShellFixture::staff()));
        QCOMPARE(f.router().currentLocation(), QString("/"));
        QCOMPARE(dashboardPrewarmProvider(f.c).calls(), 1);
    }

    void failedRestoreLeavesForSignIn()
    {
        ShellFixture f(AuthState::loading());
        f.session().setAuth(AuthState::failed("session expired"));
        QCOMPARE(f.router().currentLocation(), QString("/auth/sign-in"));
        QCOMPARE(dashboardPrewarmProvider(f.c).calls(), 0);
    }

    void prewarmFailureIsLoggedAndNavigationGoesOn()
    {
        ShellFixture f(AuthState::loading());
        // The throwing pre-warm replaces the real one before the router is asked for, so the
        // splash page can only meet this one. The log capture likewise exists before the sign-in
        // that triggers the message.
        f.c.overrideWith<DashboardPrewarm>(dashboardPrewarmProvider,
                                           [](ProviderContainer &) { return std::make_shared<FailingPrewarm>(); });
        f.router();
        LogCapture log;
        f.session().setAuth(AuthState::signedIn(ShellFixture::staff()));
        QVERIFY(log.contains("[SplashPage] Pre-warm failed: boom"));
        QCOMPARE(f.router().currentLocation(), QString("/"));
    }

    // The router starts at /full-sync while a splash page is alive beside it. Signing in would
    // move a shown splash page to "/", so an unchanged location shows that the page checks the
    // route before it acts.
    void pageNoLongerShownDoesNothing()
    {
        ProviderContainer c;
        sessionStateProvider(c).setAuth(AuthState::loading());
        Router::Config config = appRouterConfig();
        config.initialLocation = "/full-sync";
        Router router(c, std::move(config));
        SplashPage page(c, router);
        sessionStateProvider(c).setAuth(AuthState::signedIn(ShellFixture::staff()));
        QCOMPARE(router.currentLocation(), QString("/full-sync"));
    }
};

SORVIA_TEST(SplashPageTest)
#include "test_splash_page.moc"
