#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_AUDIT_LOGS_COLUMNS(X)                                                                        \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(entityType, "entity_type", Text, NotNull, noDefault, nullptr)                                                \
    X(entityId, "entity_id", Text, NotNull, noDefault, nullptr)                                                    \
    X(action, "action", Text, NotNull, noDefault, nullptr)                                                         \
    X(userId, "user_id", Text, Nullable, noDefault, nullptr)                                                       \
    X(userName, "user_name", Text, Nullable, noDefault, nullptr)                                                   \
    X(previousData, "previous_data", Text, Nullable, noDefault, nullptr)                                           \
    X(newData, "new_data", Text, Nullable, noDefault, nullptr)                                                     \
    X(description, "description", Text, Nullable, noDefault, nullptr)                                             \
    X(timestamp, "timestamp", DateTime, NotNull, noDefault, nullptr)                                               \
    X(versionId, "version_id", Text, Nullable, noDefault, nullptr)                                                 \
    X(familyId, "family_id", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FamilyAuditLogRow, FamilyAuditLogsCompanion, FamilyAuditLogsTable, "family_audit_logs",
                     SORVIA_FAMILY_AUDIT_LOGS_COLUMNS, id)
} // namespace db
