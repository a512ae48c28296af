#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_CARD_CHILDREN_COLUMNS(X)                                                                     \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(coupleId, "couple_id", Text, NotNull, noDefault, "REFERENCES family_card_couples (id)")                      \
    X(personId, "person_id", Text, NotNull, noDefault, "REFERENCES family_card_people (id)")                       \
    X(role, "role", Text, NotNull, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FamilyCardChild, FamilyCardChildrenCompanion, FamilyCardChildrenTable, "family_card_children",
                     SORVIA_FAMILY_CARD_CHILDREN_COLUMNS, id)
} // namespace db
