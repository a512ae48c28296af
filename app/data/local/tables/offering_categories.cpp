/*
 * Expands the OfferingCategory and companion definitions in one place.
 */
#include "data/local/tables/offering_categories.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(OfferingCategory, OfferingCategoriesCompanion)
} // namespace db
