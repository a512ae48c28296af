/*
 * Expands the definitions for Intention and its companion in one place.
 */
#include "data/local/tables/intentions.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(Intention, IntentionsCompanion)
} // namespace db
