#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"
#include "core/services/parish_backup_models.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class ParishBackupBackend;

namespace db {
class AppDatabase;
}

// Cloud backups of the current scope's database: ZIP archives with a manifest, every table as
// JSON (for restoring) and CSV (for people), and the parish's logo and signature; stored in the
// bucket "sorvia-backups" and restored by upsert or by replacing everything.
class ParishBackupService {
public:
    virtual ~ParishBackupService() = default;
    // The new archive; an upload that fails still leaves it usable (listed with its bytes).
    virtual QFuture<Result<ParishBackupListItem>> createBackup() = 0;
    // This process's backups first (newest first), then the stored ones by name descending.
    virtual QFuture<QList<ParishBackupListItem>> listBackups() = 0;
    // Offers the archive through the save dialog: the saved path, or nothing when cancelled.
    virtual QFuture<Result<std::optional<QString>>> downloadBackup(const ParishBackupListItem &item) = 0;
    // Storage errors are ignored.
    virtual QFuture<void> deleteBackup(const ParishBackupListItem &item) = 0;
    virtual QFuture<Result<Unit>> restoreBackup(const ParishBackupListItem &item, ParishBackupRestoreMode mode) = 0;
    virtual QFuture<Result<Unit>> restoreBackupFromZipBytes(const QByteArray &bytes, ParishBackupRestoreMode mode) = 0;
};

class ParishBackupServiceImpl : public ParishBackupService {
public:
    using Clock = std::function<QDateTime()>;

    ParishBackupServiceImpl(db::AppDatabase &database, std::shared_ptr<ParishBackupBackend> backend,
                            Clock utcNow = {});
    ~ParishBackupServiceImpl() override;

    QFuture<Result<ParishBackupListItem>> createBackup() override;
    QFuture<QList<ParishBackupListItem>> listBackups() override;
    QFuture<Result<std::optional<QString>>> downloadBackup(const ParishBackupListItem &item) override;
    QFuture<void> deleteBackup(const ParishBackupListItem &item) override;
    QFuture<Result<Unit>> restoreBackup(const ParishBackupListItem &item, ParishBackupRestoreMode mode) override;
    QFuture<Result<Unit>> restoreBackupFromZipBytes(const QByteArray &bytes, ParishBackupRestoreMode mode) override;

    // The security warning of a backup that belongs to another parish.
    static QString otherParishMessage(const QString &backupParishId, const QString &currentParishId);
    // Whether a storage path may receive a restored image: under "logos/" or "signatures/",
    // without "..", a leading "/" or a backslash.
    static bool isRestorableAssetPath(const QString &path);

    // The backups made in this process are kept per database scope and parish until the
    // application ends; the sign-out reset forgets them all.
    static void clearLocalBackupsCache();

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

// One service per database scope: it follows appDatabaseProvider.
extern const Provider<ParishBackupService> parishBackupServiceProvider;
