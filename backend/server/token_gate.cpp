/*
 * Turns the credentials of a request into a Caller or a reason for refusal. resolve checks the
 * apikey header first, then hands one token to fromToken, which verifies it, sorts anonymous from
 * signed-in callers and, unless told to defer, asks the database whether the session still exists.
 * The checks run from cheap to costly, so a bad token is turned away without taking a pooled
 * connection.
 */
#include "token_gate.h"

#include <QJsonDocument>
#include <QUuid>

QByteArray TokenGate::bearerOf(const HttpRequestData &request)
{
    QByteArray value = request.header("authorization").trimmed();
    // The scheme is matched in any letter case: "Bearer abc" and "bearer abc" both give "abc".
    if (value.size() > 7 && value.left(7).toLower() == "bearer ")
        return value.mid(7).trimmed();
    return {};
}

bool TokenGate::apiKeyValid(const QByteArray &apiKey) const
{
    if (apiKey.isEmpty())
        return false;
    // Any token this stand-in signed (the anon key or a user token) opens the door.
    return m_jwt.verify(apiKey).has_value();
}

bool TokenGate::sessionAlive(const QString &sessionId) const
{
    // Text that is no UUID would make the ::uuid cast fail in the database, so it is answered
    // here.
    if (QUuid::fromString(sessionId).isNull())
        return false;
    // Without a connection, or when the query fails, the session counts as not alive.
    auto lease = m_pool.acquire();
    if (!lease)
        return false;
    auto result = (*lease)->exec("SELECT 1 FROM auth.sessions WHERE id = $1::uuid", {sessionId.toUtf8()});
    return result && result->rows() == 1;
}

std::expected<Caller, CallerFailure> TokenGate::fromToken(const QByteArray &token, Session session) const
{
    auto claims = m_jwt.verify(token);
    if (!claims)
        return std::unexpected(claims.error() == JwtCodec::Failure::Expired ? CallerFailure::TokenExpired
                                                                           : CallerFailure::TokenInvalid);
    Caller caller;
    caller.claims = *claims;
    caller.expiresAt = qint64(claims->value("exp").toDouble());
    const QString role = claims->value("role").toString();
    // An anon token returns here with claimsJson empty; one that carries a sub falls through and
    // is refused as invalid.
    if (role == QLatin1String("anon") && !claims->contains("sub"))
        return caller;
    if (role != QLatin1String("authenticated") || claims->value("aud").toString() != QLatin1String("authenticated")
        || claims->value("sub").toString().isEmpty())
        return std::unexpected(CallerFailure::TokenInvalid);
    caller.anon = false;
    caller.userId = claims->value("sub").toString();
    caller.sessionId = claims->value("session_id").toString();
    caller.email = claims->value("email").toString();
    if (QUuid::fromString(caller.sessionId).isNull())
        return std::unexpected(CallerFailure::SessionEnded);
    caller.sessionChecked = session == Session::Checked;
    if (caller.sessionChecked && !sessionAlive(caller.sessionId))
        return std::unexpected(CallerFailure::SessionEnded);
    caller.claimsJson = QJsonDocument(*claims).toJson(QJsonDocument::Compact);
    return caller;
}

std::expected<Caller, CallerFailure> TokenGate::resolve(const HttpRequestData &request, Session session) const
{
    const QByteArray apiKey = request.header("apikey").trimmed();
    if (!apiKeyValid(apiKey))
        return std::unexpected(CallerFailure::InvalidApiKey);
    const QByteArray bearer = bearerOf(request);
    // Without a bearer token the apikey is verified a second time, now as the identity.
    return fromToken(bearer.isEmpty() ? apiKey : bearer, session);
}
