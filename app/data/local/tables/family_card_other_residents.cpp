#include "data/local/tables/family_card_other_residents.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FamilyCardOtherResident, FamilyCardOtherResidentsCompanion)
} // namespace db
