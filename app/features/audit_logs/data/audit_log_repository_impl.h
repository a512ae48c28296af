#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "features/audit_logs/domain/audit_log_repository.h"

#include <functional>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

namespace audit {

class AuditLogRepositoryImpl final : public AuditLogRepository {
public:
    using UserReader = std::function<AuditUser()>;
    static constexpr int historyLimit = 10;

    // `currentUser` names who writes the custom entries (the signed-in user by default).
    explicit AuditLogRepositoryImpl(db::AppDatabase &database, UserReader currentUser = {});

    QFuture<QList<AuditLogEntry>> getLogs(const AuditLogFilter &filter, int limit, int offset = 0) override;
    QFuture<int> getTotalCount(const AuditLogFilter &filter) override;
    QFuture<QList<AuditLogEntry>> getRecordHistory(const QString &recordId, const QString &table) override;
    QFuture<void> logCustomEvent(const QString &action, const QString &table, const db::JsonObject &metadata,
                                 const db::JsonObject &newValues, const QString &parishId,
                                 const QString &recordId) override;

    // The same entry inside the caller's job on the worker; throws when it cannot be written.
    static void insertCustomEvent(db::Connection &connection, const AuditUser &user, const QString &action,
                                  const QString &table, const db::JsonObject &metadata, const db::JsonObject &newValues,
                                  const QString &parishId, const QString &recordId);
    // The signed-in user; "system" without a session, "local-user" without a backend client.
    static AuditUser customEventUser();

private:
    db::AppDatabase &m_database;
    UserReader m_currentUser;
};

} // namespace audit
