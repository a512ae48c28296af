/*
 * Builds the router's configuration: the table of paths with a builder for each page, the frame
 * around the signed-in pages and the error page. Small factories return PageBuilder lambdas, which
 * the router calls with the match and a RouteContext carrying the container and the router.
 * shellRoutes() and outsideRoutes() list the entries, and appRouterConfig() flags the first group
 * for the shell before it appends the second. installAppRoutes() puts the result behind
 * routeTableProvider, while shellFrameDecoratorProvider lets the wiring wrap the frame without
 * this code knowing the wrapper.
 */
#include "wiring/app_routes.h"

#include "base/platform/deferred_library.h"
#include "kit/widgets/deferred_widget.h"
#include "kit/router/page_parent.h"
#include "kit/router/router_provider.h"
#include "kit/router/shell_frame.h"
#include "kit/ui/not_found_page.h"
#include "features/audit_logs/presentation/pages/audit_logs_page.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "features/baptisms/presentation/baptism_register_ui.h"
#include "features/confirmations/presentation/confirmation_register_ui.h"
#include "features/first_communions/presentation/pages/first_communions_list_page.h"
#include "features/sacraments/marriages/presentation/pages/marriages_list_page.h"
#include "features/funerals/presentation/funeral_register_ui.h"
#include "features/fundraising/presentation/pages/fundraising_campaigns_page.h"
#include "features/fundraising/presentation/pages/fundraising_detail_page.h"
#include "features/families/parishioners/registered_parishioners_page.h"
#include "features/families/pastoral_visits/pastoral_visits_page.h"
#include "features/auth/presentation/pages/sign_up_page.h"
#include "features/dashboard/presentation/pages/dashboard_home_page.h"
#include "features/dashboard/presentation/widgets/scaffold_with_navigation.h"
#include "features/families/presentation/pages/families_list_page.h"
#include "features/families/presentation/pages/family_details_page.h"
#include "features/intentions/presentation/pages/intentions_calendar_page.h"
#include "features/intentions/presentation/pages/masses_list_page.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/ocr/presentation/pages/ocr_test_page.h"
#include "features/marketing/presentation/pages/marketing_hub_page.h"
#include "features/newsletters/presentation/pages/newsletter_editor_page.h"
#include "features/offerings/presentation/pages/offerings_page.h"
#include "features/parish_directory/presentation/explore_parishes_page.h"
#include "features/parish_setup/presentation/pages/parish_setup_stepper_page.h"
#include "features/parishioner/presentation/daily_readings_page.h"
#include "features/parishioner/presentation/intentions_sacraments_page.h"
#include "features/parishioner/presentation/prayer_wall_page.h"
#include "features/parish_setup/presentation/widgets/parish_guard.h"
#include "features/printouts/presentation/pages/pdf_preview_page.h"
#include "features/printouts/presentation/pages/printouts_page.h"
#include "features/security/presentation/pages/security_settings_page.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/pages/dev_tools_page.h"
#include "features/security/presentation/pages/setup_2fa_page.h"
#include "features/security/presentation/pages/verify_2fa_page.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "features/support/presentation/help_and_support_page.h"
#include "features/superadmin/presentation/pages/superadmin_dashboard_page.h"
#include "features/superadmin/presentation/pages/superadmin_parish_detail_page.h"
#include "features/sync/presentation/pages/full_sync_page.h"
#include "features/testing/presentation/pages/cross_platform_test_page.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// The Mass schedule form as a page: a new Mass hour, or the one of the path's id.
PageBuilder massFormPage(bool withId)
{
    // The flag is captured by value because the builder runs long after this factory has returned.
    return [withId](const RouteMatch &m, RouteContext &ctx) -> QWidget * {
        // The optional tells the form which case it is in: "/settings/masses/7/edit" gives "7",
        // while "/settings/masses/add" gives no value at all, which differs from an empty id.
        const std::optional<QString> id = withId ? std::optional<QString>(m.pathParameters.value(QStringLiteral("id")))
                                                 : std::nullopt;
        auto *page = new intentions::MassFormPage(ctx.container, id);
        // Only the router's address is taken out of ctx. The saved signal arrives after this
        // builder has returned, when a captured reference to ctx could dangle.
        Router *router = &ctx.router;
        // The page is also the connection's context, so the handler goes away with it. Saving pops
        // the router instead of going to a fixed path, so the form needs no knowledge of where it
        // was opened.
        QObject::connect(page, &intentions::MassFormPage::saved, page, [router] { router->pop(); });
        return page;
    };
}

