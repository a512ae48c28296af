#include "features/superadmin/domain/superadmin_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace superadmin_read {

namespace {
QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::floor(d) == d && std::fabs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}
} // namespace

qint64 wholeNumber(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return 0;
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
    }
    bool ok = false;
    const qint64 parsed = textForm(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

double real(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return 0;
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double parsed = textForm(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0;
}

std::optional<QDateTime> date(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    const QString t = textForm(value).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(t, Qt::ISODate);
    if (!parsed.isValid()) {
        const QDate day = QDate::fromString(t, Qt::ISODate);
        if (day.isValid())
            parsed = day.startOfDay();
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

std::optional<QString> text(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return textForm(value);
}

std::optional<QString> text(const QJsonObject &row, const QString &key, const QString &fallbackKey)
{
    if (auto first = text(row.value(key)))
        return first;
    return text(row.value(fallbackKey));
}

} // namespace superadmin_read

using namespace superadmin_read;

const QString noAccountEmail = QStringLiteral("brak-konta@sorvia.invalid");

const QStringList &polishDioceses()
{
    static const QStringList list{
        QStringLiteral("Archidiecezja Białostocka"), QStringLiteral("Archidiecezja Częstochowska"),
        QStringLiteral("Archidiecezja Gdańska"), QStringLiteral("Archidiecezja Gnieźnieńska"),
        QStringLiteral("Archidiecezja Katowicka"), QStringLiteral("Archidiecezja Krakowska"),
        QStringLiteral("Archidiecezja Lubelska"), QStringLiteral("Archidiecezja Łódzka"),
        QStringLiteral("Archidiecezja Poznańska"), QStringLiteral("Archidiecezja Przemyska"),
        QStringLiteral("Archidiecezja Szczecińsko-Kamieńska"), QStringLiteral("Archidiecezja Warmińska"),
        QStringLiteral("Archidiecezja Warszawska"), QStringLiteral("Archidiecezja Wrocławska"),
        QStringLiteral("Diecezja Bydgoska"), QStringLiteral("Diecezja Drohiczyńska"), QStringLiteral("Diecezja Elbląska"),
        QStringLiteral("Diecezja Ełcka"), QStringLiteral("Diecezja Gliwicka"), QStringLiteral("Diecezja Kaliska"),
        QStringLiteral("Diecezja Kielecka"), QStringLiteral("Diecezja Koszalińsko-Kołobrzeska"),
        QStringLiteral("Diecezja Legnicka"), QStringLiteral("Diecezja Łomżyńska"), QStringLiteral("Diecezja Łowicka"),
        QStringLiteral("Diecezja Opolska"), QStringLiteral("Diecezja Pelplińska"), QStringLiteral("Diecezja Płocka"),
        QStringLiteral("Diecezja Radomska"), QStringLiteral("Diecezja Rzeszowska"), QStringLiteral("Diecezja Sandomierska"),
        QStringLiteral("Diecezja Siedlecka"), QStringLiteral("Diecezja Sosnowiecka"), QStringLiteral("Diecezja Świdnicka"),
        QStringLiteral("Diecezja Tarnowska"), QStringLiteral("Diecezja Toruńska"),
        QStringLiteral("Diecezja Warszawsko-Praska"), QStringLiteral("Diecezja Włocławska"),
        QStringLiteral("Diecezja Zamojsko-Lubaczowska"), QStringLiteral("Diecezja Zielonogórsko-Gorzowska"),
        QStringLiteral("Ordynariat Polowy Wojska Polskiego")};
    return list;
}

SuperadminParishOverview SuperadminParishOverview::fromJson(const QJsonObject &j)
{
    SuperadminParishOverview o;
    o.parishId = text(j, "parish_id", "id").value_or(QString());
    o.parishName = text(j, "parish_name", "name").value_or(QStringLiteral("Nieznana Parafia"));
    o.shortName = text(j.value("short_name"));
    o.parishCode = text(j.value("parish_code"));
    o.diocese = text(j.value("diocese"));
    o.deanery = text(j.value("deanery"));
    o.userEmail = text(j, "user_email", "email").value_or(noAccountEmail);
    o.city = text(j, "city", "address_city");
    o.street = text(j, "street", "address_street");
    o.postalCode = text(j, "postal_code", "address_postal_code");
    o.phone = text(j, "phone", "phone_number");
    o.priestName = text(j, "priest_name", "parish_priest_name");
    o.accountNumber = text(j.value("account_number"));
    o.totalRecords = wholeNumber(j.value("total_records"));
    o.baptismsCount = wholeNumber(j.value("baptisms_count"));
    o.confirmationsCount = wholeNumber(j.value("confirmations_count"));
    o.marriagesCount = wholeNumber(j.value("marriages_count"));
    o.funeralsCount = wholeNumber(j.value("funerals_count"));
    o.intentionsCount = wholeNumber(j.value("intentions_count"));
    o.offeringsCount = wholeNumber(j.value("offerings_count"));
    o.familiesCount = wholeNumber(j.value("families_count"));
    o.lastActivityAt = date(j.value("last_activity_at"));
    o.latestBackupDate = date(j.value("latest_backup_date"));
    o.backupCount7d = wholeNumber(j.value("backup_count_7d"));
    o.openIncidentsCount = wholeNumber(j.value("open_incidents_count"));
    o.healthStatus = text(j.value("health_status")).value_or(QStringLiteral("healthy"));
    o.registrationStatus = text(j.value("registration_status")).value_or(QStringLiteral("active"));
    o.onboardingProgress = real(j.value("onboarding_progress"));
    o.syncPendingCount = wholeNumber(j.value("sync_pending_count"));
    o.canon535Score = wholeNumber(j.value("canon_535_score"));
    return o;
}

double SuperadminDioceseOverview::backupHealthRate() const
{
    if (registeredParishesCount == 0)
        return 1.0;
    return std::clamp(static_cast<double>(healthyBackupsCount) / static_cast<double>(registeredParishesCount), 0.0, 1.0);
}

QJsonObject SuperadminDioceseOverview::toJson() const
{
    return QJsonObject{{"diocese_name", dioceseName},
                       {"registered_parishes_count", registeredParishesCount},
                       {"active_parishes_count", activeParishesCount},
                       {"onboarding_parishes_count", onboardingParishesCount},
                       {"total_sacraments_count", totalSacramentsCount},
                       {"baptisms_count", baptismsCount},
                       {"confirmations_count", confirmationsCount},
                       {"marriages_count", marriagesCount},
                       {"funerals_count", funeralsCount},
                       {"intentions_count", intentionsCount},
                       {"offerings_count", offeringsCount},
                       {"families_count", familiesCount},
                       {"curia_accounts_count", curiaAccountsCount},
                       {"healthy_backups_count", healthyBackupsCount},
                       {"total_incidents_count", totalIncidentsCount},
                       {"is_archdiocese", isArchdiocese}};
}

qint64 ParishBackupSnapshot::totalRecordsSum() const
{
    qint64 sum = 0;
    for (qint64 n : recordCounts)
        sum += n;
    return sum;
}

QString ParishBackupSnapshot::formattedSize() const
{
    if (sizeBytes < 1024)
        return QString::number(sizeBytes) + QStringLiteral(" B");
    if (sizeBytes < 1048576)
        return QString::number(static_cast<double>(sizeBytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(static_cast<double>(sizeBytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

ParishBackupSnapshot ParishBackupSnapshot::fromJson(const QJsonObject &j)
{
    const QDateTime now = QDateTime::currentDateTime();
    ParishBackupSnapshot s;
    s.id = text(j.value("id")).value_or(QString());
    s.parishId = text(j.value("parish_id")).value_or(QString());
    s.backupDate = date(j.value("backup_date")).value_or(now);
    s.createdAt = date(j.value("created_at")).value_or(now);
    s.storagePath = text(j.value("storage_path")).value_or(QString());
    s.sizeBytes = wholeNumber(j.value("size_bytes"));
    const QJsonValue counts = j.value("record_counts");
    if (counts.isObject()) {
        const QJsonObject map = counts.toObject();
        for (auto it = map.begin(); it != map.end(); ++it)
            s.recordCounts.insert(it.key(), wholeNumber(it.value()));
    }
    s.status = text(j.value("status")).value_or(QStringLiteral("completed"));
    s.createdBy = text(j.value("created_by")).value_or(QStringLiteral("system_cron"));
    s.expiresAt = date(j.value("expires_at")).value_or(now);
    s.checksum = text(j.value("checksum"));
    return s;
}

SystemIncidentEntry SystemIncidentEntry::fromJson(const QJsonObject &j)
{
    SystemIncidentEntry e;
    e.id = text(j.value("id")).value_or(QString());
    e.parishId = text(j.value("parish_id"));
    e.severity = text(j.value("severity")).value_or(QStringLiteral("info"));
    e.incidentType = text(j.value("incident_type")).value_or(QStringLiteral("security_alert"));
    e.title = text(j.value("title")).value_or(QStringLiteral("Incydent systemowy"));
    if (j.value("details").isObject())
        e.details = j.value("details").toObject();
    e.resolved = j.value("resolved") == QJsonValue(true);
    e.resolvedAt = date(j.value("resolved_at"));
    e.resolvedBy = text(j.value("resolved_by"));
    e.createdAt = date(j.value("created_at")).value_or(QDateTime::currentDateTime());
    return e;
}

std::optional<UserAccountEntry> UserAccountEntry::fromProcedureRow(const QJsonObject &row)
{
    static const char *const textKeys[] = {"id", "name", "email", "role", "parish_name", "diocese", "parish_id",
                                           "status", "phone"};
    for (const char *key : textKeys) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return std::nullopt;
    }
    auto str = [&row](const char *key, const QString &fallback) {
        const QJsonValue v = row.value(QLatin1String(key));
        return v.isString() ? v.toString() : fallback;
    };
    UserAccountEntry e;
    e.id = str("id", QString());
    e.name = str("name", e.name);
    e.email = str("email", QString());
    e.role = str("role", e.role);
    e.parishName = str("parish_name", e.parishName);
    e.diocese = str("diocese", e.diocese);
    if (row.value("parish_id").isString())
        e.parishId = row.value("parish_id").toString();
    e.is2fa = row.value("is_2fa") == QJsonValue(true);
    return e;
}
