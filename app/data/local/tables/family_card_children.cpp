#include "data/local/tables/family_card_children.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FamilyCardChild, FamilyCardChildrenCompanion)
} // namespace db
