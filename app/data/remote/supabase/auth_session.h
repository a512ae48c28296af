#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

// The backend's account as the auth endpoints describe it; `raw` keeps every field.
struct AuthUser {
    QString id;
    QString email;                 // "" when none
    QString phone;                 // "" when none
    QString role;
    std::optional<QDateTime> emailConfirmedAt;
    std::optional<QDateTime> phoneConfirmedAt;
    std::optional<QDateTime> lastSignInAt;
    QString newEmail;
    QJsonObject userMetadata;
    QJsonObject appMetadata;
    QJsonObject raw;

    bool isEmpty() const { return id.isEmpty(); }
    static AuthUser fromJson(const QJsonObject &o);
    QJsonObject toJson() const { return raw; }
    bool operator==(const AuthUser &o) const { return raw == o.raw; }
};

struct AuthSession {
    QString accessToken;
    QString tokenType = QStringLiteral("bearer");
    qint64 expiresIn = 0;  // seconds, as granted
    qint64 expiresAt = 0;  // epoch seconds
    QString refreshToken;
    AuthUser user;

    bool isEmpty() const { return accessToken.isEmpty(); }
    // Expired, or expiring within `marginSeconds` of `nowEpochSeconds`.
    bool isExpired(qint64 nowEpochSeconds, qint64 marginSeconds = 0) const
    {
        return expiresAt > 0 && expiresAt - marginSeconds <= nowEpochSeconds;
    }
    bool isExpired() const { return isExpired(QDateTime::currentSecsSinceEpoch()); }

    // Reads the session object of the token endpoints (expires_at from expires_in when absent).
    static std::optional<AuthSession> fromJson(const QJsonObject &o, qint64 nowEpochSeconds);
    QJsonObject toJson() const;
    bool operator==(const AuthSession &) const = default;
};

// What sign-up answers: a session when the account is usable at once, else the user only.
struct AuthResponse {
    std::optional<AuthSession> session;
    std::optional<AuthUser> user;
};

enum class AuthChangeEvent {
    InitialSession,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    PasswordRecovery,
};

QString authChangeEventName(AuthChangeEvent event);

Q_DECLARE_METATYPE(AuthSession)
Q_DECLARE_METATYPE(AuthChangeEvent)
