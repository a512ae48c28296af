/*
 * Expands the row definitions for Mass, which has no companion.
 */
#include "data/local/tables/masses.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_ROW(Mass)
} // namespace db
