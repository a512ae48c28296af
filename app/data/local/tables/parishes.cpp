/*
 * Expands the Parish and ParishesCompanion definitions in one place.
 */
#include "data/local/tables/parishes.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(Parish, ParishesCompanion)
} // namespace db
