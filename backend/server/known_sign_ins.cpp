/*
 * Stores one row per account and address, and answers from the age of its last success whether the
 * pair is still known.
 */
#include "known_sign_ins.h"

namespace known_sign_ins {

// A repeated sign-in renews the existing row, which restarts its window. A false result means the
// statement failed.
bool record(PgConnection &conn, const QString &userId, const QString &address)
{
    return bool(conn.exec("INSERT INTO private.known_sign_ins (user_id, address) VALUES ($1::uuid, $2) "
                          "ON CONFLICT (user_id, address) DO UPDATE SET last_success_at = now()",
                          {userId.toUtf8(), address.toUtf8()}));
}

std::expected<bool, PgError> known(PgConnection &conn, const QString &userId, const QString &address)
{
    // An empty string does not cast to uuid and would fail the query, so a well-formed id takes
    // its place.
    static const QByteArray kNobody = "00000000-0000-0000-0000-000000000000";
    auto found = conn.exec("SELECT EXISTS (SELECT 1 FROM private.known_sign_ins WHERE user_id = $1::uuid "
                           "AND address = $2 AND last_success_at > now() - make_interval(secs => $3))",
                           {userId.isEmpty() ? kNobody : userId.toUtf8(), address.toUtf8(),
                            QByteArray::number(kWindowSeconds)});
    if (!found)
        return std::unexpected(found.error());
    return found->value(0, 0) == "t";
}

// The test is the exact opposite of the one in known, so a row is removed only once it no longer
// counts.
void prune(PgConnection &conn)
{
    (void)conn.exec("DELETE FROM private.known_sign_ins WHERE last_success_at <= now() - make_interval(secs => $1)",
                    {QByteArray::number(kWindowSeconds)});
}

} // namespace known_sign_ins
