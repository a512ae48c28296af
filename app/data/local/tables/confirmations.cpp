#include "data/local/tables/confirmations.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(Confirmation, ConfirmationsCompanion)
} // namespace db
