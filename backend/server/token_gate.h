#pragma once

#include "http_exchange.h"
#include "jwt_codec.h"
#include "pg_client.h"

#include <QJsonObject>
#include <expected>

// Who is calling: the anon key, or a signed-in account with a live auth session.
struct Caller {
    bool anon = true;
    QJsonObject claims;
    QByteArray claimsJson;
    QString userId;
    QString sessionId;
    QString email;
    qint64 expiresAt = 0;
    // False when the auth session is still to be checked (in the request's own transaction).
    bool sessionChecked = true;
};

enum class CallerFailure { InvalidApiKey, TokenExpired, TokenInvalid, SessionEnded };

class TokenGate {
public:
    TokenGate(const JwtCodec &jwt, PgPool &pool) : m_jwt(jwt), m_pool(pool) {}

    // The apikey header decides whether the request is let in at all; the bearer token
    // (else the apikey) decides the identity.
    // Deferred: the auth session is left to the caller's transaction (PgTransaction::begin).
    enum class Session { Checked, Deferred };
    std::expected<Caller, CallerFailure> resolve(const HttpRequestData &request, Session session = Session::Checked) const;
    bool apiKeyValid(const QByteArray &apiKey) const;
    // An access token (or the anon key) on its own, as the realtime socket presents it.
    std::expected<Caller, CallerFailure> fromToken(const QByteArray &token, Session session = Session::Checked) const;

    static QByteArray bearerOf(const HttpRequestData &request);
    bool sessionAlive(const QString &sessionId) const;

private:
    const JwtCodec &m_jwt;
    PgPool &m_pool;
};
