/*
 * Declares the sync_timestamps table, which holds a last sync time per table name and a cursor
 * pair that may be null.
 */
#pragma once

#include "data/local/table_macros.h"

#define SORVIA_SYNC_TIMESTAMPS_COLUMNS(X)                                                                          \
    X(tableNameColumn, "table_name", Text, NotNull, noDefault, nullptr)                                            \
    X(lastSync, "last_sync", DateTime, NotNull, noDefault, nullptr)                                                \
    X(cursorAt, "cursor_at", Text, Nullable, noDefault, nullptr)                                                   \
    X(cursorId, "cursor_id", Text, Nullable, noDefault, nullptr)

namespace db {
// The list has no id column, so tableNameColumn is passed where most tables pass id.
SORVIA_DECLARE_TABLE(SyncTimestamp, SyncTimestampsCompanion, SyncTimestampsTable, "sync_timestamps",
                     SORVIA_SYNC_TIMESTAMPS_COLUMNS, tableNameColumn)
} // namespace db
