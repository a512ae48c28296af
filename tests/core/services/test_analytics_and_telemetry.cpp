/*
 * Runs the analytics service and the navigation observer against a fake HTTP server on this
 * machine. The service posts an event and answers with a future bool, and the server records the
 * request so that its headers and body can be checked. The observer turns a route change into two
 * things: a breadcrumb in monitoring and a screen event sent through analytics. One server serves
 * the whole class, and its answer is steered by two fields that are reset before each test.
 */
#include "core/services/monitoring_service.h"
#include "core/services/open_panel_analytics_service.h"
#include "core/services/sorvia_telemetry_observer.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// A body that is not a JSON object gives an empty object, so the comparisons on its fields fail
// instead of crashing.
QJsonObject bodyOf(const FakeHttpRequest &r) { return QJsonDocument::fromJson(r.body).object(); }
} // namespace

class OpenPanelAnalyticsTest : public QObject {
    Q_OBJECT
    FakeHttpServer server;
    // The route handler reads these two at the time of the request, so a test may change them
    // after the route is set up.
    int status = 200;
    bool silent = false;

    OpenPanelConfig config(const QString &secret = QStringLiteral("sekret")) const
    {
        OpenPanelConfig c;
        // The added slash is there on purpose: the service has to cope with an address that ends
        // in one.
        c.baseUrl = server.baseUrl() + QStringLiteral("/");
        c.clientSecret = secret;
        c.projectId = QStringLiteral("parafia");
        c.environment = QStringLiteral("production");
        // Kept short so that the row without an answer ends soon.
        c.timeoutMs = 300;
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Listening has to come first, since config() and the monitoring address are built from
        // the server's own address and port.
        QVERIFY(server.listen());
        server.route("POST", "/event", [this](const FakeHttpRequest &) {
            FakeHttpResponse r{status, "{}"};
            r.silent = silent;
            return r;
        });
    }
    // Qt Test calls this before each test function and each data row, so requests counted in one
    // row do not leak into the next.
    void init()
    {
        server.requests.clear();
        status = 200;
        silent = false;
    }

    void unconfiguredAnswersFalseWithoutACall()
    {
        // A missing client secret alone makes the service unconfigured, even though the address
        // and project are set.
        OpenPanelAnalyticsService analytics(config(QString()));
        QVERIFY(!analytics.isConfigured());
        QCOMPARE(awaitFuture(analytics.trackEvent(QStringLiteral("screen_view"))), false);
        // The pause gives a stray request time to arrive; without it the empty list would prove
        // little.
        QTest::qWait(50);
        QVERIFY(server.requests.isEmpty());
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("204") << 204 << false << true;
        // A redirect counts as a refusal, just like a server error.
        QTest::newRow("301") << 301 << false << false;
        QTest::newRow("500") << 500 << false << false;
        // The status is 200 here, so only the missing answer can make the result false.
        QTest::newRow("no answer in time") << 200 << true << false;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(bool, silent);
        QFETCH(bool, accepted);
        // The fetched locals hide the fields of the same name, so this-> is needed to reach the
        // ones the server reads.
        this->status = status;
        this->silent = silent;
        OpenPanelAnalyticsService analytics(config());
        QCOMPARE(awaitFuture(analytics.trackEvent(QStringLiteral("app_update_detected"))), accepted);
    }

    void wireFormat()
    {
        OpenPanelAnalyticsService analytics(config());
        // Only platform and file_size are passed in. The app name, environment and timestamp
        // checked below are added by the service, and the number must arrive as a number.
        QVERIFY(awaitFuture(analytics.trackEvent(QStringLiteral("desktop_update_downloaded"),
                                           {{"platform", "linux-test"}, {"file_size", 42}})));
        QCOMPARE(server.requests.size(), 1);
        const FakeHttpRequest r = server.requests.first();
        QCOMPARE(r.path, QStringLiteral("/event")); // one slash after the trailing "/" of the address
        QCOMPARE(r.header("openpanel-auth"), QByteArray("sekret"));
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        QVERIFY(r.header("user-agent").endsWith("SorviaApp/1.0"));
        const QJsonObject body = bodyOf(r);
        QCOMPARE(body.value("name").toString(), QStringLiteral("desktop_update_downloaded"));
        QCOMPARE(body.value("profile_id").toString(), QStringLiteral("anonymous"));
        QCOMPARE(body.value("project_id").toString(), QStringLiteral("parafia"));
        const QJsonObject props = body.value("properties").toObject();
        QCOMPARE(props.value("platform").toString(), QStringLiteral("linux-test"));
        QCOMPARE(props.value("app").toString(), QStringLiteral("sorvia"));
        QCOMPARE(props.value("environment").toString(), QStringLiteral("production"));
        QCOMPARE(props.value("file_size").toInt(), 42);
        // The final Z marks the time as UTC.
        QVERIFY(props.value("timestamp").toString().endsWith(QLatin1Char('Z')));
    }

