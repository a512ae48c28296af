#include "core/services/quick_backup_service.h"

#include "core/services/future_utils.h"
#include "core/services/user_scope_controller.h"
#include "core/sync/async_task.h"
#include "core/utils/secure_logger.h"
#include "data/local/app_database.h"
#include "data/local/ordered_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

void note(std::initializer_list<db::JsonObject::Member> members)
{
    SecureLoggerImpl::write(QString::fromUtf8(db::JsonObject(members).toJson()));
}

void errorNote(const QString &detail) { note({{QStringLiteral("quick_backup"), "error"}, {QStringLiteral("detail"), detail}}); }

QFuture<std::optional<QString>> nothing() { return async::ready<std::optional<QString>>(std::nullopt); }

// The name a snapshot is written under until it is finished; never counted as a snapshot.
QString partialName(const QString &target) { return target + QStringLiteral(".part"); }

// SQLite's online backup of the open connection into a new file: written under a temporary name
// in the same folder and renamed when complete, so a snapshot cut off half-way never stands
// under a final name.
void backupInto(db::Connection &connection, const QString &target)
{
    const QString partial = partialName(target);
    QFile::remove(partial);
    sqlite3 *out = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(partial).constData(), &out,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    QString message;
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(out, "main", connection.handle(), "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            else
                message = QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            rc = sqlite3_errcode(out);
            message = QString::fromUtf8(sqlite3_errmsg(out));
        }
    } else {
        message = QString::fromUtf8(out ? sqlite3_errmsg(out) : sqlite3_errstr(rc));
    }
    sqlite3_close_v2(out);
    if (rc == SQLITE_OK && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        rc = SQLITE_CANTOPEN;
        message = QStringLiteral("Nie można nadać kopii nazwy %1").arg(target);
    }
    if (rc != SQLITE_OK) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        throw std::runtime_error(message.toStdString());
    }
}

// Leftovers of snapshots cut off half-way, or of snapshots removed: unfinished files, journals,
// and the log files of a snapshot that is gone.
bool isLeftover(const QString &folder, const QString &name)
{
    if (name.endsWith(QLatin1String(".db.part")) || name.endsWith(QLatin1String(".db.part-journal"))
        || name.endsWith(QLatin1String(".db-journal")))
        return true;
    for (const QLatin1String suffix : {QLatin1String("-wal"), QLatin1String("-shm")})
        if (name.endsWith(suffix))
            return !QFileInfo::exists(QDir(folder).filePath(name.chopped(suffix.size())));
    return false;
}

} // namespace

QuickBackupService::QuickBackupService(DatabaseSource database, Clock localNow)
    : m_database(std::move(database)), m_localNow(std::move(localNow))
{
    if (!m_localNow)
        m_localNow = [] { return QDateTime::currentDateTime(); };
}

QString QuickBackupService::snapshotFileName(const QDateTime &localTime, const QString &label)
{
    QString stamp = localTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    // The label is part of a file name: keep it to letters, digits, "_" and "-".
    return QStringLiteral("sorvia_%1_%2.db").arg(stamp, UserScopeController::replaceUnsafeCharacters(label));
}

QString QuickBackupService::snapshotFolder(const QString &scope)
{
    return QDir(db::documentsDirectory()).filePath(QStringLiteral("quick_backups/") +
                                                   UserScopeController::replaceUnsafeCharacters(scope));
}

void QuickBackupService::enforceMaxSnapshots(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    QStringList snapshots;
    for (const QFileInfo &entry : entries)
        if (entry.isFile() && entry.filePath().endsWith(QLatin1String(".db")))
            snapshots << entry.filePath();
    std::sort(snapshots.begin(), snapshots.end());
    for (qsizetype i = 0; i < snapshots.size() - maxSnapshots; ++i) {
        if (QFile::remove(snapshots[i]))
            note({{QStringLiteral("quick_backup"), "cleanup"}, {QStringLiteral("deleted"), snapshots[i]}});
    }
    for (const QFileInfo &entry : entries)
        if (entry.isFile() && isLeftover(folder, entry.fileName()))
            QFile::remove(entry.filePath());
}

QFuture<std::optional<QString>> QuickBackupService::createSnapshot(const QString &label)
{
    const QString scope = UserScopeController::instance().databaseScope();
    QString source;
    try {
        source = db::getDatabasePath(scope);
    } catch (const std::exception &e) {
        errorNote(QString::fromUtf8(e.what()));
        return nothing();
    }
    if (!QFileInfo(source).isFile()) {
        note({{QStringLiteral("quick_backup"), "skip"}, {QStringLiteral("reason"), "db_not_found"}});
        return nothing();
    }
    const QString folder = snapshotFolder(scope);
    if (!QDir().mkpath(folder))
        return nothing();
    db::AppDatabase *database = m_database ? m_database() : nullptr;
    if (!database || database->scope() != scope) {
        errorNote(QStringLiteral("the open database does not belong to the scope ") + scope);
        return nothing();
    }
    const QString target = QDir(folder).filePath(snapshotFileName(m_localNow(), label));
    return finishedHere(database
        ->submit([target, folder](db::Connection &connection) -> std::optional<QString> {
            try {
                backupInto(connection, target);
            } catch (const std::exception &e) {
                errorNote(QString::fromUtf8(e.what()));
                return std::nullopt;
            }
            enforceMaxSnapshots(folder);
            note({{QStringLiteral("quick_backup"), "ok"}, {QStringLiteral("path"), target}});
            return target;
        }))
        .onFailed([](const std::exception &e) -> std::optional<QString> {
            errorNote(QString::fromUtf8(e.what()));
            return std::nullopt;
        })
        .onFailed([]() -> std::optional<QString> {
            errorNote(QStringLiteral("unknown error"));
            return std::nullopt;
        });
}

const Provider<QuickBackupService> quickBackupServiceProvider{
    "quickBackupServiceProvider", [](ProviderContainer &container) {
        ProviderContainer *c = &container;
        return std::make_shared<QuickBackupService>([c] { return &appDatabaseProvider(*c); });
    }};
