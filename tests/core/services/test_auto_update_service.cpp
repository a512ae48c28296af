/*
 * Drives the update service against one local HTTP server and checks which manifests count as
 * newer, and when a downloaded installer may be started. Tests put the manifest body and status
 * into fixture fields before they ask for a check; the server's handler reads those fields when
 * the request arrives. The check's answer comes back as a future, while the analytics event, the
 * download and the installer start follow on the event loop and are waited for separately. A
 * second, smaller fixture checks parish ids and the notification switch, using fresh preferences
 * and captured log lines.
 */
#include "core/services/auto_update_service.h"
#include "core/services/monitoring_service.h"
#include "core/services/notification_service.h"
#include "core/services/open_panel_analytics_service.h"
#include "core/services/parish_service.h"
#include "base/storage/preferences.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Stands in for the platform installer: the test picks the verdict through valid, and a start is
// only recorded, so no process is launched.
class FakeInstaller : public UpdateInstaller {
public:
    bool valid = false;
    QStringList started;
    QStringList arguments;
    bool verify(const QString &, QString *why) override
    {
        // The reason is written only on refusal, so why must point to a string whenever valid is
        // false.
        if (!valid)
            *why = QStringLiteral("unsigned");
        return valid;
    }
    bool startDetached(const QString &path, const QStringList &args) override
    {
        started << path;
        arguments = args;
        return true;
    }
};
} // namespace

class AutoUpdateServiceTest : public QObject {
    Q_OBJECT
    FakeHttpServer server;
    // Downloads land here, and the directory is removed together with the fixture. It is shared by
    // the tests, so an installer file from one row can still be present in the next.
    QTemporaryDir dir;
    QByteArray manifest;
    int manifestStatus = 200;

