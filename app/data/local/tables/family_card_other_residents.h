#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_CARD_OTHER_RESIDENTS_COLUMNS(X)                                                              \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(versionId, "version_id", Text, NotNull, noDefault, "REFERENCES family_card_versions (id)")                   \
    X(personId, "person_id", Text, NotNull, noDefault, "REFERENCES family_card_people (id)")                       \
    X(role, "role", Text, NotNull, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FamilyCardOtherResident, FamilyCardOtherResidentsCompanion, FamilyCardOtherResidentsTable,
                     "family_card_other_residents", SORVIA_FAMILY_CARD_OTHER_RESIDENTS_COLUMNS, id)
} // namespace db
