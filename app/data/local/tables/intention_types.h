/*
 * Lists the columns of intention_types as a macro and declares the row, companion and table types
 * from that one list.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// The table's own columns follow the nine shared ones. A null defaultAmount stays distinct from an
// amount of 0.
#define SORVIA_INTENTION_TYPES_COLUMNS(X)                                                                          \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(name, "name", Text, NotNull, noDefault, nullptr)                                                             \
    X(description, "description", Text, Nullable, noDefault, nullptr)                                             \
    X(defaultAmount, "default_amount", Real, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(IntentionType, IntentionTypesCompanion, IntentionTypesTable, "intention_types",
                     SORVIA_INTENTION_TYPES_COLUMNS, id)
} // namespace db
