#pragma once

#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/domain/entities/family_audit_log.h"

#include "data/local/app_database.h"

#include <QFuture>
#include <QPointer>

namespace families {

// Writes and reads a family's change history. Entries get no outbox row: they stay on the
// computer where they were written (other devices' entries arrive through the pull).
class FamilyAuditService {
public:
    explicit FamilyAuditService(db::AppDatabase &database) : m_database(&database) {}
    virtual ~FamilyAuditService() = default;

    // One entry of entity type family, stamped now (UTC). Fails with the database's error,
    // for instance without a parish id.
    virtual QFuture<void> logAction(AuditAction action, const std::optional<QString> &description, const QString &entityId,
                                    const QString &familyId, const QString &parishId,
                                    const std::optional<QString> &userId, const std::optional<QString> &userName);
    // The same entry inside the caller's job on the database worker.
    static void writeEntry(db::Connection &connection, const FamilyAuditNote &note);
    // The family's entries, deleted ones too, newest first; a stored data text that is not a
    // JSON object fails the read.
    virtual LiveSubscription watchLogsForFamily(const QString &familyId, LiveSink<QList<FamilyAuditLog>> sink);

private:
    QPointer<db::AppDatabase> m_database;
};

} // namespace families
