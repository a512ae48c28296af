/*
 * Expands the Marriage and MarriagesCompanion definitions that marriages.h declares.
 */
#include "data/local/tables/marriages.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(Marriage, MarriagesCompanion)
} // namespace db
