/*
 * Expands the row definitions for TwoFactorAuthData, which has no companion.
 */
#include "data/local/tables/two_factor_auth.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_ROW(TwoFactorAuthData)
} // namespace db