    void settingsResolveFromFileThenProcess()
    {
        // The first address key holds only spaces and is treated as not set, so the second one is
        // used, with its spaces trimmed and its closing slash dropped.
        const EnvLookup file = [](const QString &k) -> std::optional<QString> {
            if (k == QLatin1String("OPENPANEL_URL"))
                return QStringLiteral("   ");
            if (k == QLatin1String("OPDASH_URL"))
                return QStringLiteral(" https://op.example/ ");
            return std::nullopt;
        };
        // The file lookup knows no secret, so it is taken from the process. Neither lookup knows
        // the project or the environment, which therefore get their defaults.
        const EnvLookup process = [](const QString &k) -> std::optional<QString> {
            if (k == QLatin1String("OPDASH_CLIENT_SECRET"))
                return QStringLiteral("z-procesu");
            return std::nullopt;
        };
        OpenPanelAnalyticsService analytics(OpenPanelConfig::resolve(file, process));
        QCOMPARE(analytics.config().baseUrl, QStringLiteral("https://op.example"));
        QCOMPARE(analytics.config().clientSecret, QStringLiteral("z-procesu"));
        QCOMPARE(analytics.config().projectId, QStringLiteral("sorvia"));
        QCOMPARE(analytics.config().environment, QStringLiteral("development"));
    }

    void observerReportsScreenChanges_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The dialog has no name, so its type, DialogRoute, stands for it, while the page goes by
        // its name. On a pop the direction turns round: the dialog is left and the page below it
        // is the new screen.
        QTest::newRow("push of an unnamed route uses its type") << "push" << "/baptisms" << "DialogRoute";
        QTest::newRow("pop of the last dialog") << "pop" << "DialogRoute" << "/baptisms";
        QTest::newRow("replace") << "replace" << "/baptisms" << "/marriages";
    }
    void observerReportsScreenChanges()
    {
        QFETCH(QString, action);
        QFETCH(QString, from);
        QFETCH(QString, to);
        OpenPanelAnalyticsService analytics(config());
        MonitoringService monitoring;
        MonitoringConfig mc;
        // Monitoring points at the same fake server, so the analytics requests are picked out
        // below by their path.
        mc.dsn = QStringLiteral("http://k@127.0.0.1:%1/1").arg(server.port());
        monitoring.init(mc);
        SorviaTelemetryObserver observer(analytics, monitoring);
        const ObservedRoute page{QStringLiteral("/baptisms"), QStringLiteral("MaterialPage")};
        const ObservedRoute dialog{QString(), QStringLiteral("DialogRoute")};
        if (action == QLatin1String("push"))
            observer.didPush(dialog, page);
        else if (action == QLatin1String("pop"))
            observer.didPop(dialog, page);
        else
            observer.didReplace(ObservedRoute{QStringLiteral("/marriages"), {}}, page);

        // The breadcrumb is there as soon as the observer returns, whereas the event travels over
        // HTTP and has to be waited for.
        const Breadcrumb crumb = monitoring.breadcrumbs().last();
        QCOMPARE(crumb.category, QStringLiteral("navigation.route"));
        QCOMPARE(crumb.message, QStringLiteral("Navigation [%1]: %2 -> %3").arg(action, from, to));
        QCOMPARE(crumb.data, (QVariantMap{{"from", from}, {"to", to}, {"action", action}}));
        QTRY_COMPARE(server.requestsTo(QStringLiteral("/event")).size(), 1);
        const QJsonObject props = bodyOf(server.requestsTo(QStringLiteral("/event")).first()).value("properties").toObject();
        QCOMPARE(props.value("screen_name").toString(), to);
        QCOMPARE(props.value("previous_screen").toString(), from);
    }

    void observerIgnoresAMissingRoute()
    {
        OpenPanelAnalyticsService analytics(config());
        MonitoringService monitoring;
        SorviaTelemetryObserver observer(analytics, monitoring);
        // The previous route is known but the pushed one is not, and without a target screen no
        // event is sent.
        observer.didPush(std::nullopt, ObservedRoute{QStringLiteral("/"), {}});
        QTest::qWait(50);
        QVERIFY(server.requests.isEmpty());
    }
};
SORVIA_TEST(OpenPanelAnalyticsTest)
#include "test_analytics_and_telemetry.moc"
