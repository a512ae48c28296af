#pragma once

#include "features/audit_logs/domain/audit_log_entry.h"

#include <QDate>
#include <QFuture>
#include <QList>

namespace audit {

// The journal page's filters; "all" or empty leaves a filter out.
struct AuditLogFilter {
    QString action = QStringLiteral("all");
    QString table = QStringLiteral("all");
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    std::optional<QString> parishId;
    QString search;
};

// The history screens' access to the local change journal.
class AuditLogRepository {
public:
    virtual ~AuditLogRepository() = default;
    // Newest first; database errors reach the caller.
    virtual QFuture<QList<AuditLogEntry>> getLogs(const AuditLogFilter &filter, int limit, int offset = 0) = 0;
    virtual QFuture<int> getTotalCount(const AuditLogFilter &filter) = 0;
    // At most the ten newest entries of one record.
    virtual QFuture<QList<AuditLogEntry>> getRecordHistory(const QString &recordId, const QString &table) = 0;
    // Writes one entry of this program's own; never fails towards the caller.
    virtual QFuture<void> logCustomEvent(const QString &action, const QString &table, const db::JsonObject &metadata,
                                         const db::JsonObject &newValues, const QString &parishId,
                                         const QString &recordId) = 0;
};

} // namespace audit
