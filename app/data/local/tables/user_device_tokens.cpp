/*
 * Expands the row definitions for UserDeviceTokenRow, which has no companion.
 */
#include "data/local/tables/user_device_tokens.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_ROW(UserDeviceTokenRow)
} // namespace db
