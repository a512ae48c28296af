/*
 * Expands the PriestRow and PriestsCompanion definitions in one place.
 */
#include "data/local/tables/priests.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(PriestRow, PriestsCompanion)
} // namespace db
