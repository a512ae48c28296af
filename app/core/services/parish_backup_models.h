#pragma once

#include "base/error/failures.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// How a restore treats the local rows: `upsert` writes the archive's rows over those with the
// same keys and keeps the rest; `replaceAll` empties every table first (after a safety backup).
enum class ParishBackupRestoreMode { upsert, replaceAll };

// One archive of the backup list: stored in the bucket, made in this process, or both.
struct ParishBackupListItem {
    QString path; // object path in the bucket
    std::optional<QDateTime> createdAt;
    std::optional<qint64> size;
    std::optional<QByteArray> bytes; // the archive, once it is at hand

    bool operator==(const ParishBackupListItem &) const = default;
};

struct ParishBackupModule {
    QString key; // table name
    qint64 count = 0;
    bool operator==(const ParishBackupModule &) const = default;
};

// Object paths of the parish's images in the bucket "parish-assets".
struct ParishBackupAssets {
    std::optional<QString> logoPath;
    std::optional<QString> signaturePath;
    bool operator==(const ParishBackupAssets &) const = default;
};

struct ParishBackupManifest {
    int backupVersion = 1;
    QDateTime createdAt; // UTC
    QString parishId;
    std::optional<QString> createdByUserId;
    QList<ParishBackupModule> modules;
    ParishBackupAssets assets;

    // Compact JSON, keys in the archive's order.
    QByteArray toJson() const;
    // Strict: UTF-8, JSON, and every required key with its type.
    static Result<ParishBackupManifest> fromJson(const QByteArray &bytes);

    bool operator==(const ParishBackupManifest &) const = default;
};

// True when the bytes are well-formed UTF-8 (the archive's texts are read strictly).
bool isStrictUtf8(QByteArrayView bytes);

// Names and paths of the archives in the bucket "sorvia-backups".
namespace parish_backup_naming {

inline const QString bucket = QStringLiteral("sorvia-backups");
inline const QString assetsBucket = QStringLiteral("parish-assets");
inline const QString defaultParishId = QStringLiteral("parish_default");

// "sorvia_backup_<parish>_<yyyyMMddTHHmmssZ>.zip" from the UTC time.
QString buildFileName(const QString &parishId, const QDateTime &createdAt);
// "parishes/<parish>/backups"
QString folder(const QString &parishId);
QString buildStoragePath(const QString &parishId, const QString &fileName);
// The UTC time in an object name, or nothing when the name does not carry one.
std::optional<QDateTime> parseCreatedAt(const QString &name);
// "2025-03-01T14:05:09.123Z"
QString isoUtc(const QDateTime &time);

} // namespace parish_backup_naming
