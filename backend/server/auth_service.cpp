#include "auth_service.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace {
constexpr int kFailureWindow = 300;
constexpr int kFailureLimit = 10;
constexpr int kReuseGrace = 10;

const char *kUserColumns =
    "SELECT id::text, email, phone, app.iso(email_confirmed_at), app.iso(phone_confirmed_at), "
    "app.iso(confirmation_sent_at), new_email, app.iso(last_sign_in_at), raw_app_meta_data::text, "
    "raw_user_meta_data::text, app.iso(created_at), app.iso(updated_at) FROM auth.users ";

QJsonValue textOrNull(const PgResult &r, int row, int column)
{
    return r.isNull(row, column) ? QJsonValue() : QJsonValue(r.text(row, column));
}

QJsonObject jsonObjectOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

QString randomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray digest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString normalizedEmail(const QString &raw) { return raw.trimmed().toLower(); }

bool plausibleEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return email.size() <= 254 && pattern.match(email).hasMatch();
}

std::optional<QJsonObject> bodyObject(const HttpRequestData &request)
{
    if (request.body.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}
} // namespace

QString normalizedPhone(const QString &raw)
{
    QString digits;
    bool plus = false;
    for (QChar c : raw.trimmed()) {
        if (c.isDigit())
            digits.append(c);
        else if (c == '+' && digits.isEmpty())
            plus = true;
        else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '.')
            return {};
    }
    if (!plus && digits.startsWith(QLatin1String("00"))) {
        digits = digits.mid(2);
        plus = true;
    }
    if (!plus && digits.size() == 9)
        digits.prepend(QLatin1String("48"));
    if (digits.size() < 8 || digits.size() > 15)
        return {};
    return '+' + digits;
}

AuthService::AuthService(const StandinSettings &settings, const JwtCodec &jwt, PgPool &pool, const TokenGate &gate)
    : m_settings(settings), m_jwt(jwt), m_pool(pool), m_gate(gate)
{
    setListenPort(settings.listenPort);
}

void AuthService::setListenPort(quint16 port)
{
    m_issuer = QStringLiteral("http://%1:%2/auth/v1").arg(m_settings.listenHost.toString()).arg(port);
}

QByteArray AuthService::anonKey(const JwtCodec &jwt)
{
    const qint64 now = JwtCodec::now();
    return jwt.sign(QJsonObject{{"role", "anon"}, {"iss", "sorvia-standin"}, {"iat", now},
                                {"exp", now + qint64(10) * 365 * 24 * 3600}});
}

HttpReply AuthService::error(int status, const QString &errorCode, const QString &message)
{
    return HttpReply::json(status, QJsonObject{{"code", status}, {"error_code", errorCode}, {"msg", message}});
}

HttpReply AuthService::serverError()
{
    return error(500, QStringLiteral("unexpected_failure"), QStringLiteral("Unexpected failure, please try again"));
}

HttpReply AuthService::handle(const HttpRequestData &request, const QString &subPath)
{
    if (!m_gate.apiKeyValid(request.header("apikey").trimmed()))
        return HttpReply::json(401, QJsonObject{{"message", "Invalid API key"}});
    const QByteArray &m = request.method;
    if (subPath == QLatin1String("signup") && m == "POST")
        return signUp(request);
    if (subPath == QLatin1String("token") && m == "POST")
        return token(request);
    if (subPath == QLatin1String("user") && m == "GET")
        return getUser(request);
    if (subPath == QLatin1String("user") && m == "PUT")
        return updateUser(request);
    if (subPath == QLatin1String("logout") && m == "POST")
        return logout(request);
    if (subPath == QLatin1String("recover") && m == "POST")
        return recover(request);
    if (subPath == QLatin1String("settings") && m == "GET")
        return settingsReply();
    return HttpReply::json(404, QJsonObject{{"message", "no route"}});
}

