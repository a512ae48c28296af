#include "data/local/tables/family_card_versions.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FamilyCardVersion, FamilyCardVersionsCompanion)
} // namespace db