// The console at one of its two paths; a later "?tab=" link to the same path switches its tab.
PageBuilder operatorConsole(const QString &path)
{
    // The path is copied into the builder and from there into the handler below, because two
    // entries of the table share this factory and each console must react to its own path only.
    return [path](const RouteMatch &m, RouteContext &ctx) -> QWidget * {
        // The match supplies the tab for the first showing; changes of location after that come
        // through the signal connected below.
        auto *page = new SuperadminDashboardPage(ctx.container, &ctx.router, superadminInitialTab(m));
        // With the page as context the connection ends when the page is destroyed. Without it the
        // router would go on calling a lambda that holds a dangling page pointer.
        QObject::connect(&ctx.router, &Router::locationChanged, page, [page, path](const QString &location) {
            // The location is a whole string such as "/admin/core?tab=2"; parsed as a URL it
            // splits into the path "/admin/core" and the query "tab=2".
            const QUrl url(location);
            // The comparison is exact, so going on to "/admin/core/parish/5" leaves the tab alone.
            // A location with the right path but no "tab" counts as a request for tab 0.
            if (url.path() == path)
                page->followRequestedTab(superadminTabOf(QUrlQuery(url)));
        });
        return page;
    };
}

// The operator's page of one parish.
PageBuilder operatorParish()
{
    // Serves three entries of the table, each with an ":id" segment. A pattern without that
    // segment would compile too, but the page would then receive an empty id.
    return [](const RouteMatch &m, RouteContext &ctx) -> QWidget * {
        return new SuperadminParishDetailPage(ctx.container, &ctx.router, m.pathParameters.value(QStringLiteral("id")));
    };
}

// A page that takes the container and the router.
template <typename Page>
PageBuilder page()
{
    // Page must have a constructor taking container, router and parent in this order.
    // routerPageParent() is called at each build, not once when the table is made.
    return [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new Page(ctx.container, ctx.router, routerPageParent()); };
}

// A page that takes the container alone.
template <typename Page>
PageBuilder containerPage()
{
    // The container is the sole argument, so a page listed this way has to report navigation by
    // other means or not navigate. Use page() where the constructor needs the router.
    return [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new Page(ctx.container); };
}

// Entries start outside the shell; markShell() changes that for a whole list. Pages without
// children can leave out the last argument.
RouteDef route(QString path, QString name, PageBuilder build, QList<RouteDef> children = {})
{
    // The values are matched to RouteDef by position, so a change in the order of its members must
    // be followed here.
    return RouteDef{std::move(path), std::move(name), std::move(build), std::move(children), false};
}

