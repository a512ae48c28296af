#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_CARD_VERSIONS_COLUMNS(X)                                                                     \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(familyId, "family_id", Text, NotNull, noDefault, "REFERENCES families (id)")                                 \
    X(year, "year", Integer, NotNull, noDefault, nullptr)                                                          \
    X(visitDate, "visit_date", DateTime, Nullable, noDefault, nullptr)                                             \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FamilyCardVersion, FamilyCardVersionsCompanion, FamilyCardVersionsTable, "family_card_versions",
                     SORVIA_FAMILY_CARD_VERSIONS_COLUMNS, id)
} // namespace db
