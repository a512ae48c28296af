/*
 * Expands the SyncTimestamp and companion definitions in one place.
 */
#include "data/local/tables/sync_timestamps.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(SyncTimestamp, SyncTimestampsCompanion)
} // namespace db
