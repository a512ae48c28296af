/*
 * Declares the sync_outbox table, in which each row names a table and a record and carries a JSON
 * payload. It does not take the nine shared columns, so an outbox row has no parish, revision or
 * deletion flag of its own.
 */
#pragma once

#include "data/local/table_macros.h"

// id, request_id and created_at have no default and must come from the inserting code, while a row
// that leaves out the rest starts as queued with 0 retries and priority 0.
#define SORVIA_SYNC_OUTBOX_COLUMNS(X)                                                                              \
    X(id, "id", Text, NotNull, noDefault, nullptr)                                                                 \
    X(tableNameColumn, "table_name", Text, NotNull, noDefault, nullptr)                                            \
    X(recordId, "record_id", Text, NotNull, noDefault, nullptr)                                                    \
    X(payloadJson, "payload_json", Text, NotNull, noDefault, nullptr)                                              \
    X(requestId, "request_id", Text, NotNull, noDefault, nullptr)                                                  \
    X(retries, "retries", Integer, NotNull, constant("0"), nullptr)                                                \
    X(status, "status", Text, NotNull, constant("'queued'"), nullptr)                                              \
    X(priority, "priority", Integer, NotNull, constant("0"), nullptr)                                              \
    X(createdAt, "created_at", DateTime, NotNull, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(SyncOutboxRow, SyncOutboxCompanion, SyncOutboxTable, "sync_outbox", SORVIA_SYNC_OUTBOX_COLUMNS,
                     id)
} // namespace db
