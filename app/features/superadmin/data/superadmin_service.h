#pragma once

#include "data/local/ordered_json.h"
#include "features/superadmin/domain/superadmin_records.h"

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <stdexcept>

class SupabaseClient;

// A console failure with a fixed Polish message; shown by the pages as "Exception: " + message.
class SuperadminException : public std::runtime_error {
public:
    explicit SuperadminException(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
    QString toString() const { return QStringLiteral("Exception: ") + message(); }
};

// Optional fields of a parish details edit: an absent field is not sent, "" is sent and clears it.
struct ParishDetailsEdit {
    std::optional<QString> parishCode, diocese, deanery, city, street, postalCode, phone, email, priestName,
        accountNumber;
};

// The operator console's one path to the backend: who is an operator, which route each
// operation tries first and what it falls back to, and the overview's cache.
class SuperadminService {
public:
    using Clock = std::function<QDateTime()>;
    using LogSink = std::function<void(const QString &)>;

    static const QString guardMessage;

    SuperadminService(SupabaseClient *client, QStringList operatorEmails, int cacheSeconds = 3600, Clock clock = {},
                      LogSink log = {});
    // Virtual so that the console's views can be tried over a scripted stand-in.
    virtual ~SuperadminService() = default;

    virtual bool isSuperadmin() const;
    void ensureAuthorized() const;
    virtual void clearParishesCache();
    virtual QVariantMap getStatsVerificationStatus() const;

    virtual QFuture<QList<SuperadminParishOverview>> getParishesOverview();
    virtual QFuture<QList<SuperadminDioceseOverview>> getDiocesesOverview();
    virtual QFuture<QList<UserAccountEntry>> getUsersDirectory();
    virtual QFuture<SuperadminFinancialSummary> getFinancialSummary();
    virtual QFuture<SystemTelemetry> getSystemTelemetry();
    virtual QFuture<QList<SystemIncidentEntry>> getParishIncidents(std::optional<QString> parishId);
    virtual QFuture<QList<ParishBackupSnapshot>> getParishBackups(QString parishId);
    virtual QFuture<QList<QJsonObject>> getParishAuditLogs(QString parishId);
    virtual QFuture<std::optional<QJsonObject>> getParishConfiguration(QString parishId);

    virtual QFuture<void> resolveIncident(QString incidentId);
    virtual QFuture<qint64> purgeExpiredBackups();
    virtual QFuture<QJsonObject> createAllSnapshots();
    virtual QFuture<QJsonObject> cleanupEmptyParishes();
    virtual QFuture<ParishBackupSnapshot> createParishSnapshot(QString parishId);
    virtual QFuture<QJsonObject> restoreParishSnapshot(QString parishId, QString backupId);
    virtual QFuture<QJsonObject> unlockParishClaim(QString directoryId);
    virtual QFuture<QJsonObject> transferParishOwnership(QString parishId, QString newOwnerEmail);
    virtual QFuture<QJsonObject> updateParishDetails(QString parishId, QString name, ParishDetailsEdit fields);
    virtual QFuture<QJsonObject> assignParishesToDiocese(QString diocese, QStringList parishIds);
    // `metadata` goes out with its members in their order.
    virtual QFuture<QJsonObject> createManualAccount(QString email, QString password, QString role, QString name,
                                                     db::JsonObject metadata);
    virtual QFuture<QJsonObject> importParishData(QString parishId, QJsonObject dump);
    virtual QFuture<QJsonObject> exportParishData(QString parishId);

    // The operator address list of the deployment: comma-separated, compared lower-cased and trimmed.
    static QStringList parseOperatorList(const QString &setting);

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    void log(const QString &line) const;
    QString actingOperator() const;
    SupabaseClient &client() const;

    QPointer<SupabaseClient> m_client;
    QStringList m_operatorEmails;
    int m_cacheSeconds;
    Clock m_clock;
    LogSink m_log;
    std::optional<QList<SuperadminParishOverview>> m_cache;
    std::optional<QDateTime> m_cacheTime;

    friend struct SuperadminRoutes;
};