std::expected<QJsonObject, HttpReply> AuthService::loadUser(PgConnection &conn, const QString &userId) const
{
    auto r = conn.exec(QByteArray(kUserColumns) + "WHERE id = $1::uuid", {userId.toUtf8()});
    if (!r)
        return std::unexpected(serverError());
    if (r->rows() != 1)
        return std::unexpected(error(401, "bad_jwt", "This endpoint requires a valid Bearer token"));
    const PgResult &row = *r;
    QJsonObject appMeta = jsonObjectOf(row.value(0, 8));
    QJsonValue email = textOrNull(row, 0, 1);
    QJsonArray identities{QJsonObject{{"provider", appMeta.value("provider").toString("email")},
                                      {"identity_id", row.text(0, 0)},
                                      {"email", email}}};
    return QJsonObject{{"id", row.text(0, 0)},
                       {"aud", "authenticated"},
                       {"role", "authenticated"},
                       {"email", email},
                       {"phone", textOrNull(row, 0, 2)},
                       {"email_confirmed_at", textOrNull(row, 0, 3)},
                       {"phone_confirmed_at", textOrNull(row, 0, 4)},
                       {"confirmation_sent_at", textOrNull(row, 0, 5)},
                       {"new_email", textOrNull(row, 0, 6)},
                       {"last_sign_in_at", textOrNull(row, 0, 7)},
                       {"app_metadata", appMeta},
                       {"user_metadata", jsonObjectOf(row.value(0, 9))},
                       {"identities", identities},
                       {"created_at", textOrNull(row, 0, 10)},
                       {"updated_at", textOrNull(row, 0, 11)},
                       {"is_anonymous", false}};
}

QJsonObject AuthService::sessionObject(const QJsonObject &user, const QString &sessionId,
                                       const QString &refreshToken) const
{
    const qint64 now = JwtCodec::now();
    const qint64 exp = now + m_settings.jwtExpiry;
    QJsonObject claims{{"sub", user.value("id")},
                       {"email", user.value("email").toString()},
                       {"phone", user.value("phone").toString()},
                       {"role", "authenticated"},
                       {"aud", "authenticated"},
                       {"iat", now},
                       {"exp", exp},
                       {"session_id", sessionId},
                       {"user_metadata", user.value("user_metadata")},
                       {"app_metadata", user.value("app_metadata")},
                       {"iss", m_issuer}};
    return QJsonObject{{"access_token", QString::fromLatin1(m_jwt.sign(claims))},
                       {"token_type", "bearer"},
                       {"expires_in", m_settings.jwtExpiry},
                       {"expires_at", exp},
                       {"refresh_token", refreshToken},
                       {"user", user}};
}

std::expected<QJsonObject, HttpReply> AuthService::issueSession(PgConnection &conn, const QString &userId,
                                                                const QString &sessionId, QString *refreshToken)
{
    QString session = sessionId;
    if (session.isEmpty()) {
        auto created = conn.exec("INSERT INTO auth.sessions (user_id) VALUES ($1::uuid) RETURNING id::text",
                                 {userId.toUtf8()});
        if (!created)
            return std::unexpected(serverError());
        session = created->text(0, 0);
    }
    const QString token = randomToken();
    auto stored = conn.exec("INSERT INTO auth.refresh_tokens (token_hash, session_id, user_id) "
                            "VALUES ($1, $2::uuid, $3::uuid) RETURNING id",
                            {digest(token), session.toUtf8(), userId.toUtf8()});
    if (!stored)
        return std::unexpected(serverError());
    if (refreshToken)
        *refreshToken = token;
    auto user = loadUser(conn, userId);
    if (!user)
        return std::unexpected(user.error());
    return sessionObject(*user, session, token);
}

void AuthService::logMail(PgConnection &conn, const QString &kind, const QString &to, const QString &subject)
{
    (void)conn.exec("INSERT INTO private.mail_log (kind, to_email, subject, token) VALUES ($1, $2, $3, $4)",
                    {kind.toUtf8(), to.toUtf8(), subject.toUtf8(), randomToken().toUtf8()});
}

