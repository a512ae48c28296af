/*
 * Supplies the definitions behind IntentionType and IntentionTypesCompanion, expanded here once.
 */
#include "data/local/tables/intention_types.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(IntentionType, IntentionTypesCompanion)
} // namespace db
