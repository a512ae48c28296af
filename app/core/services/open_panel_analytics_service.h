#pragma once

#include "core/services/env_lookup.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QNetworkAccessManager;

struct OpenPanelConfig {
    QString baseUrl;      // "OPENPANEL_URL" / "OPDASH_URL"; one trailing "/" removed
    QString clientSecret; // "OPENPANEL_CLIENT_SECRET" / "OPDASH_CLIENT_SECRET"; empty: off
    QString projectId = QStringLiteral("sorvia");
    QString environment = QStringLiteral("development"); // "APP_ENV"
    int timeoutMs = 5000;

    static QString defaultBaseUrl() { return QStringLiteral("https://analytics.sorvia.pl"); }
    static OpenPanelConfig resolve(const EnvLookup &envFile, const EnvLookup &processEnv = processEnvironmentLookup());
    // From the environment file loaded at start, then the process environment.
    static OpenPanelConfig fromEnvironment() { return resolve(environmentFileLookup()); }
};

// Anonymous product-analytics events to an OpenPanel server. Never disturbs its caller:
// every failure answers false.
class OpenPanelAnalyticsService : public QObject {
    Q_OBJECT
public:
    explicit OpenPanelAnalyticsService(OpenPanelConfig config, QObject *parent = nullptr);
    // The process-wide client; configure() sets it up once at start.
    static OpenPanelAnalyticsService &instance();
    void configure(OpenPanelConfig config);

    bool isConfigured() const { return !m_config.baseUrl.isEmpty() && !m_config.clientSecret.isEmpty(); }
    const OpenPanelConfig &config() const { return m_config; }

    // True when the server accepted the event (2xx within the time-out).
    QFuture<bool> trackEvent(const QString &name, const QVariantMap &properties = {});

private:
    OpenPanelConfig m_config;
    QNetworkAccessManager *m_network;
};
