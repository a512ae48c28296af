#include "data/local/tables/baptisms.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(Baptism, BaptismsCompanion)
} // namespace db