    // The baseline that the manifest rows are measured against: version 1.4.2, build 40. The
    // address ends in a slash on purpose, and the request must still arrive at
    // /api/releases/latest.json without a doubled slash.
    AutoUpdateConfig config() const
    {
        AutoUpdateConfig c;
        c.appUrl = server.baseUrl() + QStringLiteral("/");
        c.version = QStringLiteral("1.4.2");
        c.buildNumber = QStringLiteral("40");
        c.downloadDir = dir.path();
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen());
        // The handler captures the fixture and not the values, so a test can change manifest and
        // manifestStatus without registering the route again.
        server.route("GET", "/api/releases/latest.json",
                     [this](const FakeHttpRequest &) { return FakeHttpResponse{manifestStatus, manifest}; });
        server.respond("GET", "/Sorvia-Setup.exe", 200, "MZ-installer-bytes");
        server.respond("POST", "/event", 200, "{}");
    }
    void init()
    {
        // Later checks use first() and exact counts, so requests of an earlier row must be gone.
        // The manifest body is not reset here; a test that runs a check sets its own.
        server.requests.clear();
        manifestStatus = 200;
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("higher");
        // Parts are compared as numbers: 10 is above 2, whereas as text "1.4.10" would sort before
        // "1.4.2".
        QTest::newRow("number, not text") << "1.4.10" << "1.4.2" << true;
        QTest::newRow("lower") << "1.4.1" << "1.4.2" << false;
        QTest::newRow("equal") << "1.4.2" << "1.4.2" << false;
        QTest::newRow("more parts") << "1.4.2.0" << "1.4.2" << true;
        QTest::newRow("fewer parts") << "1.4" << "1.4.2" << false;
        // Read leniently this would win, since 5 is above 4. The part "0-beta" is no number, and
        // then the answer is false.
        QTest::newRow("not a number") << "1.5.0-beta" << "1.4.2" << false;
    }
    void versionComparison()
    {
        QFETCH(QString, latest);
        QFETCH(QString, running);
        QFETCH(bool, higher);
        QCOMPARE(AutoUpdateService::isVersionHigher(latest, running), higher);
    }

    void manifestDecides_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("runningBuild");
        QTest::addColumn<bool>("newer");
        // Equal versions, but build 41 is above 40, which is enough alone.
        QTest::newRow("build decides") << 200 << QByteArray(R"({"version":"1.4.2","build_number":41})") << "40" << true;
        // The opposite case: build 12 is below 40, yet 1.4.10 is above 1.4.2. Either criterion
        // suffices.
        QTest::newRow("version decides") << 200 << QByteArray(R"({"version":"1.4.10","build_number":12})") << "40" << true;
        // An equal build number is not newer, and 1.4.1 is below 1.4.2, so neither criterion
        // holds.
        QTest::newRow("not newer") << 200 << QByteArray(R"({"version":"1.4.1","build_number":40})") << "40" << false;
        // A build number sent as a string voids the manifest: neither 9.0.0 nor "99" yields a
        // release.
        QTest::newRow("build sent as text") << 200 << QByteArray(R"({"version":"9.0.0","build_number":"99"})") << "40" << false;
        // Version 1.0.0 is below 1.4.2, so the positive answer can only come from the build
        // number: build 1 counts as newer than a running build that cannot be parsed.
        QTest::newRow("running build not a number") << 200 << QByteArray(R"({"version":"1.0.0","build_number":1})") << "x" << true;
        // Statuses other than 200 must resolve to an empty answer and not to a failed future.
        QTest::newRow("304") << 304 << QByteArray() << "40" << false;
        QTest::newRow("404") << 404 << QByteArray() << "40" << false;
    }
    void manifestDecides()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, json);
        QFETCH(QString, runningBuild);
        QFETCH(bool, newer);
        manifestStatus = status;
        manifest = json;
        MonitoringService monitoring;
        // Analytics points at the same fake server, which makes the event observable through the
        // request list.
        OpenPanelAnalyticsService analytics(OpenPanelConfig{server.baseUrl(), QStringLiteral("s")});
        AutoUpdateConfig c = config();
        c.buildNumber = runningBuild;
        AutoUpdateService updates(c, monitoring, analytics, nullptr);
        const auto release = awaitFuture(updates.checkForUpdatesSilently());
        QCOMPARE(release.has_value(), newer);
        QCOMPARE(server.requestsTo("/api/releases/latest.json").first().header("accept"), QByteArray("application/json"));
        if (newer) {
            // The future does not promise that the event has been posted, so its arrival is waited
            // for.
            QTRY_COMPARE(server.requestsTo("/event").size(), 1);
            QCOMPARE(QJsonDocument::fromJson(server.requestsTo("/event").first().body).object().value("name").toString(),
                     QStringLiteral("app_update_detected"));
        }
    }

    void installerIsStartedOnlyWhenVerified_data()
    {
        QTest::addColumn<bool>("valid");
        QTest::newRow("signature fails") << false;
        QTest::newRow("signature verified") << true;
    }
    void installerIsStartedOnlyWhenVerified()
    {
        QFETCH(bool, valid);
        manifest = QStringLiteral(R"({"version":"2.0.0","build_number":50,"download_url_windows":"%1/Sorvia-Setup.exe"})")
                       .arg(server.baseUrl())
                       .toUtf8();
        // Held through a pointer so that capturing can end before the checks, once the lines have
        // been copied out.
        auto log = std::make_unique<LogCapture>();
        MonitoringService monitoring;
        OpenPanelAnalyticsService analytics(OpenPanelConfig{});
        FakeInstaller installer;
        installer.valid = valid;
        // The service gets the address of the installer, which is declared earlier and therefore
        // destroyed later.
        AutoUpdateService updates(config(), monitoring, analytics, &installer);
        // The spy is attached before the first check, because the download may finish while a
        // future is being awaited.
        QSignalSpy finished(&updates, &AutoUpdateService::applyFinished);
        // The release is reported as soon as the manifest is judged; the download goes on in the
        // background, and the next check relies on that.
        QVERIFY(awaitFuture(updates.checkForUpdatesSilently()).has_value());
        // A second check while the download runs answers nothing at once.
        QVERIFY(!awaitFuture(updates.checkForUpdatesSilently()).has_value());
        QTRY_COMPARE(finished.size(), 1);
        const QStringList lines = log->lines();
        log.reset();
        if (valid) {
            QCOMPARE(installer.started, QStringList{updates.installerPath()});
            QCOMPARE(installer.arguments,
                     (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/CLOSEAPPLICATIONS"}));
            // The file must hold exactly the bytes the server sent, so a truncated or altered
            // download shows up here.
            QFile f(updates.installerPath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("MZ-installer-bytes"));
        } else {
            // After a refusal nothing is started and the downloaded file is deleted, so it cannot
            // be run later by mistake.
            QVERIFY(installer.started.isEmpty());
            QVERIFY(!QFile::exists(updates.installerPath()));
            QCOMPARE(lines.first(), QStringLiteral("[WARNING] Błąd podczas pobierania aktualizacji w tle"));
        }
    }

    void withoutAVerifierNothingIsDownloaded()
    {
        manifest = QStringLiteral(R"({"version":"2.0.0","build_number":50,"download_url_windows":"%1/Sorvia-Setup.exe"})")
                       .arg(server.baseUrl())
                       .toUtf8();
        MonitoringService monitoring;
        OpenPanelAnalyticsService analytics(OpenPanelConfig{});
        AutoUpdateService updates(config(), monitoring, analytics, nullptr);
        QSignalSpy available(&updates, &AutoUpdateService::updateAvailable);
        QVERIFY(awaitFuture(updates.checkForUpdatesSilently()).has_value());
        QCOMPARE(available.size(), 1);
        // An absence cannot be waited for. The pause keeps the event loop running, so a download
        // begun by mistake would reach the server before the next check.
        QTest::qWait(50);
        QVERIFY(server.requestsTo("/Sorvia-Setup.exe").isEmpty());
        QVERIFY(!updates.isApplying());
    }
};
SORVIA_TEST(AutoUpdateServiceTest)

class SmallServicesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parishIdIsStablePerUser()
    {
        const QString a = ParishUtils::generateParishId(QStringLiteral("user-1"));
        QCOMPARE(ParishUtils::generateParishId(QStringLiteral("user-1")), a);
        // A version 5 UUID is computed from a name with SHA-1, which is why the same user gets the
        // same id in each run.
        QCOMPARE(QUuid::fromString(a).version(), QUuid::Sha1);
        // Without a user there is nothing to derive from, so two calls give two different ids.
        QVERIFY(ParishUtils::generateParishId(QString()) != ParishUtils::generateParishId(QString()));
    }

    void notificationSwitch_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("line");
        // The line column is a prefix; the error text after it is left open. Switching on attempts
        // a token sync, which fails in this setup and logs one line.
        QTest::newRow("on") << true << false << "[NotificationService] Error syncing token: ";
        QTest::newRow("off with session") << false << true << "[NotificationService] Error removing token: ";
        // With no session there is no token to remove, so nothing is attempted and nothing is
        // logged.
        QTest::newRow("off without session") << false << false << "";
    }
    void notificationSwitch()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, session);
        QFETCH(QString, line);
        auto log = std::make_unique<LogCapture>();
        InMemoryPreferences prefs;
        NotificationService service(prefs, [session] { return session; });
        service.toggleNotifications(enabled);
        const QStringList lines = log->lines();
        log.reset();
        QCOMPARE(service.isEnabled(), enabled);
        // The choice is saved even in the rows where the token call logs an error: the switch does
        // not depend on it.
        QCOMPARE(prefs.getBool(QStringLiteral("notifications_enabled")).value(), enabled);
        QCOMPARE(lines.size(), line.isEmpty() ? 0 : 1);
        if (!line.isEmpty())
            QVERIFY(lines.first().startsWith(line));
    }
};
SORVIA_TEST(SmallServicesTest)
#include "test_auto_update_service.moc"
