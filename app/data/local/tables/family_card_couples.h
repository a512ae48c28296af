#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_CARD_COUPLES_COLUMNS(X)                                                                      \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(versionId, "version_id", Text, NotNull, noDefault, "REFERENCES family_card_versions (id)")                   \
    X(husbandPersonId, "husband_person_id", Text, NotNull, noDefault, "REFERENCES family_card_people (id)")        \
    X(wifePersonId, "wife_person_id", Text, NotNull, noDefault, "REFERENCES family_card_people (id)")              \
    X(weddingDate, "wedding_date", DateTime, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FamilyCardCouple, FamilyCardCouplesCompanion, FamilyCardCouplesTable, "family_card_couples",
                     SORVIA_FAMILY_CARD_COUPLES_COLUMNS, id)
} // namespace db
