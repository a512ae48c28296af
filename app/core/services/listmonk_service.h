#pragma once

#include "base/providers/provider_container.h"
#include "core/services/env_lookup.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QNetworkAccessManager;
struct ServiceHttpResponse;

// The e-mail API used when the mailing server cannot send a single notice.
struct ResendSettings {
    QString apiKey;    // "RESEND_API_KEY"; empty: no fallback
    QString fromEmail; // "RESEND_FROM_EMAIL"
    QString baseUrl;   // "RESEND_API_URL"; empty: no fallback
};

struct ListmonkConfig {
    QString baseUrl;  // "LISTMONK_API_URL", one trailing "/" removed; unset means not configured
    QString username; // "LISTMONK_USERNAME"; no built-in value: unset means not configured
    QString password; // "LISTMONK_PASSWORD"; likewise
    int listId = 7;   // "LISTMONK_SORVIA_LIST_ID"
    QString appEnv = QStringLiteral("production");
    // Read at each send, so a changed key takes effect without a restart.
    std::function<ResendSettings()> resend = [] { return ResendSettings{}; };
    int healthTimeoutMs = 5000;
    int listTimeoutMs = 8000;
    int sendTimeoutMs = 10000;

    static QString defaultFromEmail() { return QStringLiteral("Sorvia <powiadomienia@sorvia.pl>"); }
    static ListmonkConfig resolve(const EnvLookup &envFile, const EnvLookup &processEnv = processEnvironmentLookup());
    // From the environment file loaded at start, then the process environment.
    static ListmonkConfig fromEnvironment() { return resolve(environmentFileLookup()); }
};

// Client of the Listmonk mailing-list server, with the Resend API as fallback for single
// e-mails. Never throws: lists answer empty on any problem, sends answer a result map
// ("success", and "data", "error", "status", "provider" or "campaignId" as the case is).
class ListmonkService : public QObject {
    Q_OBJECT
public:
    explicit ListmonkService(ListmonkConfig config, QObject *parent = nullptr);

    bool isConfigured() const;
    const ListmonkConfig &config() const { return m_config; }

    QFuture<bool> checkHealth();
    QFuture<QList<QVariantMap>> getSubscribers();
    QFuture<QList<QVariantMap>> getCampaigns();
    // The list is the parish's own when given, else the configured one.
    QFuture<QVariantMap> createAndSendCampaign(const QString &htmlBody, const QString &name, const QString &subject,
                                               std::optional<int> listId = std::nullopt);
    QFuture<QVariantMap> subscribeUser(const QString &email, std::optional<int> listId = std::nullopt);
    QFuture<QVariantMap> sendTransactionalEmail(const QVariantMap &data, const QString &recipient, int templateId);
    // An address unknown to the server is subscribed to `listId` (else the configured list).
    QFuture<QVariantMap> sendHybridTransactionalEmail(const QString &html, const QString &subject,
                                                      const QString &recipient, std::optional<int> listId = std::nullopt);
    QFuture<QVariantMap> sendParishBackupRestoredEmail(const QString &backupFileName, const QString &operatorName,
                                                       const QString &parishName, const QString &recipient,
                                                       const QString &restoreModeLabel);
    QFuture<QVariantMap> sendPriestAddedEmail(const QString &parishName, const QString &priestName,
                                              const QString &recipient);
    QFuture<QVariantMap> sendPriestRemovedEmail(const QString &operatorName, const QString &parishName,
                                                const QString &priestName, const QString &recipient);
    QFuture<QVariantMap> sendPastorChangedEmail(const QString &decreeNumber, const QString &newPastorEmail,
                                                const QString &newPastorName, const QString &parishName,
                                                const QString &previousPastorName, const QString &recipient);

    static QString notConfiguredError() { return QStringLiteral("System mailingowy Sorvia nie został skonfigurowany"); }

private:
    void call(const QByteArray &verb, const QString &path, const QByteArray &body, int timeoutMs,
              std::function<void(const ServiceHttpResponse &)> done);
    QFuture<QList<QVariantMap>> fetchList(const QString &path);
    void sendTx(const QVariantMap &data, const QString &recipient, int templateId, int listId,
                std::function<void(const QVariantMap &)> done);
    void subscribe(const QString &email, int listId, std::function<void(const QVariantMap &)> done);

    ListmonkConfig m_config;
    QNetworkAccessManager *m_network;
};

// Configured from the environment file (then the process environment) when first read.
extern const Provider<ListmonkService> listmonkServiceProvider;
