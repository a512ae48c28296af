/*
 * Sends named events as JSON to the "/event" address of the configured server and answers each one
 * with a future bool. Settings are resolved from key lists, stored by configure() and read again
 * by each trackEvent() call, so configure() has to run before events can leave. While the address
 * or the client secret is empty, as in a default config, trackEvent() answers false without
 * touching the network.
 */
#include "core/services/open_panel_analytics_service.h"

#include "core/services/http_call.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPromise>

namespace {
const QByteArray browserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36 SorviaApp/1.0");

QString firstSetting(const EnvLookup &envFile, const EnvLookup &processEnv, std::initializer_list<const char *> keys,
                     const QString &fallback)
{
    // The list order is the precedence: when both OPENPANEL_URL and OPDASH_URL resolve, the first
    // is used. A key that resolves to nothing moves the search on to the next one.
    for (const char *k : keys) {
        if (auto v = resolveSetting(envFile, processEnv, QString::fromLatin1(k)))
            return *v;
    }
    return fallback;
}
} // namespace

OpenPanelConfig OpenPanelConfig::resolve(const EnvLookup &envFile, const EnvLookup &processEnv)
{
    OpenPanelConfig c;
    c.baseUrl = firstSetting(envFile, processEnv, {"OPENPANEL_URL", "OPDASH_URL"}, defaultBaseUrl());
    c.clientSecret = firstSetting(envFile, processEnv, {"OPENPANEL_CLIENT_SECRET", "OPDASH_CLIENT_SECRET"}, {});
    c.projectId = firstSetting(envFile, processEnv, {"OPENPANEL_PROJECT_ID", "OPDASH_PROJECT_ID"}, QStringLiteral("sorvia"));
    // The second lookup is left empty here, so APP_ENV counts only when the environment file holds
    // it.
    c.environment = firstSetting(envFile, {}, {"APP_ENV"}, QStringLiteral("development"));
    return c;
}

OpenPanelAnalyticsService::OpenPanelAnalyticsService(OpenPanelConfig config, QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    configure(std::move(config));
}

OpenPanelAnalyticsService &OpenPanelAnalyticsService::instance()
{
    // Created on first use and never deleted, so it is not torn down after the application object
    // at exit. It starts unconfigured.
    static auto *service = new OpenPanelAnalyticsService(OpenPanelConfig{});
    return *service;
}

void OpenPanelAnalyticsService::configure(OpenPanelConfig config)
{
    // "host/" becomes "host", so adding "/event" later gives "host/event" and not "host//event".
    if (config.baseUrl.endsWith(QLatin1Char('/')))
        config.baseUrl.chop(1);
    m_config = std::move(config);
}

QFuture<bool> OpenPanelAnalyticsService::trackEvent(const QString &name, const QVariantMap &properties)
{
    // QPromise can only be moved, while the answer lambda is copied into the reply callback; the
    // shared pointer lets the copies settle the same promise.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto answer = [promise](bool ok) {
        promise->addResult(ok);
        promise->finish();
    };
    if (!isConfigured()) {
        answer(false);
        return promise->future();
    }
    QVariantMap props{{"app", "sorvia"},
                      {"environment", m_config.environment},
                      {"platform", "windows"},
                      {"timestamp", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
    // The caller's properties go in last and replace a default of the same name: passing
    // "platform" as "web" sends "web".
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        props.insert(it.key(), it.value());
    const QJsonObject body{{"name", name},
                           {"profile_id", "anonymous"},
                           {"project_id", m_config.projectId},
                           {"properties", QJsonObject::fromVariantMap(props)}};

    QNetworkRequest request(QUrl(m_config.baseUrl + QStringLiteral("/event")));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", browserAgent);
    request.setRawHeader("openpanel-auth", m_config.clientSecret.toUtf8());
    // A refused or failed request ends as a plain false; the reason is not passed on to the
    // caller.
    HttpCall::send(*m_network, request, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact),
                   {.timeoutMs = m_config.timeoutMs}, this,
                   [answer](const ServiceHttpResponse &r) { answer(r.isSuccess()); });
    return promise->future();
}
