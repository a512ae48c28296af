#pragma once

#include "data/local/table_macros.h"

// The nine columns that open every synchronised table, in this order. parish_id takes one of
// three forms; the other eight are the same everywhere.
#define SORVIA_SYNCABLE_TAIL(X)                                                                                    \
    X(isSynced, "is_synced", Boolean, NotNull, constant("0"), nullptr)                                             \
    X(isDeleted, "is_deleted", Boolean, NotNull, constant("0"), nullptr)                                           \
    X(deletedAt, "deleted_at", DateTime, Nullable, noDefault, nullptr)                                             \
    X(createdAt, "created_at", DateTime, NotNull, clientNow, nullptr)                                              \
    X(updatedAt, "updated_at", DateTime, NotNull, clientNow, nullptr)                                              \
    X(revision, "revision", Integer, NotNull, constant("0"), nullptr)                                              \
    X(updatedBy, "updated_by", Text, Nullable, noDefault, nullptr)                                                 \
    X(id, "id", Text, NotNull, clientUuid, nullptr)

// Rows owned by a parish mirror row (most tables).
#define SORVIA_SYNCABLE_TABLE(X)                                                                                   \
    X(parishId, "parish_id", Text, NotNull, noDefault, "REFERENCES parishes (id)")                                 \
    SORVIA_SYNCABLE_TAIL(X)

// parishes, parish_configurations, family_members: parish_id as the column set declares it.
#define SORVIA_SYNCABLE_TABLE_OPTIONAL_PARISH(X)                                                                   \
    X(parishId, "parish_id", Text, Nullable, noDefault, nullptr)                                                   \
    SORVIA_SYNCABLE_TAIL(X)

// priests: owned by a parish configuration.
#define SORVIA_SYNCABLE_TABLE_CONFIGURATION_PARISH(X)                                                              \
    X(parishId, "parish_id", Text, NotNull, noDefault, "REFERENCES parish_configurations (id)")                    \
    SORVIA_SYNCABLE_TAIL(X)
