#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_CARD_PEOPLE_COLUMNS(X)                                                                       \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(versionId, "version_id", Text, NotNull, noDefault, "REFERENCES family_card_versions (id)")                   \
    X(firstName, "first_name", Text, NotNull, noDefault, nullptr)                                                  \
    X(lastName, "last_name", Text, NotNull, noDefault, nullptr)                                                    \
    X(dateOfBirth, "date_of_birth", DateTime, NotNull, noDefault, nullptr)                                         \
    X(contactInfo, "contact_info", Text, Nullable, noDefault, nullptr)                                             \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FamilyCardPerson, FamilyCardPeopleCompanion, FamilyCardPeopleTable, "family_card_people",
                     SORVIA_FAMILY_CARD_PEOPLE_COLUMNS, id)
} // namespace db
