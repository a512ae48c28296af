/*
 * Declares the parishes table and its row, companion and table types from one column list. Its own
 * parish_id is nullable and has no foreign key, while the parish_id of most other synchronised
 * tables points at this table's id.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_PARISHES_COLUMNS(X)                                                                                 \
    SORVIA_SYNCABLE_TABLE_OPTIONAL_PARISH(X)                                                                       \
    X(name, "name", Text, NotNull, noDefault, nullptr)                                                             \
    X(city, "city", Text, NotNull, noDefault, nullptr)                                                             \
    X(postalCode, "postal_code", Text, NotNull, noDefault, nullptr)                                                \
    X(phoneNumber, "phone_number", Text, Nullable, noDefault, nullptr)                                             \
    X(email, "email", Text, Nullable, noDefault, nullptr)                                                          \
    X(website, "website", Text, Nullable, noDefault, nullptr)                                                      \
    X(officeHours, "office_hours", Text, Nullable, noDefault, nullptr)

namespace db {
// Upgrade step 18 gives an id to old rows that have none, since those references need one.
SORVIA_DECLARE_TABLE(Parish, ParishesCompanion, ParishesTable, "parishes", SORVIA_PARISHES_COLUMNS, id)
} // namespace db
