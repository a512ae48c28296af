#include "data/local/tables/first_communions.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FirstCommunionEntry, FirstCommunionsCompanion)
} // namespace db
