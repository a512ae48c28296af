/*
 * Expands the SyncOutboxRow and SyncOutboxCompanion definitions in one place.
 */
#include "data/local/tables/sync_outbox.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(SyncOutboxRow, SyncOutboxCompanion)
} // namespace db
