/*
 * Declares the priests table and its row, companion and table types from one column list. Unlike
 * most tables, its parish_id refers to parish_configurations, so it has to hold a configuration's
 * id and not that of a parishes row.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// is_main becomes 0 when an insert leaves it out.
#define SORVIA_PRIESTS_COLUMNS(X)                                                                                  \
    SORVIA_SYNCABLE_TABLE_CONFIGURATION_PARISH(X)                                                                  \
    X(firstName, "first_name", Text, NotNull, noDefault, nullptr)                                                  \
    X(lastName, "last_name", Text, NotNull, noDefault, nullptr)                                                    \
    X(title, "title", Text, Nullable, noDefault, nullptr)                                                          \
    X(isMain, "is_main", Boolean, NotNull, constant("0"), nullptr)                                                 \
    X(authUserId, "auth_user_id", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(PriestRow, PriestsCompanion, PriestsTable, "priests", SORVIA_PRIESTS_COLUMNS, id)
} // namespace db
