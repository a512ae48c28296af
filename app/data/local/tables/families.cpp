#include "data/local/tables/families.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(Family, FamiliesCompanion)
} // namespace db
