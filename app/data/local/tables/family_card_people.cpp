#include "data/local/tables/family_card_people.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FamilyCardPerson, FamilyCardPeopleCompanion)
} // namespace db