// Order matters among siblings: "analytics" and "pastoral-visits" stand before ":id" under
// "/families", or "/families/analytics" would open a family with the id "analytics". A child's
// path has no leading slash and continues its parent's, so "pdf-preview" under "/printouts" is
// reached as "/printouts/pdf-preview". Entries with an empty name are reached by path.
QList<RouteDef> shellRoutes()
{
    return {
        route("/", "dashboard",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new DashboardHomePage(ctx.container); }),
        route("/intentions", "intentions", containerPage<intentions::IntentionsCalendarPage>()),
        route("/analytics", "analytics",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  // The page lives in a separate library and is looked up by the text of its
                  // entry's name. The compiler can't check that text, so a rename of the exported
                  // function must be repeated here.
                  return deferred_library::createWidget(QStringLiteral("app_charts"), "sorvia_analytics_dashboard_page",
                                                        ctx.container);
              }),
        route("/printouts", "printouts",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new PrintoutsPage(ctx.container, &ctx.router); },
              {route("pdf-preview", "pdfPreview", [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  return new PdfPreviewPage(ctx.container, &ctx.router);
              })}),
        route("/baptisms", "baptisms",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return makeBaptismsListPage(ctx.container, &ctx.router); }),
        route("/first-communions", "firstCommunions",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  return makeFirstCommunionsListPage(ctx.container, &ctx.router);
              }),
        route("/confirmations", "confirmations",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  return makeConfirmationsListPage(ctx.container, &ctx.router);
              }),
        route("/marriages", "marriages",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return makeMarriagesListPage(ctx.container, &ctx.router); }),
        route("/families", "families",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  return families::makeFamiliesListPage(ctx.container, &ctx.router);
              },
              {
                  route("analytics", "familyAnalytics",
                        [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                            // Comes from the same library as the "/analytics" page, under another
                            // entry name.
                            return deferred_library::createWidget(QStringLiteral("app_charts"),
                                                                  "sorvia_family_analytics_page", ctx.container);
                        }),
                  route("pastoral-visits", "pastoralVisits",
                        [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                            return new families::PastoralVisitsPage(ctx.container, &ctx.router);
                        }),
                  route(":id", "",
                        [](const RouteMatch &m, RouteContext &ctx) -> QWidget * {
                            // The id is passed on as the text of the path segment: "/families/42"
                            // hands over "42", with no check here that such a family exists.
                            return new families::FamilyDetailsPage(ctx.container, &ctx.router,
                                                                   m.pathParameters.value(QStringLiteral("id")));
                        }),
              }),
        route("/help", "helpAndSupport", containerPage<support::HelpAndSupportPage>()),
        route("/marketing", "marketing",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new marketing::MarketingHubPage(ctx.container); }),
        route("/newsletter-editor", "newsletterEditor",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  return new newsletters::NewsletterEditorPage(ctx.container);
              }),
        route("/fundraising", "fundraising",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  return new fundraising::FundraisingCampaignsPage(ctx.container, &ctx.router);
              },
              {route(":id", "", [](const RouteMatch &m, RouteContext &ctx) -> QWidget * {
                  return fundraising::makeFundraisingDetailRoutePage(ctx.container,
                                                                     m.pathParameters.value(QStringLiteral("id")));
              })}),
        route("/offerings", "offerings", containerPage<offerings::OfferingsPage>()),
        route("/settings", "settings", page<SettingsPage>(),
              {route("audit-logs", "auditLogs", page<audit::AuditLogsPage>())}),
        route("/settings/dev-tools", "devTools",
              [](const RouteMatch &, RouteContext &) -> QWidget * { return new DevToolsPage(); }),
        route("/settings/masses", "masses", containerPage<intentions::MassesListPage>()),
        route("/settings/masses/add", "addMass", massFormPage(false)),
        route("/settings/masses/:id/edit", "", massFormPage(true)),
        route("/parish-setup", "parishSetup",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new ParishSetupStepperPage(ctx.container); }),
        route("/funerals", "funerals",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return makeFuneralsListPage(ctx.container, &ctx.router); }),
        route("/settings/cross-platform-test", "crossPlatformTest",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new CrossPlatformTestPage(ctx.container); }),
        route("/admin/ocr", "ocrTest",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new OcrTestPage(ctx.container); }),
        route("/parish/parishioners", "registeredParishioners",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  return new families::RegisteredParishionersPage(ctx.container, &ctx.router);
              }),
        route("/parishes/explore", "exploreParishes", containerPage<parish_directory::ExploreParishesPage>()),
        route("/parishioner/readings", "dailyReadings", containerPage<parishioner::DailyReadingsPage>()),
        route("/parishioner/prayer-wall", "communityPrayerWall", containerPage<parishioner::CommunityPrayerWallPage>()),
        route("/parishioner/sacraments", "parishionerSacraments",
              containerPage<parishioner::ParishionerIntentionsAndSacramentsPage>()),
        route("/admin/core", "adminCore", operatorConsole(QStringLiteral("/admin/core")),
              {route("parish/:id", "", operatorParish())}),
        route("/admin/parish/:id", "", operatorParish()),
        route("/tarnwick-admin", "superadminDashboard", operatorConsole(QStringLiteral("/tarnwick-admin")),
              {route("parish/:id", "superadminParishDetail", operatorParish())}),
        route("/security/settings", "securitySettings", page<SecuritySettingsPage>()),
        route("/security/setup-2fa", "setup2FA", page<Setup2FAPage>()),
    };
}

