#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class AppDatabase;
}

// Copies of the current scope's database taken before risky work ("pre_sync", "pre_import",
// "data_fix" …), five kept per scope under Documents/quick_backups/<scope>. The program writes
// them and never reads them back. The copy is SQLite's online backup taken on the database's
// own worker, so it holds what the write-ahead log holds too.
class QuickBackupService {
public:
    using DatabaseSource = std::function<db::AppDatabase *()>;
    using Clock = std::function<QDateTime()>;

    explicit QuickBackupService(DatabaseSource database, Clock localNow = {});

    // The label of the snapshot before a sync run: none is made while the newest snapshot
    // still holds what the database holds.
    static inline const QString preSyncLabel = QStringLiteral("pre_sync");

    // The new snapshot's path, or nothing when none was made; never fails.
    QFuture<std::optional<QString>> createSnapshot(const QString &label);

    static constexpr int maxSnapshots = 5;
    // "sorvia_2025-03-01T14-05-09.123_pre_sync.db"
    static QString snapshotFileName(const QDateTime &localTime, const QString &label);
    // Documents/quick_backups/<scope>; not created.
    static QString snapshotFolder(const QString &scope);
    // Deletes all but the five last ".db" files of the folder by name, and what snapshots cut
    // off half-way or removed left behind (unfinished files, journals, orphaned log files).
    static void enforceMaxSnapshots(const QString &folder);

private:
    DatabaseSource m_database;
    Clock m_localNow;
};

extern const Provider<QuickBackupService> quickBackupServiceProvider;
