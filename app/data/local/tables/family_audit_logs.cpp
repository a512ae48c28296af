#include "data/local/tables/family_audit_logs.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FamilyAuditLogRow, FamilyAuditLogsCompanion)
} // namespace db