bool AuthService::rateLimited(const QString &identifier)
{
    const qint64 now = JwtCodec::now();
    auto &times = m_failures[identifier];
    times.removeIf([now](qint64 t) { return now - t > kFailureWindow; });
    if (times.isEmpty())
        m_failures.remove(identifier);
    return m_failures.value(identifier).size() >= kFailureLimit;
}

void AuthService::recordFailure(const QString &identifier) { m_failures[identifier].append(JwtCodec::now()); }

HttpReply AuthService::signUp(const HttpRequestData &request)
{
    auto body = bodyObject(request);
    if (!body)
        return error(400, "validation_failed", "Could not parse request body as JSON");
    const QString email = normalizedEmail(body->value("email").toString());
    const QString password = body->value("password").toString();
    if (!plausibleEmail(email))
        return error(400, "validation_failed", "Unable to validate email address: invalid format");
    if (password.size() < 6)
        return error(422, "weak_password", "Password should be at least 6 characters");
    QJsonObject data = body->value("data").toObject();

    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    auto existing = conn.exec("SELECT 1 FROM auth.users WHERE email = $1", {email.toUtf8()});
    if (!existing)
        return serverError();
    if (existing->rows() > 0) {
        if (m_settings.autoconfirm)
            return error(422, "user_already_exists", "User already registered");
        // No enumeration: the same answer as a fresh sign-up, and nothing is mailed.
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        return HttpReply::json(200, QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                {"aud", "authenticated"}, {"role", "authenticated"},
                                                {"email", email}, {"phone", QJsonValue()},
                                                {"email_confirmed_at", QJsonValue()},
                                                {"phone_confirmed_at", QJsonValue()},
                                                {"confirmation_sent_at", now}, {"new_email", QJsonValue()},
                                                {"last_sign_in_at", QJsonValue()},
                                                {"app_metadata", QJsonObject{{"provider", "email"},
                                                                             {"providers", QJsonArray{"email"}}}},
                                                {"user_metadata", data}, {"identities", QJsonArray()},
                                                {"created_at", now}, {"updated_at", now}, {"is_anonymous", false}});
    }
    std::optional<QByteArray> phone;
    const QString normalized = normalizedPhone(data.value("phone_number").toString());
    if (!normalized.isEmpty()) {
        auto taken = conn.exec("SELECT 1 FROM auth.users WHERE phone = $1", {normalized.toUtf8()});
        if (taken && taken->rows() == 0)
            phone = normalized.toUtf8();
    }
    auto inserted = conn.exec(
        "INSERT INTO auth.users (email, phone, encrypted_password, raw_user_meta_data, email_confirmed_at, "
        "confirmation_sent_at) VALUES ($1, $2, crypt($3, gen_salt('bf', 8)), $4::jsonb, "
        "CASE WHEN $5 THEN date_trunc('milliseconds', now()) END, "
        "CASE WHEN $5 THEN NULL ELSE date_trunc('milliseconds', now()) END) RETURNING id::text",
        {email.toUtf8(), phone, password.toUtf8(), QJsonDocument(data).toJson(QJsonDocument::Compact),
         m_settings.autoconfirm ? QByteArray("true") : QByteArray("false")});
    if (!inserted) {
        if (inserted.error().sqlstate == "23505")
            return error(422, "user_already_exists", "User already registered");
        return serverError();
    }
    const QString userId = inserted->text(0, 0);
    if (!m_settings.autoconfirm) {
        logMail(conn, "confirmation", email, "Confirm your signup");
        auto user = loadUser(conn, userId);
        return user ? HttpReply::json(200, *user) : user.error();
    }
    (void)conn.exec("UPDATE auth.users SET last_sign_in_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                    {userId.toUtf8()});
    auto session = issueSession(conn, userId, {});
    return session ? HttpReply::json(200, *session) : session.error();
}

HttpReply AuthService::token(const HttpRequestData &request)
{
    auto body = bodyObject(request);
    if (!body)
        return error(400, "validation_failed", "Could not parse request body as JSON");
    const QString grant = request.queryValue("grant_type");
    if (grant == QLatin1String("password"))
        return passwordGrant(*body);
    if (grant == QLatin1String("refresh_token"))
        return refreshGrant(*body);
    return error(400, "validation_failed", "unsupported_grant_type");
}

