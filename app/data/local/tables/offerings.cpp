/*
 * Expands the OfferingRow and OfferingsCompanion definitions in one place.
 */
#include "data/local/tables/offerings.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(OfferingRow, OfferingsCompanion)
} // namespace db
