#pragma once

#include "data/local/table_macros.h"

#define SORVIA_AUDIT_LOGS_COLUMNS(X)                                                                               \
    X(id, "id", Text, NotNull, noDefault, nullptr)                                                                 \
    X(parishId, "parish_id", Text, NotNull, noDefault, nullptr)                                                    \
    X(userId, "user_id", Text, NotNull, noDefault, nullptr)                                                        \
    X(userEmail, "user_email", Text, Nullable, noDefault, nullptr)                                                 \
    X(action, "action", Text, NotNull, noDefault, nullptr)                                                         \
    X(affectedTable, "affected_table", Text, NotNull, noDefault, nullptr)                                          \
    X(recordId, "record_id", Text, Nullable, noDefault, nullptr)                                                   \
    X(oldValues, "old_values", Text, Nullable, noDefault, nullptr)                                                 \
    X(newValues, "new_values", Text, Nullable, noDefault, nullptr)                                                 \
    X(ipAddress, "ip_address", Text, Nullable, noDefault, nullptr)                                                 \
    X(userAgent, "user_agent", Text, Nullable, noDefault, nullptr)                                                 \
    X(metadata, "metadata", Text, Nullable, noDefault, nullptr)                                                    \
    X(createdAt, "created_at", DateTime, NotNull, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(AuditLogData, AuditLogsCompanion, AuditLogsTable, "audit_logs", SORVIA_AUDIT_LOGS_COLUMNS, id)
} // namespace db
