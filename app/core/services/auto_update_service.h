#pragma once

#include <QDir>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class MonitoringService;
class OpenPanelAnalyticsService;
class QNetworkAccessManager;
class QTimer;

struct AppReleaseInfo {
    QString version;
    int buildNumber = 1;
    QString title;
    QString windowsDownloadUrl;
    bool isCritical = false;
    bool operator==(const AppReleaseInfo &) const = default;
};

struct AutoUpdateConfig {
    QString appUrl;      // the product's web application; the manifest lies below it
    QString version;     // of the running package
    QString buildNumber; // of the running package; not a whole number counts as 0
    QString downloadDir = QDir::tempPath();
    int manifestTimeoutMs = 8000;
    int downloadTimeoutMs = 300000;

    // The application address of the environment and the package's version.
    static AutoUpdateConfig fromEnvironment();
};

// Checks the installer's signature and starts it. Registered by the Windows program only: where
// no installer can be verified, nothing is downloaded or started and the update is only reported.
class UpdateInstaller {
public:
    static constexpr const char *facilityName = "update_installer";
    virtual ~UpdateInstaller() = default;
    // True only for a valid code signature issued to the configured publisher.
    virtual bool verify(const QString &path, QString *why) = 0;
    virtual bool startDetached(const QString &path, const QStringList &arguments) = 0;
};

// Reads the release manifest 15 s after start and every 4 hours; a newer release is reported
// and, where an installer can be verified, downloaded, verified and started silently.
class AutoUpdateService : public QObject {
    Q_OBJECT
public:
    AutoUpdateService(AutoUpdateConfig config, MonitoringService &monitoring, OpenPanelAnalyticsService &analytics,
                      UpdateInstaller *installer, QObject *parent = nullptr);
    static AutoUpdateService &instance();
    void configure(AutoUpdateConfig config) { m_config = std::move(config); }

    void initBackgroundChecks();
    // The newer release, or nothing (also while a check or an update runs, and on any error).
    QFuture<std::optional<AppReleaseInfo>> checkForUpdatesSilently();
    bool isApplying() const { return m_applying; }

    static bool isVersionHigher(const QString &latest, const QString &running);
    static std::optional<AppReleaseInfo> parseManifest(const QByteArray &json);
    QString installerPath() const;
    static QStringList installerArguments();

    static constexpr int firstCheckDelayMs = 15000;
    static constexpr int checkIntervalMs = 14400 * 1000;

Q_SIGNALS:
    void updateAvailable(const AppReleaseInfo &release);
    void applyFinished();

private:
    void applyUpdateInBackground(const AppReleaseInfo &release);
    void applyFailed(const QString &error);

    AutoUpdateConfig m_config;
    MonitoringService &m_monitoring;
    OpenPanelAnalyticsService &m_analytics;
    UpdateInstaller *m_installer;
    QNetworkAccessManager *m_network;
    QTimer *m_periodic = nullptr;
    bool m_checking = false;
    bool m_applying = false;
};
