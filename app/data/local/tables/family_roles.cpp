#include "data/local/tables/family_roles.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_ROW(FamilyRoleRow)
} // namespace db
