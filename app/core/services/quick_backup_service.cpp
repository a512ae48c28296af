#include "core/services/quick_backup_service.h"

#include "base/async/future_utils.h"
#include "data/local/user_scope_controller.h"
#include "base/async/async_task.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"
#include "data/local/ordered_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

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

// A cheap summary of what the database holds: for each table but the synchronisation's own
// bookkeeping, its row count and the sums of its row numbers, change times and revisions. Two
// databases with the same summary hold the same records for this purpose.
QString contentFingerprint(sqlite3 *handle)
{
    const auto strings = [handle](const QString &sql) {
        QStringList out;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    };
    QStringList parts;
    for (const QString &table : strings(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                                       "'sqlite_%' AND name NOT IN ('sync_outbox', 'sync_timestamps') ORDER BY name"))) {
        const QString quoted = QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        const QStringList columns = strings(QStringLiteral("SELECT name FROM pragma_table_info('%1')")
                                                .arg(QString(table).replace(QLatin1Char('\''), QStringLiteral("''"))));
        QString sql = QStringLiteral("SELECT count(*) || ':' || total(rowid)");
        if (columns.contains(QStringLiteral("updated_at")))
            sql += QStringLiteral(" || ':' || total(updated_at)");
        if (columns.contains(QStringLiteral("revision")))
            sql += QStringLiteral(" || ':' || total(revision)");
        const QStringList value = strings(sql + QStringLiteral(" FROM ") + quoted);
        parts << table + QLatin1Char('=') + value.value(0);
    }
    return parts.join(QLatin1Char(';'));
}

// True when the newest snapshot of the folder holds what the database holds now.
bool newestSnapshotIsCurrent(db::Connection &connection, const QString &folder)
{
    QStringList snapshots = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
    if (snapshots.isEmpty())
        return false;
    const QByteArray uri = "file:" + QUrl::fromLocalFile(QDir(folder).filePath(snapshots.constLast())).path(QUrl::FullyEncoded).toUtf8()
                           + "?immutable=1";
    sqlite3 *snapshot = nullptr;
    bool same = false;
    if (sqlite3_open_v2(uri.constData(), &snapshot, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK)
        same = contentFingerprint(snapshot) == contentFingerprint(connection.handle());
    sqlite3_close_v2(snapshot);
    return same;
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
    // A run of syncs with nothing written in between keeps the older snapshots: the five kept
    // then reach back further than a few sign-ins.
    const bool onlyWhenChanged = label == preSyncLabel;
    return finishedHere(database
        ->submit([target, folder, onlyWhenChanged](db::Connection &connection) -> std::optional<QString> {
            try {
                if (onlyWhenChanged && newestSnapshotIsCurrent(connection, folder)) {
                    note({{QStringLiteral("quick_backup"), "skip"}, {QStringLiteral("reason"), "unchanged"}});
                    return std::nullopt;
                }
                // A snapshot reads every page once: the pages are not kept in the page cache.
                const db::SmallPageCache once(connection);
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
