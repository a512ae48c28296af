#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// Readers shared by every console record: the backend answers in loosely typed JSON.
namespace superadmin_read {
// Absent or null → 0; integers unchanged; other numbers truncated; texts parsed as decimal integers.
qint64 wholeNumber(const QJsonValue &value);
// Absent or null → 0; numbers as reals; texts parsed as reals, 0 when they are none.
double real(const QJsonValue &value);
// ISO-8601 date or date-time (local time), or none.
std::optional<QDateTime> date(const QJsonValue &value);
// Absent or null → none; numbers as their decimal text.
std::optional<QString> text(const QJsonValue &value);
// The first key that yields a text, else the second's.
std::optional<QString> text(const QJsonObject &row, const QString &key, const QString &fallbackKey);
} // namespace superadmin_read

// The placeholder address of a parish without a known account.
extern const QString noAccountEmail;
// The Catholic dioceses of Poland: archdioceses, dioceses, the military ordinariate.
const QStringList &polishDioceses();

struct SuperadminParishOverview {
    QString parishId;
    QString parishName;
    std::optional<QString> shortName;
    std::optional<QString> parishCode;
    std::optional<QString> diocese;
    std::optional<QString> deanery;
    QString userEmail;
    std::optional<QString> city;
    std::optional<QString> street;
    std::optional<QString> postalCode;
    std::optional<QString> phone;
    std::optional<QString> priestName;
    std::optional<QString> accountNumber;
    qint64 totalRecords = 0;
    qint64 baptismsCount = 0;
    qint64 confirmationsCount = 0;
    qint64 marriagesCount = 0;
    qint64 funeralsCount = 0;
    qint64 intentionsCount = 0;
    qint64 offeringsCount = 0;
    qint64 familiesCount = 0;
    std::optional<QDateTime> lastActivityAt;
    std::optional<QDateTime> latestBackupDate;
    qint64 backupCount7d = 0;
    qint64 openIncidentsCount = 0;
    QString healthStatus = QStringLiteral("healthy");
    QString registrationStatus = QStringLiteral("active");
    double onboardingProgress = 0;
    qint64 syncPendingCount = 0;
    qint64 canon535Score = 0;

    bool isHealthy() const { return healthStatus == QLatin1String("healthy") && openIncidentsCount == 0; }
    bool isOnboarding() const { return registrationStatus == QLatin1String("onboarding"); }
    bool isActive() const { return registrationStatus == QLatin1String("active"); }

    static SuperadminParishOverview fromJson(const QJsonObject &json);
    bool operator==(const SuperadminParishOverview &) const = default;
};

struct SuperadminDioceseOverview {
    QString dioceseName;
    qint64 registeredParishesCount = 0;
    qint64 activeParishesCount = 0;
    qint64 onboardingParishesCount = 0;
    qint64 totalSacramentsCount = 0;
    qint64 baptismsCount = 0;
    qint64 confirmationsCount = 0;
    qint64 marriagesCount = 0;
    qint64 funeralsCount = 0;
    qint64 intentionsCount = 0;
    qint64 offeringsCount = 0;
    qint64 familiesCount = 0;
    qint64 curiaAccountsCount = 0;
    qint64 healthyBackupsCount = 0;
    qint64 totalIncidentsCount = 0;
    bool isArchdiocese = false;

    double backupHealthRate() const;
    QJsonObject toJson() const;
    bool operator==(const SuperadminDioceseOverview &) const = default;
};

struct ParishBackupSnapshot {
    QString id;
    QString parishId;
    QDateTime backupDate;
    QDateTime createdAt;
    QString storagePath;
    qint64 sizeBytes = 0;
    QMap<QString, qint64> recordCounts;
    QString status = QStringLiteral("completed");
    QString createdBy = QStringLiteral("system_cron");
    QDateTime expiresAt;
    std::optional<QString> checksum;

    bool isPreRestoreSafety() const { return createdBy.contains(QLatin1String("pre_restore")); }
    qint64 totalRecordsSum() const;
    QString formattedSize() const;

    static ParishBackupSnapshot fromJson(const QJsonObject &json);
    bool operator==(const ParishBackupSnapshot &) const = default;
};

struct SystemIncidentEntry {
    QString id;
    std::optional<QString> parishId;
    QString severity = QStringLiteral("info");
    QString incidentType = QStringLiteral("security_alert");
    QString title = QStringLiteral("Incydent systemowy");
    QJsonObject details;
    bool resolved = false;
    std::optional<QDateTime> resolvedAt;
    std::optional<QString> resolvedBy;
    QDateTime createdAt;

    bool isWarning() const { return severity == QLatin1String("warning"); }
    bool isCritical() const { return severity == QLatin1String("critical"); }

    static SystemIncidentEntry fromJson(const QJsonObject &json);
    bool operator==(const SystemIncidentEntry &) const = default;
};

struct UserAccountEntry {
    QString id;
    QString name = QStringLiteral("Użytkownik");
    QString email;
    QString role = QStringLiteral("Parafianin");
    QString parishName = QStringLiteral("Wszystkie instancje");
    QString diocese = QStringLiteral("Archidiecezja");
    std::optional<QString> parishId;
    bool is2fa = false;

    // A procedure row, read strictly: a listed key of another type than text gives none.
    static std::optional<UserAccountEntry> fromProcedureRow(const QJsonObject &row);
};

struct SuperadminFinancialSummary {
    double totalVolume = 0;
    double averageAmount = 0;
    qint64 payoutAccountsCount = 0;
};

struct SystemTelemetry {
    qint64 latencyMs = 1;
    QString clusterStatus = QStringLiteral("offline");
    bool databaseHealthy = false;
};
