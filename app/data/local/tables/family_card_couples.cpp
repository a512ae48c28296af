#include "data/local/tables/family_card_couples.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FamilyCardCouple, FamilyCardCouplesCompanion)
} // namespace db
