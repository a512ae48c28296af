#include "data/local/tables/audit_logs.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(AuditLogData, AuditLogsCompanion)
} // namespace db
