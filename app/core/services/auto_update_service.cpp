#include "core/services/auto_update_service.h"

#include "base/config/environment.h"
#include "base/platform/platform_facilities.h"
#include "core/services/http_call.h"
#include "core/services/monitoring_service.h"
#include "core/services/open_panel_analytics_service.h"
#include "base/utils/product_info.h"
#include "base/logging/secure_logger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QTimer>
#include <cmath>

AutoUpdateService::AutoUpdateService(AutoUpdateConfig config, MonitoringService &monitoring,
                                     OpenPanelAnalyticsService &analytics, UpdateInstaller *installer, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_monitoring(monitoring), m_analytics(analytics),
      m_installer(installer), m_network(new QNetworkAccessManager(this))
{
}

AutoUpdateConfig AutoUpdateConfig::fromEnvironment()
{
    AutoUpdateConfig config;
    config.appUrl = Environment::appUrl();
    config.version = packageVersion();
    config.buildNumber = packageBuildNumber();
    return config;
}

AutoUpdateService &AutoUpdateService::instance()
{
    static auto *service = new AutoUpdateService(AutoUpdateConfig{}, MonitoringService::instance(),
                                                 OpenPanelAnalyticsService::instance(),
                                                 PlatformFacilities::instance().get<UpdateInstaller>().get());
    return *service;
}

QString AutoUpdateService::installerPath() const
{
    return m_config.downloadDir + QStringLiteral("/Sorvia-Update.exe");
}

QStringList AutoUpdateService::installerArguments()
{
    return {QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
            QStringLiteral("/CLOSEAPPLICATIONS")};
}

void AutoUpdateService::initBackgroundChecks()
{
    QTimer::singleShot(firstCheckDelayMs, this, [this] { checkForUpdatesSilently(); });
    delete m_periodic;
    m_periodic = new QTimer(this);
    connect(m_periodic, &QTimer::timeout, this, [this] { checkForUpdatesSilently(); });
    m_periodic->start(checkIntervalMs);
}

bool AutoUpdateService::isVersionHigher(const QString &latest, const QString &running)
{
    auto parts = [](const QString &v, bool *ok) {
        QList<long long> out;
        for (const QString &p : v.split(QLatin1Char('.'))) {
            bool partOk = false;
            out << p.toLongLong(&partOk);
            *ok = *ok && partOk;
        }
        return out;
    };
    bool ok = true;
    const auto a = parts(latest, &ok);
    const auto b = parts(running, &ok);
    if (!ok)
        return false;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a.at(i) != b.at(i))
            return a.at(i) > b.at(i);
    }
    return a.size() > b.size();
}

