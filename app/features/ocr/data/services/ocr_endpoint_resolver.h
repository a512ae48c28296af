#pragma once

#include <QFuture>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Preferences;

// Which recognition service to use: the address the user saved, else a service on this
// machine that answers its health check at once, else the hosted one.
class OcrEndpointResolver {
public:
    static inline const QString preferenceKey = QStringLiteral("ocr_service_url");
    static inline const QString defaultLocalUrl = QStringLiteral("http://localhost:8080");
    // The hosted service's address: a setting of the deployment, empty when none is run.
    static inline const QString defaultHostedUrl = QString();
    static constexpr std::chrono::milliseconds defaultProbeTimeout{650};
    static constexpr std::chrono::milliseconds testTimeout{3000};

    OcrEndpointResolver(std::shared_ptr<Preferences> preferences, QString hostedUrl, QString localUrl,
                        std::chrono::milliseconds probeTimeout = defaultProbeTimeout);

    const QString &hostedUrl() const { return m_hostedUrl; }
    const QString &localUrl() const { return m_localUrl; }

    // The saved address trimmed; nothing when absent, blank or unreadable.
    std::optional<QString> getSavedRuntimeUrl() const;
    // Saves the address trimmed, or removes the key for a blank or missing one.
    void saveRuntimeUrl(const std::optional<QString> &url);
    // Whether the address answers its health check with 200 to 299 within 3 s.
    static QFuture<bool> testEndpoint(const QString &url,
                                      std::chrono::milliseconds timeout = testTimeout);
    QFuture<QString> resolveWithProbe() const;

    static constexpr bool isDesktop = true;

private:
    std::shared_ptr<Preferences> m_preferences;
    QString m_hostedUrl;
    QString m_localUrl;
    std::chrono::milliseconds m_probeTimeout;
};
