/*
 * Declares the two_factor_auth table and its row type, with no companion type, from one column
 * list. A row has to carry a secret key, yet is_enabled defaults to 0, so storing a secret does
 * not by itself mark the second factor as enabled.
 */
#pragma once

#include "data/local/table_macros.h"

// The secret and the backup codes are credentials: they never appear in a row's JSON or text form.
#define SORVIA_TWO_FACTOR_AUTH_COLUMNS(X)                                                                          \
    X(userId, "user_id", Text, NotNull, noDefault, nullptr)                                                        \
    X(isEnabled, "is_enabled", Boolean, NotNull, constant("0"), nullptr)                                           \
    X(secretKey, "secret_key", SecretText, NotNull, noDefault, nullptr)                                            \
    X(backupCodes, "backup_codes", SecretText, Nullable, noDefault, nullptr)                                       \
    X(enabledAt, "enabled_at", DateTime, Nullable, noDefault, nullptr)                                             \
    X(lastVerifiedAt, "last_verified_at", DateTime, Nullable, noDefault, nullptr)                                  \
    X(method, "method", Text, NotNull, constant("'totp'"), nullptr)

namespace db {
// userId is passed where most tables pass id, since this list has no id column.
SORVIA_DECLARE_TABLE_WITHOUT_COMPANION(TwoFactorAuthData, TwoFactorAuthTable, "two_factor_auth",
                                       SORVIA_TWO_FACTOR_AUTH_COLUMNS, userId)
} // namespace db
