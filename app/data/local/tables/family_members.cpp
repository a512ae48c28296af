#include "data/local/tables/family_members.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FamilyMember, FamilyMembersCompanion)
} // namespace db
