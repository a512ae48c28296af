#include "data/local/tables/funerals.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(FuneralRow, FuneralsCompanion)
} // namespace db
