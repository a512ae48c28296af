#pragma once

#include "base/error/failures.h"
#include "core/services/parish_backup_archive.h"
#include "core/services/parish_backup_models.h"
#include "data/local/ordered_json.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

// A table of the local database as the backup sees it: its columns, its key and the columns
// that hold credentials (never written to an archive, never taken from one).
struct BackupTableLayout {
    QString name;
    QString primaryKey;
    QSet<QString> columns;
    QStringList secretColumns;
    QSet<QString> requiredSecretColumns; // NOT NULL without a default
};

struct BackupTableExport {
    QString table;
    qint64 rowCount = 0;
    QByteArray json;
    QByteArray csv;
};

// Everything a backup takes from the database, read in one job of the worker.
struct BackupDatabaseSnapshot {
    QString parishId;
    QList<BackupTableExport> tables;
    std::optional<QString> logoPath;
    std::optional<QString> signaturePath;
};

// The rows of one data entry of an archive, checked against the table's columns.
struct BackupRestoreTable {
    QString table;
    QList<db::JsonObject> rows;
};

struct BackupParishCheck {
    QString currentParishId;
    std::optional<QString> firstConfigurationId;
};

// The database side of backups and restores. The Connection functions run on the scope's
// worker thread; they throw on database errors.
class ParishBackupTables {
public:
    // The database's tables in their own order.
    static QList<BackupTableLayout> layouts(const db::AppDatabase &database);

    // The single parishes row's id, else the single configuration's parish_id or id, else
    // "parish_default" (also when a table holds several rows or cannot be read).
    static QString parishIdSafe(db::Connection &connection);
    static BackupDatabaseSnapshot readAll(db::Connection &connection, const QList<BackupTableLayout> &layouts);
    static BackupParishCheck readParishCheck(db::Connection &connection);

    // The CSV entry of a table: "," separated, "\n" line ends, text cells through the formula guard.
    static QByteArray csvText(const QStringList &columns, const QList<QList<db::JsonValue>> &rows);

    // The data entries of an archive in archive order; other tables are skipped. Fails on text
    // that is not UTF-8 JSON, on an entry that is not an array of objects, on a key that is not
    // a column of the table and on a value that is not a plain value.
    static Result<QList<BackupRestoreTable>> parseDataEntries(const QList<ParishBackupEntry> &entries,
                                                              const QList<BackupTableLayout> &layouts);

    // Writes the rows in one transaction (emptying every table first for replaceAll); restored
    // rows are unsynced and keep the local credentials. Returns the rows left out because a
    // credential they need is not held locally.
    static int restore(db::Connection &connection, const QList<BackupTableLayout> &layouts,
                       ParishBackupRestoreMode mode, const QList<BackupRestoreTable> &tables);

    // The configuration row's logo and signature paths; fails when there are several rows.
    static void applyAssetPaths(db::Connection &connection, const ParishBackupAssets &assets);
};
