/*
 * Declares the user_device_tokens table and its row type, with no companion type, from one column
 * list. It does not use the shared synchronisation columns, and its nullable parish_id has no
 * foreign key.
 */
#pragma once

#include "data/local/table_macros.h"

// Both times default to an SQL expression that the database evaluates at insert. strftime with %s
// returns text, so the CAST turns it into a whole number of seconds since 1970, counted in UTC.
#define SORVIA_USER_DEVICE_TOKENS_COLUMNS(X)                                                                       \
    X(id, "id", Text, NotNull, noDefault, nullptr)                                                                 \
    X(userId, "user_id", Text, NotNull, noDefault, nullptr)                                                        \
    X(parishId, "parish_id", Text, Nullable, noDefault, nullptr)                                                   \
    X(deviceToken, "device_token", Text, NotNull, noDefault, nullptr)                                              \
    X(deviceType, "device_type", Text, Nullable, noDefault, nullptr)                                               \
    X(createdAt, "created_at", DateTime, NotNull, expression("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)"), \
      nullptr)                                                                                                     \
    X(lastSeenAt, "last_seen_at", DateTime, NotNull,                                                               \
      expression("CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)"), nullptr)

namespace db {
SORVIA_DECLARE_TABLE_WITHOUT_COMPANION(UserDeviceTokenRow, UserDeviceTokensTable, "user_device_tokens",
                                       SORVIA_USER_DEVICE_TOKENS_COLUMNS, id)
} // namespace db
