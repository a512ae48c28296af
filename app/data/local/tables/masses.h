/*
 * Declares the masses table and its row type, without a companion type, from one column list.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// priest_id may be null, but mass_date and mass_time must be supplied; the time is a text column
// beside the date.
#define SORVIA_MASSES_COLUMNS(X)                                                                                   \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(priestId, "priest_id", Text, Nullable, noDefault, "REFERENCES priests (id)")                                 \
    X(massDate, "mass_date", DateTime, NotNull, noDefault, nullptr)                                                \
    X(massTime, "mass_time", Text, NotNull, noDefault, nullptr)                                                    \
    X(massType, "mass_type", Text, Nullable, noDefault, nullptr)                                                   \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)

namespace db {
// Pairs with SORVIA_DEFINE_ROW in masses.cpp, the form for tables without a companion.
SORVIA_DECLARE_TABLE_WITHOUT_COMPANION(Mass, MassesTable, "masses", SORVIA_MASSES_COLUMNS, id)
} // namespace db
