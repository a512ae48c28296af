#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILY_ROLES_COLUMNS(X)                                                                             \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(personId, "person_id", Text, NotNull, noDefault, nullptr)                                                    \
    X(roleType, "role_type", Text, NotNull, noDefault, nullptr)                                                    \
    X(effectiveFrom, "effective_from", DateTime, NotNull, noDefault, nullptr)                                      \
    X(effectiveTo, "effective_to", DateTime, Nullable, noDefault, nullptr)                                         \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE_WITHOUT_COMPANION(FamilyRoleRow, FamilyRolesTable, "family_roles", SORVIA_FAMILY_ROLES_COLUMNS,
                                       id)
} // namespace db
