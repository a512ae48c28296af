#pragma once

#include "attempt_limiter.h"
#include "http_exchange.h"
#include "jwt_codec.h"
#include "pg_client.h"
#include "standin_settings.h"
#include "token_gate.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QTimer>
#include <expected>
#include <functional>

// Password accounts, sessions and tokens under /auth/v1.
class AuthService {
public:
    AuthService(const StandinSettings &settings, const JwtCodec &jwt, PgPool &pool, const TokenGate &gate);

    HttpReply handle(const HttpRequestData &request, const QString &subPath);
    // The issuer names the address actually listened on.
    void setListenPort(quint16 port);

    // The public key the program sends before sign-in.
    static QByteArray anonKey(const JwtCodec &jwt);
    // Pages a browser opens during sign-in: no key travels with them.
    static bool isBrowserRoute(const QByteArray &method, const QString &path);
    // User metadata is copied into every token; more than this would make tokens too large to send.
    static constexpr qsizetype kMaxMetadataBytes = 8 * 1024;

    // Told of every session that ends here (sign-out, a reused refresh token), on this thread.
    void setSessionEndedHook(std::function<void(const QString &sessionId)> hook) { m_sessionEnded = std::move(hook); }

private:
    HttpReply signUp(const HttpRequestData &request);
    HttpReply token(const HttpRequestData &request);
    HttpReply passwordGrant(const QJsonObject &body, const HttpRequestData &request);
    HttpReply pkceGrant(const QJsonObject &body);
    HttpReply authorize(const HttpRequestData &request);
    HttpReply identityPage(const HttpRequestData &request);
    HttpReply identitySignIn(const HttpRequestData &request);
    HttpReply verify(const HttpRequestData &request);
    bool redirectAllowed(const QString &url) const;
    // The test provider's account, created confirmed on first use.
    std::expected<QString, HttpReply> oauthAccount(PgConnection &conn);
    HttpReply refreshGrant(const QJsonObject &body);
    HttpReply getUser(const HttpRequestData &request);
    HttpReply updateUser(const HttpRequestData &request);
    HttpReply logout(const HttpRequestData &request);
    HttpReply recover(const HttpRequestData &request);
    HttpReply settingsReply() const;

    std::expected<Caller, HttpReply> userCaller(const HttpRequestData &request) const;
    std::expected<QJsonObject, HttpReply> loadUser(PgConnection &conn, const QString &userId) const;
    // New auth session (or the given one) with a fresh refresh token.
    std::expected<QJsonObject, HttpReply> issueSession(PgConnection &conn, const QString &userId,
                                                       const QString &sessionId, QString *refreshToken = nullptr);
    QJsonObject sessionObject(const QJsonObject &user, const QString &sessionId, const QString &refreshToken) const;
    void logMail(PgConnection &conn, const QString &kind, const QString &to, const QString &subject);


    static HttpReply error(int status, const QString &errorCode, const QString &message);
    static HttpReply serverError();

    const StandinSettings &m_settings;
    const JwtCodec &m_jwt;
    PgPool &m_pool;
    const TokenGate &m_gate;
    QString m_issuer;
    std::function<void(const QString &)> m_sessionEnded;
    AttemptLimiter m_failures;      // failed password grants per identifier and client address
    AttemptLimiter m_sprayFailures; // failed password grants per client address, any identifier
    AttemptLimiter m_signups;       // sign-ups per e-mail address
    AttemptLimiter m_signupsFrom;   // sign-ups per client address
    AttemptLimiter m_recoveries;    // recovery mails per e-mail address
    QTimer m_pruneTimer;
    // Rotations of the last seconds: a second refresh with the same token gets the same successor.
    struct Rotation {
        QString successorToken;
        QString sessionId;
        QString userId;
        qint64 at;
    };
    QHash<QByteArray, Rotation> m_recentRotations;
};

// "+digits" form of a phone number, or empty when it cannot be one.
QString normalizedPhone(const QString &raw);
