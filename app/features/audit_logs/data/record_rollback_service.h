#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "core/error/failures.h"
#include "features/audit_logs/domain/audit_log_repository.h"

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

    RecordRollbackService(db::AppDatabase &database, std::shared_ptr<AuditLogRepository> repository,
                          UserReader currentUser = {});

    // The record's revision as stored now; none when it is not stored here.
    struct RecordRevision {
        qint64 revision = 0;
        db::DateTime updatedAt;
    };
    QFuture<std::optional<RecordRevision>> currentRevision(const QString &table, const QString &recordId);

    struct RollbackAnswer {
        Result<Unit> result = Unit{};
        // Set when nothing was written: the record moved on past the revision the user saw.
        std::optional<RecordRevision> newer;
    };
    // Restores only while the record still has `shownRevision` (none: whatever it has).
    QFuture<RollbackAnswer> rollbackIfUnchanged(const AuditLogEntry &entry, std::optional<qint64> shownRevision);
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
};

} // namespace audit
