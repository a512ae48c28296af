#pragma once

#include "core/services/sentry_dsn.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <exception>
#include <optional>

class QNetworkAccessManager;
class QTimer;

enum class SentryLevel { debug, info, warning, error, fatal };
QString sentryLevelName(SentryLevel level);

// Fixed at init; the start-up fills it from the environment file and the package version.
struct MonitoringConfig {
    QString dsn;                                      // "GLITCHTIP_DSN", else "SENTRY_DSN"; empty: off
    QString environment = QStringLiteral("development"); // "APP_ENV"
    QString appVersion;
    QString buildNumber;

    // The environment file's DSN and "APP_ENV", and the package's version.
    static MonitoringConfig fromEnvironment();
};

struct CaptureOptions {
    QVariantMap extras = {};
    SentryLevel level = SentryLevel::error;
    QString stackTrace = {};
};

struct Breadcrumb {
    QDateTime timestamp;
    QString category;
    QString message;
    QVariantMap data;
    SentryLevel level = SentryLevel::info;
};

// The one error-reporting channel: events, messages, breadcrumbs and status reports go to a
// Sentry-protocol project (GlitchTip or Sentry) named by its DSN. Without a DSN it is off and
// only captured exceptions leave a trace, on the console.
class MonitoringService : public QObject {
    Q_OBJECT
public:
    explicit MonitoringService(QObject *parent = nullptr);
    ~MonitoringService() override;
    static MonitoringService &instance();

    // Once; never throws. A DSN that cannot be used leaves monitoring off with one warning line.
    void init(const MonitoringConfig &config);
    bool isEnabled() const { return m_enabled; }

    void captureException(const QString &error, const QString &reason, const CaptureOptions &options = {});
    void captureException(const std::exception &error, const QString &reason, const CaptureOptions &options = {});
    void captureMessage(const QString &message, SentryLevel level = SentryLevel::info);
    // Keys holding "password", "secret", "token" or "key" are sent as "[REDACTED]".
    void breadcrumb(const QString &category, const QString &message, const QVariantMap &data = {});
    void sendSystemStatusReport(const QString &event, const QString &status);
    // A report every 15 minutes; a second call replaces the running timer.
    void startHeartbeatTimer();

    QList<Breadcrumb> breadcrumbs() const;
    const QTimer *heartbeatTimer() const { return m_heartbeat; }

    static constexpr int breadcrumbLimit = 50;
    static constexpr int heartbeatIntervalMs = 900 * 1000;

Q_SIGNALS:
    // After the project answered an event (status 0 when it did not).
    void eventDelivered(int status);

private:
    void captureError(const QString &type, const QString &text, const QString &reason, const CaptureOptions &options);
    void sendEvent(QJsonObject event, SentryLevel level);
    bool isIgnored(const QString &errorText) const;
    void record(const Breadcrumb &crumb);
    void installLogBridge();
    static void logBridge(QtMsgType type, const QMessageLogContext &context, const QString &message);

    bool m_enabled = false;
    MonitoringConfig m_config;
    std::optional<SentryDsn> m_dsn;
    QVariantMap m_tags;
    QVariantMap m_systemStatus;
    mutable QMutex m_crumbMutex; // the log bridge may record from any thread
    QList<Breadcrumb> m_crumbs;
    QTimer *m_heartbeat = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    bool m_bridgeInstalled = false;
};
