/*
 * Translates the auth endpoints' JSON into session and user values, writes a session back to the
 * same JSON keys, and names the auth events. AuthSession::fromJson reads the token fields itself
 * and hands the nested "user" object to AuthUser::fromJson. Reading is lenient except for the
 * access token: other missing or mistyped fields fall back to empty or default values.
 */
#include "data/remote/supabase/auth_session.h"

namespace {

// Offsets are normalised to UTC, so "2024-05-01T12:00:00+02:00" becomes 10:00 UTC. A missing,
// empty, non-string or unparsable value gives nullopt rather than an invalid date.
std::optional<QDateTime> instant(const QJsonValue &v)
{
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt.toUTC();
}

QString text(const QJsonValue &v) { return v.isString() ? v.toString() : QString(); }

} // namespace

AuthUser AuthUser::fromJson(const QJsonObject &o)
{
    AuthUser u;
    // toJson() and operator== work on `raw` alone, so changing a parsed field afterwards affects
    // neither the written JSON nor equality.
    u.raw = o;
    u.id = text(o.value(QLatin1String("id")));
    u.email = text(o.value(QLatin1String("email")));
    u.phone = text(o.value(QLatin1String("phone")));
    u.role = text(o.value(QLatin1String("role")));
    u.emailConfirmedAt = instant(o.value(QLatin1String("email_confirmed_at")));
    u.phoneConfirmedAt = instant(o.value(QLatin1String("phone_confirmed_at")));
    u.lastSignInAt = instant(o.value(QLatin1String("last_sign_in_at")));
    u.newEmail = text(o.value(QLatin1String("new_email")));
    u.userMetadata = o.value(QLatin1String("user_metadata")).toObject();
    u.appMetadata = o.value(QLatin1String("app_metadata")).toObject();
    return u;
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject &o, qint64 nowEpochSeconds)
{
    AuthSession s;
    s.accessToken = text(o.value(QLatin1String("access_token")));
    // The access token is the one required field; without it there is no session, whatever else
    // the object holds.
    if (s.accessToken.isEmpty())
        return std::nullopt;
    const QString type = text(o.value(QLatin1String("token_type")));
    if (!type.isEmpty())
        s.tokenType = type;
    s.refreshToken = text(o.value(QLatin1String("refresh_token")));
    s.expiresIn = o.value(QLatin1String("expires_in")).toInteger();
    s.expiresAt = o.value(QLatin1String("expires_at")).toInteger();
    // A positive expires_at from the server wins. Otherwise the lifetime is added to the caller's
    // clock: now 1000 and expires_in 3600 give 4600. With neither, expiresAt stays 0 and
    // isExpired() reports false.
    if (s.expiresAt <= 0 && s.expiresIn > 0)
        s.expiresAt = nowEpochSeconds + s.expiresIn;
    s.user = AuthUser::fromJson(o.value(QLatin1String("user")).toObject());
    return s;
}

QJsonObject AuthSession::toJson() const
{
    return QJsonObject{
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("expires_in"), expiresIn},
        {QStringLiteral("expires_at"), expiresAt},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("user"), user.toJson()},
    };
}

QString authChangeEventName(AuthChangeEvent event)
{
    switch (event) {
    case AuthChangeEvent::InitialSession: return QStringLiteral("initialSession");
    case AuthChangeEvent::SignedIn: return QStringLiteral("signedIn");
    case AuthChangeEvent::SignedOut: return QStringLiteral("signedOut");
    case AuthChangeEvent::TokenRefreshed: return QStringLiteral("tokenRefreshed");
    case AuthChangeEvent::UserUpdated: return QStringLiteral("userUpdated");
    case AuthChangeEvent::PasswordRecovery: return QStringLiteral("passwordRecovery");
    }
    return {};
}