HttpReply AuthService::passwordGrant(const QJsonObject &body)
{
    const QString password = body.value("password").toString();
    QString identifier;
    QByteArray where;
    if (body.contains("email")) {
        identifier = normalizedEmail(body.value("email").toString());
        where = "WHERE email = $1";
    } else {
        identifier = normalizedPhone(body.value("phone").toString());
        where = "WHERE phone = $1";
    }
    if (identifier.isEmpty() || password.isEmpty())
        return error(400, "invalid_credentials", "Invalid login credentials");
    if (rateLimited(identifier))
        return error(429, "over_request_rate_limit", "Request rate limit reached");

    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    auto found = conn.exec("SELECT id::text, encrypted_password = crypt($2, encrypted_password), "
                           "email_confirmed_at IS NOT NULL OR phone_confirmed_at IS NOT NULL, "
                           "coalesce(banned_until > now(), false) FROM auth.users " + where,
                           {identifier.toUtf8(), password.toUtf8()});
    if (!found)
        return serverError();
    if (found->rows() != 1 || found->value(0, 1) != "t") {
        // An unknown account costs one hash too, so both answers take as long.
        if (found->rows() != 1)
            (void)conn.exec("SELECT crypt($1, gen_salt('bf', 8))", {password.toUtf8()});
        recordFailure(identifier);
        return error(400, "invalid_credentials", "Invalid login credentials");
    }
    if (found->value(0, 3) == "t")
        return error(400, "user_banned", "User is banned");
    if (found->value(0, 2) != "t")
        return error(400, "email_not_confirmed", "Email not confirmed");
    const QString userId = found->text(0, 0);
    m_failures.remove(identifier);
    (void)conn.exec("UPDATE auth.users SET last_sign_in_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                    {userId.toUtf8()});
    auto session = issueSession(conn, userId, {});
    return session ? HttpReply::json(200, *session) : session.error();
}

HttpReply AuthService::refreshGrant(const QJsonObject &body)
{
    const QString presented = body.value("refresh_token").toString();
    const HttpReply notFound =
        error(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    if (presented.isEmpty())
        return notFound;
    const QByteArray hash = digest(presented);
    const qint64 now = JwtCodec::now();
    for (auto it = m_recentRotations.begin(); it != m_recentRotations.end();)
        it = now - it->at > kReuseGrace ? m_recentRotations.erase(it) : std::next(it);

    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    auto found = conn.exec("SELECT id, session_id::text, user_id::text, revoked_at IS NOT NULL "
                           "FROM auth.refresh_tokens WHERE token_hash = $1",
                           {hash});
    if (!found)
        return serverError();
    if (found->rows() != 1)
        return notFound;
    const QByteArray tokenId = found->value(0, 0);
    const QString sessionId = found->text(0, 1);
    const QString userId = found->text(0, 2);
    if (found->value(0, 3) == "t") {
        if (auto recent = m_recentRotations.constFind(hash); recent != m_recentRotations.cend()) {
            // Two refreshes of one program at once: both get the same successor.
            auto user = loadUser(conn, recent->userId);
            if (!user)
                return user.error();
            return HttpReply::json(200, sessionObject(*user, recent->sessionId, recent->successorToken));
        }
        // A used token presented again: the whole auth session ends.
        (void)conn.exec("DELETE FROM auth.sessions WHERE id = $1::uuid", {sessionId.toUtf8()});
        return error(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    auto revoked = conn.exec("UPDATE auth.refresh_tokens SET revoked_at = now() WHERE id = $1 AND revoked_at IS NULL",
                             {tokenId});
    if (!revoked)
        return serverError();
    if (revoked->affected() != 1)
        return notFound;
    (void)conn.exec("UPDATE auth.sessions SET refreshed_at = now() WHERE id = $1::uuid", {sessionId.toUtf8()});
    QString successor;
    auto session = issueSession(conn, userId, sessionId, &successor);
    if (!session)
        return session.error();
    m_recentRotations.insert(hash, Rotation{successor, sessionId, userId, now});
    return HttpReply::json(200, *session);
}

std::expected<Caller, HttpReply> AuthService::userCaller(const HttpRequestData &request) const
{
    const QByteArray bearer = TokenGate::bearerOf(request);
    if (bearer.isEmpty())
        return std::unexpected(error(401, "no_authorization", "This endpoint requires a valid Bearer token"));
    auto caller = m_gate.fromToken(bearer);
    if (!caller || caller->anon)
        return std::unexpected(error(401, "bad_jwt", "This endpoint requires a valid Bearer token"));
    return *caller;
}

HttpReply AuthService::getUser(const HttpRequestData &request)
{
    auto caller = userCaller(request);
    if (!caller)
        return caller.error();
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    auto user = loadUser(**lease, caller->userId);
    return user ? HttpReply::json(200, *user) : user.error();
}

HttpReply AuthService::updateUser(const HttpRequestData &request)
{
    auto caller = userCaller(request);
    if (!caller)
        return caller.error();
    auto body = bodyObject(request);
    if (!body)
        return error(400, "validation_failed", "Could not parse request body as JSON");
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    const QByteArray uid = caller->userId.toUtf8();
    if (body->contains("password")) {
        const QString password = body->value("password").toString();
        if (password.size() < 6)
            return error(422, "weak_password", "Password should be at least 6 characters");
        if (!conn.exec("UPDATE auth.users SET encrypted_password = crypt($2, gen_salt('bf', 8)), "
                       "updated_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                       {uid, password.toUtf8()}))
            return serverError();
    }
    if (body->contains("data")) {
        if (!body->value("data").isObject())
            return error(400, "validation_failed", "data must be an object");
        // User metadata only: app metadata (and with it the operator flag) is never set here.
        if (!conn.exec("UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, "
                       "updated_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                       {uid, QJsonDocument(body->value("data").toObject()).toJson(QJsonDocument::Compact)}))
            return serverError();
    }
    if (body->contains("email")) {
        const QString email = normalizedEmail(body->value("email").toString());
        if (!plausibleEmail(email))
            return error(400, "validation_failed", "Unable to validate email address: invalid format");
        if (!conn.exec("UPDATE auth.users SET new_email = $2, updated_at = date_trunc('milliseconds', now()) "
                       "WHERE id = $1::uuid",
                       {uid, email.toUtf8()}))
            return serverError();
        logMail(conn, "email_change", email, "Confirm email change");
    }
    auto user = loadUser(conn, caller->userId);
    return user ? HttpReply::json(200, *user) : user.error();
}

HttpReply AuthService::logout(const HttpRequestData &request)
{
    auto caller = userCaller(request);
    if (!caller)
        return caller.error();
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    if (!(*lease)->exec("DELETE FROM auth.sessions WHERE id = $1::uuid", {caller->sessionId.toUtf8()}))
        return serverError();
    return HttpReply::empty(204);
}

HttpReply AuthService::recover(const HttpRequestData &request)
{
    auto body = bodyObject(request);
    if (!body)
        return error(400, "validation_failed", "Could not parse request body as JSON");
    const QString email = normalizedEmail(body->value("email").toString());
    if (!plausibleEmail(email))
        return error(400, "validation_failed", "Unable to validate email address: invalid format");
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    auto found = (*lease)->exec("SELECT 1 FROM auth.users WHERE email = $1", {email.toUtf8()});
    if (found && found->rows() == 1)
        logMail(**lease, "recovery", email, "Reset your password");
    return HttpReply::json(200, QJsonObject());
}

HttpReply AuthService::settingsReply() const
{
    return HttpReply::json(200, QJsonObject{{"external", QJsonObject{{"google", true}, {"email", true}, {"phone", true}}},
                                            {"mailer_autoconfirm", m_settings.autoconfirm}});
}
