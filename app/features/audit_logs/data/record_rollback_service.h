#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "base/error/failures.h"
#include "features/audit_logs/domain/audit_log_repository.h"

#include <QJsonObject>
#include <QVariantList>

#include <functional>
#include <memory>

namespace db {
class AppDatabase;
}

namespace audit {

// Restores one register record to the values of a logged version: the record's row, its
// outbox row and a "rollback" journal entry, written together or not at all.
class RecordRollbackService {
public:
    using UserReader = std::function<AuditUser()>;
    // The record's row as the backend holds it now (deleted or not; none when it has none), read
    // before a restore. Fails when the backend cannot be reached.
    struct BackendRow {
        std::optional<QJsonObject> row;
        // Written last by this computer (its own push): never a newer version of another.
        bool ownWrite = false;
        // The program has no backend: there is nothing to ask.
        bool none = false;
    };
    using BackendReader = std::function<QFuture<BackendRow>(const QString &table, const QString &id)>;

    RecordRollbackService(db::AppDatabase &database, std::shared_ptr<AuditLogRepository> repository,
                          UserReader currentUser = {}, BackendReader backend = {});

    // The record's revision as stored now; none when it is not stored here.
    struct RecordRevision {
        qint64 revision = 0;
        db::DateTime updatedAt;
        // The newer version is the backend's (another computer's edit not pulled here yet).
        bool onBackend = false;
    };
    QFuture<std::optional<RecordRevision>> currentRevision(const QString &table, const QString &recordId);

    struct RollbackAnswer {
        Result<Unit> result = Unit{};
        // Set when nothing was written: the record moved on past the revision the user saw.
        std::optional<RecordRevision> newer;
        // Set when nothing was written: the backend could not be asked for a newer version.
        bool unchecked = false;
    };
    // Restores only while the record still has `shownRevision` (none: whatever it has) here and
    // on the backend (askBackend false: the user chose to restore over what the backend holds,
    // or without knowing it). A record whose delete went up is inserted again, from the
    // backend's row where it has one.
    QFuture<RollbackAnswer> rollbackIfUnchanged(const AuditLogEntry &entry, std::optional<qint64> shownRevision,
                                                bool askBackend = true);
    QFuture<Result<Unit>> rollbackToVersion(const AuditLogEntry &entry);
    QFuture<QList<AuditLogEntry>> getHistory(const QString &table, const QString &recordId);

    // The values a restore of the entry applies; none when it holds none.
    static std::optional<db::JsonObject> snapshotOf(const AuditLogEntry &entry);
    // Whether the entry holds values a restore would write into its table's record.
    static bool holdsRestorableValues(const AuditLogEntry &entry);

    // The columns one snapshot restores: SQL names and values to bind. Throws on an amount
    // that is not a number; empty names for a table that cannot be restored.
    struct Assignments {
        bool supported = false;
        QStringList columns;
        QVariantList values;
    };
    static Assignments assignmentsFor(const QString &table, const db::JsonObject &snapshot);

private:
    db::AppDatabase &m_database;
    std::shared_ptr<AuditLogRepository> m_repository;
    UserReader m_currentUser;
    BackendReader m_backend;
};

} // namespace audit