// These entries keep the flag that route() gave them, so splash, full sync and the sign-in steps
// appear without the navigation frame.
QList<RouteDef> outsideRoutes()
{
    return {
        route("/splash", "splash",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * { return new SplashPage(ctx.container, ctx.router, routerPageParent()); }),
        route("/full-sync", "fullSync",
              [](const RouteMatch &, RouteContext &ctx) -> QWidget * {
                  auto *page = new FullSyncPage(ctx.container);
                  // This page gets no router and asks for navigation by signal. The router is the
                  // connection's context, so the link ends when either side is destroyed, and its
                  // address is captured rather than the short-lived ctx.
                  QObject::connect(page, &FullSyncPage::navigateRequested, &ctx.router,
                                   [router = &ctx.router](const QString &location) { router->go(location); });
                  return page;
              }),
        route("/auth/sign-in", "login", page<SignInPage>()),
        route("/auth/sign-up", "register", page<SignUpPage>()),
        route("/auth/verify-2fa", "verify2FA", page<Verify2FAPage>()),
    };
}

// Changes the list in place and touches its top-level entries only; nested children keep the value
// they were built with.
void markShell(QList<RouteDef> &routes)
{
    for (RouteDef &r : routes)
        r.inShell = true;
}

} // namespace

// The default decorator has an empty wrap, which leaves the shell as it is. The production wiring
// overrides this provider with SignedInFrame::wrap.
const Provider<ShellFrameDecorator> shellFrameDecoratorProvider{
    "shellFrameDecoratorProvider", [](ProviderContainer &) { return std::make_shared<ShellFrameDecorator>(); }};

// A missing, empty or non-numeric value, or one too large for an int, fails the conversion and
// gives 0. Thus "tab=3" gives 3 and "tab=abc" gives 0. The number isn't compared with the count of
// tabs, so "tab=99" comes back as 99 and the caller has to deal with it.
int superadminTabOf(const QUrlQuery &query)
{
    bool ok = false;
    const int tab = query.queryItemValue(QStringLiteral("tab")).trimmed().toInt(&ok);
    return ok ? tab : 0;
}

int superadminInitialTab(const RouteMatch &match) { return superadminTabOf(match.query); }

Router::Config appRouterConfig()
{
    Router::Config config;
    config.routes = shellRoutes();
    // Must run before the outside routes are appended, since it flags whatever the list holds at
    // that moment; afterwards the splash and sign-in pages would be flagged as well.
    markShell(config.routes);
    config.routes += outsideRoutes();
    // Runs when the router needs the frame, not when the table is made. The decorator is therefore
    // looked up late, and an override installed after the routes still takes effect.
    config.shell = [](RouteContext &ctx) -> ShellFrame * {
        auto *shell = new ScaffoldWithNavigation(ctx.container, ctx.router);
        // Lives with the shell: opens the parish setup while the parish has no name.
        new ParishGuard(ctx.container, shell);
        const ShellFrameDecorator &decorator = shellFrameDecoratorProvider(ctx.container);
        // wrap is a callable that may be unset, and calling it unchecked would then fail. When it
        // is set, the frame it returns takes the shell's place for the router.
        return decorator.wrap ? decorator.wrap(ctx.container, shell) : shell;
    };
    config.error = [](const QString &error, RouteContext &ctx) -> QWidget * {
        // The address outlives ctx: the callback below runs when the user leaves the error page,
        // after this builder has returned.
        Router *router = &ctx.router;
        return new NotFoundPage(error, [router] { router->go(AppPaths::dashboard); });
    };
    config.redirectLimit = 5;
    config.initialLocation = AppPaths::splash;
    return config;
}

// Registers a factory, so the table is built when the provider is created and not during
// installation.
void installAppRoutes(ProviderContainer &container)
{
    container.overrideWith(routeTableProvider,
                           [](ProviderContainer &) { return std::make_shared<Router::Config>(appRouterConfig()); });
}
