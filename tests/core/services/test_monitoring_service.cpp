/*
 * Checks what the monitoring service records, what it sends and what it keeps to itself, using a
 * local server in the role of the error collector. The address in the configuration decides
 * everything else: without a usable one the service stays off and at most writes log lines. Once
 * enabled, breadcrumbs gather in memory and travel with the next captured event, which is posted
 * asynchronously as an envelope. Tests therefore wait for arrivals, and allow a short pause where
 * nothing should arrive. The server is shared, so its request list is cleared before each test, as
 * are the captured log lines.
 */
#include "core/services/monitoring_service.h"
#include "base/logging/secure_logger.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

namespace {
// The event payload of an envelope: header line, item header line, payload.
QJsonObject eventOf(const FakeHttpRequest &r)
{
    // value(2) gives an empty array when there are fewer lines, so a malformed envelope leads to
    // an empty object and not to an out-of-range access.
    const QList<QByteArray> lines = r.body.split('\n');
    return QJsonDocument::fromJson(lines.value(2)).object();
}
} // namespace

class MonitoringServiceTest : public QObject {
    Q_OBJECT
    QStringList lines;
    FakeHttpServer server;

    MonitoringConfig config() const
    {
        MonitoringConfig c;
        // The DSN carries the key before the @ and the project as its path. The service must turn
        // it into the path /api/7/envelope/ and the header entry sentry_key=pubkey.
        c.dsn = QStringLiteral("http://pubkey@127.0.0.1:%1/7").arg(server.port());
        c.environment = QStringLiteral("production");
        c.appVersion = QStringLiteral("2.0.1");
        c.buildNumber = QStringLiteral("41");
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen());
        server.respond("POST", "/api/7/envelope/", 200, "{}");
    }
    void init()
    {
        lines.clear();
        server.requests.clear();
        // The sink is global and captures this fixture; cleanup() clears it so that later log
        // output does not reach a destroyed object.
        SecureLoggerImpl::setSink([this](const QString &l) { lines << l; });
    }
    void cleanup() { SecureLoggerImpl::setSink({}); }

    void withoutDsnOnlyCapturesPrintExactlyTwoLines()
    {
        MonitoringService m;
        // An empty DSN is a valid way to switch monitoring off, so it gives no warning, unlike an
        // unusable one.
        m.init(MonitoringConfig{});
        QVERIFY(!m.isEnabled());
        m.breadcrumb(QStringLiteral("realtime"), QStringLiteral("x"), {{"a", 1}});
        m.captureMessage(QStringLiteral("GlobalRealtime: max reconnect attempts reached"), SentryLevel::warning);
        m.sendSystemStatusReport(QStringLiteral("periodic_heartbeat"), QStringLiteral("degraded"));
        // Breadcrumbs, messages and status reports are dropped silently while the service is off,
        // even at warning level.
        QVERIFY(lines.isEmpty());
        // An exception is still printed locally. The log shows its text only: neither the reason
        // nor the extras may appear in the two lines.
        m.captureException(std::runtime_error("Bazy nie da się otworzyć"), QStringLiteral("AppDatabase.open"),
                           {.extras = {{"table", "baptisms"}}});
        QCOMPARE(lines, (QStringList{"[ERROR] Monitoring capture", "[ERROR_DETAILS] Bazy nie da się otworzyć"}));
        QVERIFY(m.breadcrumbs().isEmpty());
        // Keeps the event loop running for a moment, so a request sent by mistake would be
        // recorded before the check.
        QTest::qWait(50);
        QVERIFY(server.requests.isEmpty());
    }

    void unusableDsnWarnsOnceAndStaysOff()
    {
        MonitoringService m;
        MonitoringConfig c;
        c.dsn = QStringLiteral("not a dsn");
        m.init(c);
        // Bad configuration must not stop the program: init() returns normally and leaves the
        // service disabled.
        QVERIFY(!m.isEnabled());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("[WARNING] GlitchTip/Sentry init failed (non-fatal)"));
    }

    void breadcrumbRedaction_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QVariantMap>("recorded");
        // Keys are matched by a part of their name, so "monkey" is redacted because it ends in
        // "key". The value is replaced but the key stays, and count keeps its number.
        QTest::newRow("secret-looking keys")
            << QVariantMap{{"userPassword", "p"}, {"apiKey", "k"}, {"monkey", "m"}, {"count", 3}}
            << QVariantMap{{"userPassword", "[REDACTED]"}, {"apiKey", "[REDACTED]"}, {"monkey", "[REDACTED]"}, {"count", 3}};
        // Matching ignores case: REFRESH_TOKEN and clientSecret are both caught, while route
        // passes unchanged.
        QTest::newRow("token and secret, any case")
            << QVariantMap{{"REFRESH_TOKEN", "t"}, {"clientSecret", "s"}, {"route", "/home"}}
            << QVariantMap{{"REFRESH_TOKEN", "[REDACTED]"}, {"clientSecret", "[REDACTED]"}, {"route", "/home"}};
        QTest::newRow("nested maps are not examined")
            << QVariantMap{{"payload", QVariantMap{{"password", "p"}}}}
            << QVariantMap{{"payload", QVariantMap{{"password", "p"}}}};
        QTest::newRow("empty data records none") << QVariantMap{} << QVariantMap{};
    }
    void breadcrumbRedaction()
    {
        QFETCH(QVariantMap, data);
        QFETCH(QVariantMap, recorded);
        MonitoringService m;
        m.init(config());
        // init() has already recorded a start-up breadcrumb, so the test compares growth and not
        // an absolute count.
        const qsizetype before = m.breadcrumbs().size();
        m.breadcrumb(QStringLiteral("assistant.query"), QStringLiteral("zapytanie"), data);
        const Breadcrumb crumb = m.breadcrumbs().last();
        QCOMPARE(m.breadcrumbs().size(), before + 1);
        QCOMPARE(crumb.category, QStringLiteral("assistant.query"));
        QCOMPARE(crumb.data, recorded);
        // No level was passed, so this pins the default.
        QCOMPARE(crumb.level, SentryLevel::info);
    }

    void breadcrumbsKeepTheLatestFifty()
    {
        MonitoringService m;
        m.init(config());
        // Together with the start-up entry this makes 61 breadcrumbs, 11 more than are kept. With
        // the newest kept, messages 10 to 59 remain.
        for (int i = 0; i < 60; ++i)
            m.breadcrumb(QStringLiteral("c"), QString::number(i));
        QCOMPARE(m.breadcrumbs().size(), 50);
        QCOMPARE(m.breadcrumbs().last().message, QStringLiteral("59"));
    }

    void captureSendsAnEnvelopeWithTheDsnKey()
    {
        MonitoringService m;
        m.init(config());
        QVERIFY(m.isEnabled());
        // Recorded before the capture, because an event can only carry the breadcrumbs that exist
        // when it is built.
        m.breadcrumb(QStringLiteral("navigation.route"), QStringLiteral("Navigation [push]: / -> /baptisms"));
        // The second argument ends up as extra.reason in the event, while the extras map goes into
        // contexts.extras. The checks below look for each in its own place.
        m.captureException(QStringLiteral("Outbox push failed"), QStringLiteral("Outbox Sync Failed for baptisms"),
                           {.extras = {{"table", "baptisms"}}, .level = SentryLevel::warning});
        // The capture returns before the request is out, so the test waits for it to arrive.
        QTRY_COMPARE(server.requests.size(), 1);
        const FakeHttpRequest r = server.requests.first();
        QCOMPARE(r.path, QStringLiteral("/api/7/envelope/"));
        QCOMPARE(r.header("content-type"), QByteArray("application/x-sentry-envelope"));
        QVERIFY(r.header("x-sentry-auth").contains("sentry_key=pubkey"));
        QVERIFY(r.header("x-sentry-auth").startsWith("Sentry sentry_version=7"));
        const QJsonObject envHeader = QJsonDocument::fromJson(r.body.split('\n').first()).object();
        const QJsonObject event = eventOf(r);
        // The id stands in the envelope header and again in the payload, and both must be the same
        // for the event to be consistent.
        QCOMPARE(envHeader.value("event_id"), event.value("event_id"));
        QCOMPARE(event.value("level").toString(), QStringLiteral("warning"));
        // Put together from the version and the build number: 2.0.1 and 41 give 2.0.1+41 after the
        // application name.
        QCOMPARE(event.value("release").toString(), QStringLiteral("sorvia-app@2.0.1+41"));
        QCOMPARE(event.value("environment").toString(), QStringLiteral("production"));
        QCOMPARE(event.value("extra").toObject().value("reason").toString(), QStringLiteral("Outbox Sync Failed for baptisms"));
        QCOMPARE(event.value("exception").toObject().value("values").toArray().first().toObject().value("value").toString(),
                 QStringLiteral("Outbox push failed"));
        const QJsonObject contexts = event.value("contexts").toObject();
        QCOMPARE(contexts.value("extras").toObject().value("table").toString(), QStringLiteral("baptisms"));
        // No status report was sent in this test: the context comes from init(), which sets it at
        // start-up.
        QCOMPARE(contexts.value("system_status").toObject().value("event").toString(), QStringLiteral("app_startup"));
        const QJsonObject tags = event.value("tags").toObject();
        QCOMPARE(tags.value("runtime").toString(), QStringLiteral("desktop-client"));
        QCOMPARE(tags.value("build_number").toString(), QStringLiteral("41"));
        QStringList crumbs;
        for (const auto &c : event.value("breadcrumbs").toObject().value("values").toArray())
            crumbs << c.toObject().value("category").toString();
        // Oldest first: the breadcrumb made by init() comes before the navigation entry.
        QCOMPARE(crumbs, (QStringList{"system.health", "navigation.route"}));
    }

    void ignoredErrorsAreNotSent()
    {
        MonitoringService m;
        m.init(config());
        // This text and the next are recognised as ordinary network trouble and dropped before
        // anything is posted.
        m.captureException(QStringLiteral("ClientException with statusCode 404"), QStringLiteral("x"));
        m.captureException(QStringLiteral("TimeoutException after 0:00:10"), QStringLiteral("x"));
        // Sent last as a marker: once it has arrived, events captured before it have had their
        // chance to go out too.
        m.captureMessage(QStringLiteral("GlobalRealtime: max reconnect attempts reached"), SentryLevel::warning);
        QTRY_COMPARE(server.requests.size(), 1);
        // Leaves time for a late second request, so the count of one is not accepted too early.
        QTest::qWait(50);
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(eventOf(server.requests.first()).value("message").toObject().value("formatted").toString(),
                 QStringLiteral("GlobalRealtime: max reconnect attempts reached"));
    }

    void statusReports_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("alerts");
        // "healthy" and "online" both count as good and leave only a breadcrumb; "degraded" also
        // raises an alert.
        QTest::newRow("healthy") << "healthy" << false;
        QTest::newRow("online") << "online" << false;
        QTest::newRow("degraded") << "degraded" << true;
    }
    void statusReports()
    {
        QFETCH(QString, status);
        QFETCH(bool, alerts);
        MonitoringService m;
        m.init(config());
        m.sendSystemStatusReport(QStringLiteral("periodic_heartbeat"), status);
        // The breadcrumb is recorded at once and for good states too, so it is checked before the
        // branch.
        const Breadcrumb crumb = m.breadcrumbs().last();
        QCOMPARE(crumb.category, QStringLiteral("system.health"));
        QCOMPARE(crumb.message, QStringLiteral("System Status: %1 (periodic_heartbeat)").arg(status));
        // No parish has been set on this service, and the field then holds a placeholder instead
        // of being left out.
        QCOMPARE(crumb.data.value("parish_id").toString(), QStringLiteral("anonymous"));
        QCOMPARE(crumb.data.value("is_web"), QVariant(false));
        if (!alerts) {
            // The quiet case has no arrival to wait for, so a fixed pause has to do.
            QTest::qWait(100);
            QCOMPARE(server.requests.size(), 0);
        } else {
            // The alert goes out over the network: it is waited for, not given a fixed time.
            QTRY_COMPARE(server.requests.size(), 1);
            const QJsonObject event = eventOf(server.requests.first());
            QCOMPARE(event.value("level").toString(), QStringLiteral("warning"));
            QCOMPARE(event.value("extra").toObject().value("reason").toString(), QStringLiteral("SystemStatusReport"));
            // The alert travels as an exception event, not as a message, which is why its text is
            // found under exception.values.
            QCOMPARE(event.value("exception").toObject().value("values").toArray().first().toObject().value("value").toString(),
                     QStringLiteral("System Status Alert: degraded (periodic_heartbeat)"));
        }
    }

    void heartbeatRestartLeavesOneTimer()
    {
        MonitoringService m;
        m.startHeartbeatTimer();
        m.startHeartbeatTimer();
        // No event loop runs between the two starts and this count, so an old timer merely
        // scheduled with deleteLater() would still be found as a second child.
        QCOMPARE(m.findChildren<QTimer *>().size(), 1);
        QVERIFY(m.heartbeatTimer()->isActive());
        // The interval is in milliseconds: 900 seconds, that is 15 minutes.
        QCOMPARE(m.heartbeatTimer()->interval(), 900 * 1000);
    }

    void libraryLogRecordsBecomeBreadcrumbs()
    {
        MonitoringService m;
        m.init(config());
        // Nothing is handed to the service directly: an ordinary Qt log call has to reach it, and
        // has to do so synchronously, since the next line already reads the breadcrumb.
        qInfo("Sieć dostępna");
        QCOMPARE(m.breadcrumbs().last().message, QStringLiteral("Sieć dostępna"));
        QCOMPARE(m.breadcrumbs().last().category, QStringLiteral("log"));
    }
};
SORVIA_TEST(MonitoringServiceTest)
#include "test_monitoring_service.moc"
