#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_MEMBERS_COLUMNS(X)                                                                           \
    SORVIA_SYNCABLE_TABLE_OPTIONAL_PARISH(X)                                                                       \
    X(familyId, "family_id", Text, NotNull, noDefault, "REFERENCES families (id)")                                 \
    X(firstName, "first_name", Text, NotNull, noDefault, nullptr)                                                  \
    X(lastName, "last_name", Text, NotNull, noDefault, nullptr)                                                    \
    X(confirmationName, "confirmation_name", Text, Nullable, noDefault, nullptr)                                   \
    X(function, "function", Text, NotNull, noDefault, nullptr)                                                     \
    X(marriageType, "marriage_type", Text, Nullable, noDefault, nullptr)                                           \
    X(fatherMemberId, "father_member_id", Text, Nullable, noDefault, "REFERENCES family_members (id)")             \
    X(motherMemberId, "mother_member_id", Text, Nullable, noDefault, "REFERENCES family_members (id)")             \
    X(spouseMemberId, "spouse_member_id", Text, Nullable, noDefault, "REFERENCES family_members (id)")             \
    X(dateOfBirth, "date_of_birth", DateTime, Nullable, noDefault, nullptr)                                        \
    X(contactInfo, "contact_info", Text, Nullable, noDefault, nullptr)                                             \
    X(placeOfBirth, "place_of_birth", Text, Nullable, noDefault, nullptr)                                          \
    X(isDeceased, "is_deceased", Boolean, NotNull, constant("0"), nullptr)                                         \
    X(dateOfDeath, "date_of_death", DateTime, Nullable, noDefault, nullptr)                                        \
    X(weddingDate, "wedding_date", DateTime, Nullable, noDefault, nullptr)                                         \
    X(memberRole, "member_role", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FamilyMember, FamilyMembersCompanion, FamilyMembersTable, "family_members",
                     SORVIA_FAMILY_MEMBERS_COLUMNS, id)
} // namespace db