std::optional<AppReleaseInfo> AutoUpdateService::parseManifest(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // A value of the wrong type makes the whole manifest unusable.
    for (const char *key : {"version", "title", "release_notes", "download_url_mac", "download_url_windows",
                            "download_url_web", "published_at"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return std::nullopt;
    }
    const QJsonValue critical = o.value(QLatin1String("is_critical"));
    if (!critical.isUndefined() && !critical.isNull() && !critical.isBool())
        return std::nullopt;
    const QJsonValue build = o.value(QLatin1String("build_number"));
    if (!build.isUndefined() && !build.isNull()
        && (!build.isDouble() || build.toDouble() != std::floor(build.toDouble())))
        return std::nullopt;

    AppReleaseInfo r;
    r.version = o.value(QLatin1String("version")).toString(QStringLiteral("1.0.0"));
    r.buildNumber = build.isDouble() ? build.toInt() : 1;
    r.title = o.value(QLatin1String("title")).toString(QStringLiteral("Aktualizacja Sorvia"));
    r.windowsDownloadUrl = o.value(QLatin1String("download_url_windows")).toString();
    r.isCritical = critical.toBool(false);
    return r;
}

QFuture<std::optional<AppReleaseInfo>> AutoUpdateService::checkForUpdatesSilently()
{
    auto promise = std::make_shared<QPromise<std::optional<AppReleaseInfo>>>();
    promise->start();
    auto answer = [this, promise](std::optional<AppReleaseInfo> release) {
        m_checking = false;
        promise->addResult(release);
        promise->finish();
    };
    if (m_checking || m_applying) {
        promise->addResult(std::nullopt);
        promise->finish();
        return promise->future();
    }
    m_checking = true;
    bool buildOk = false;
    const int runningBuild = m_config.buildNumber.toInt(&buildOk);
    const int build = buildOk ? runningBuild : 0;

    QString base = m_config.appUrl.trimmed();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QNetworkRequest request(QUrl(base + QStringLiteral("/api/releases/latest.json")));
    request.setRawHeader("Accept", "application/json");
    HttpCall::send(*m_network, request, "GET", {}, {.timeoutMs = m_config.manifestTimeoutMs}, this,
                   [this, answer, build](const ServiceHttpResponse &r) {
                       if (r.status != 200)
                           return answer(std::nullopt);
                       const auto release = parseManifest(r.body);
                       if (!release)
                           return answer(std::nullopt);
                       const bool newer = release->buildNumber > build
                           || isVersionHigher(release->version, m_config.version);
                       if (!newer)
                           return answer(std::nullopt);
                       const QString latest = QStringLiteral("%1+%2").arg(release->version).arg(release->buildNumber);
                       m_monitoring.breadcrumb(QStringLiteral("system.update"),
                                               QStringLiteral("Wykryto nowszą wersję Sorvia: ") + latest,
                                               {{"current", QStringLiteral("%1+%2").arg(m_config.version).arg(build)},
                                                {"latest", latest},
                                                {"is_critical", release->isCritical}});
                       m_analytics.trackEvent(QStringLiteral("app_update_detected"),
                                              {{"target_version", release->version},
                                               {"target_build", release->buildNumber}});
                       Q_EMIT updateAvailable(*release);
                       applyUpdateInBackground(*release);
                       answer(release);
                   });
    return promise->future();
}

void AutoUpdateService::applyFailed(const QString &error)
{
    logWarning(QStringLiteral("Błąd podczas pobierania aktualizacji w tle"), error);
    CaptureOptions options;
    options.level = SentryLevel::warning;
    m_monitoring.captureException(error, QStringLiteral("AutoUpdateService.download"), options);
}

void AutoUpdateService::applyUpdateInBackground(const AppReleaseInfo &release)
{
    m_applying = true;
    auto finish = [this] {
        m_applying = false;
        Q_EMIT applyFinished();
    };
    // Without a way to verify an installer nothing is downloaded: the update stays reported only.
    if (release.windowsDownloadUrl.isEmpty() || !m_installer)
        return finish();

    QNetworkRequest request{QUrl(release.windowsDownloadUrl)};
    // An installer, not an answer: its own, larger bound.
    HttpCall::send(*m_network, request, "GET", {},
                   {.timeoutMs = m_config.downloadTimeoutMs, .followRedirects = true, .maxBodyBytes = qint64(1) << 30},
                   this, [this, finish](const ServiceHttpResponse &r) {
                       if (r.status != 200)
                           return finish();
                       const QString path = installerPath();
                       QFile file(path);
                       if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(r.body) != r.body.size()) {
                           applyFailed(QStringLiteral("Nie udało się zapisać pliku instalatora: ") + file.errorString());
                           return finish();
                       }
                       file.close();
                       QString why;
                       if (!m_installer->verify(path, &why)) {
                           QFile::remove(path);
                           applyFailed(QStringLiteral("Podpis instalatora nie został zweryfikowany: ") + why);
                           return finish();
                       }
                       m_monitoring.breadcrumb(QStringLiteral("system.update"),
                                               QStringLiteral("Pobrano pakiet aktualizacji w tle: Sorvia-Update.exe"));
                       m_analytics.trackEvent(QStringLiteral("desktop_update_downloaded"),
                                              {{"platform", "windows"}, {"file_size", r.body.size()}});
                       if (!m_installer->startDetached(path, installerArguments()))
                           applyFailed(QStringLiteral("Nie udało się uruchomić instalatora aktualizacji."));
                       finish();
                   });
}
