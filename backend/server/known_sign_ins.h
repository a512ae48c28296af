#pragma once

#include "pg_client.h"

#include <QString>
#include <expected>

// Accounts that signed in from a client address, with the time of the last success, kept in
// the database: no amount of other traffic pushes one out, and a restart keeps them.
namespace known_sign_ins {

// How long a success makes the account known at that address.
constexpr int kWindowSeconds = 30 * 24 * 3600;

bool record(PgConnection &conn, const QString &userId, const QString &address);
// Whether the account succeeded from the address within the window; an empty id (no such
// account) costs the same query and is never known.
std::expected<bool, PgError> known(PgConnection &conn, const QString &userId, const QString &address);
// Forgets successes older than the window.
void prune(PgConnection &conn);

} // namespace known_sign_ins
