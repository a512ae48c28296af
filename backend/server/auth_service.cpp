/*
 * Answers the sign-in endpoints under /auth/v1 from PostgreSQL. handle serves the browser pages
 * first, checks the API key for the rest and passes the request to the endpoint's method.
 * Password, sign-up, PKCE and mailed-link requests settle on a user and then meet in issueSession,
 * which stores a refresh token's digest and returns the token beside a signed access token;
 * refreshGrant continues a session through it too. Google sign-in spans four requests joined by
 * one auth.flow_state row. Attempt counts and recent rotations live in memory and start empty,
 * while accounts, sessions and links are in the database.
 */
#include "auth_service.h"

#include "known_sign_ins.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace {

// A transaction on a leased connection, rolled back unless committed.
class ConnectionTransaction {
public:
    // A failed BEGIN shows as began() being false, so callers test that before their first
    // statement. Declare the object after the lease: locals are destroyed in reverse order, so the
    // rollback is sent while the connection is still held.
    explicit ConnectionTransaction(PgConnection &connection)
        : m_connection(connection), m_open(bool(connection.command("BEGIN")))
    {
    }
    ~ConnectionTransaction()
    {
        // An early return thus undoes the writes and frees the row locks without code of its own.
        if (m_open)
            (void)m_connection.command("ROLLBACK");
    }
    // A copy would send a second ROLLBACK on the same connection.
    ConnectionTransaction(const ConnectionTransaction &) = delete;
    ConnectionTransaction &operator=(const ConnectionTransaction &) = delete;
    bool began() const { return m_open; }
    bool commit()
    {
        // Cleared before COMMIT is sent, so the destructor stays quiet even if COMMIT fails; the
        // caller learns of that from the false result.
        m_open = false;
        return bool(m_connection.command("COMMIT"));
    }

private:
    PgConnection &m_connection;
    bool m_open;
};

// Windows and lifetimes here are in seconds. The tenth failure of one identifier from one address
// is still answered as a bad password; the eleventh grant inside the window gets 429.
constexpr int kFailureWindow = 300;
constexpr int kFailureLimit = 10;
// How long a refresh token that was already rotated still yields its successor instead of ending
// the session. A rotation at second 100 is honoured through second 110 and forgotten at 111.
constexpr int kReuseGrace = 10;
// Password spraying: failed grants from one client address, whatever the identifiers.
constexpr int kSprayLimit = 50;
// The window for sign-ups per client address; the count that goes with it comes from the settings.
constexpr int kSignupWindow = 60;
// Mails one address receives: sign-ups and recovery requests per hour.
constexpr int kMailLimit = 5;
constexpr int kMailWindow = 3600;
// Covers a Google sign-in from authorize to the token exchange. Pressing the button and redeeming
// the code both test it against the creation time of the flow, so the second step does not get a
// fresh 300 seconds.
constexpr int kFlowLifetime = 300;
constexpr int kLinkLifetime = 24 * 3600;

// Shared by the sign-up, password and recovery limits, so the reply does not say which count was
// reached.
HttpReply tooManyRequests()
{
    return HttpReply::json(429, QJsonObject{{"code", 429}, {"error_code", "over_request_rate_limit"},
                                            {"msg", "Request rate limit reached"}});
}

QByteArray htmlEscaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

// The title is escaped here, but the body goes in as HTML. A caller that puts a variable value
// into the body has to escape it first, as identityPage does.
HttpReply page(int status, const QString &title, const QString &body)
{
    const QByteArray html = "<!doctype html><html lang=\"pl\"><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title)
        + "</title></head><body style=\"font-family:sans-serif;max-width:32em;margin:4em auto\"><h1>" + htmlEscaped(title)
        + "</h1>" + body.toUtf8() + "</body></html>";
    return HttpReply{status, "text/html; charset=utf-8", html, {}};
}

// no-store keeps the reply out of caches, because its Location can carry a flow id, a one-time
// code or a pair of tokens.
HttpReply redirect(int status, const QString &location)
{
    return HttpReply{status, {}, {}, {{"Location", location.toUtf8()}, {"Cache-Control", "no-store"}}};
}

// loadUser reads these columns by number, so inserting one in the middle shifts its indexes: 8 is
// the app metadata and 9 the user metadata. The trailing space lets a WHERE clause be appended.
const char *kUserColumns =
    "SELECT id::text, email, phone, app.iso(email_confirmed_at), app.iso(phone_confirmed_at), "
    "app.iso(confirmation_sent_at), new_email, app.iso(last_sign_in_at), raw_app_meta_data::text, "
    "raw_user_meta_data::text, app.iso(created_at), app.iso(updated_at) FROM auth.users ";

// SQL NULL becomes JSON null rather than an empty string, so a client can tell an unset phone or
// date.
QJsonValue textOrNull(const PgResult &r, int row, int column)
{
    return r.isNull(row, column) ? QJsonValue() : QJsonValue(r.text(row, column));
}

// Text that does not parse, or holds something other than an object, gives an empty object.
QJsonObject jsonObjectOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The system generator fills the 32 bytes as 8 words, and base64url without padding turns them
// into 43 characters that can stand in a URL unescaped.
QString randomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Refresh tokens and authorization codes are stored in this form, 64 hex characters. A lookup
// hashes the presented value and searches for the digest.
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

// An empty body counts as an empty object, so its fields read as missing and the endpoint's own
// checks answer. Malformed JSON, or valid JSON such as [1] that is not an object, gives nullopt,
// which the callers turn into 400.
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

// Brings a typed number to a plus and digits, so that one number has one form in lookups and
// inserts; an empty result means the input was refused. "123-456-789" has nine digits and no
// prefix, so 48 goes in front and "+48123456789" comes out. "0048 123 456 789" loses its 00 and
// ends the same.
QString normalizedPhone(const QString &raw)
{
    QString digits;
    bool plus = false;
    for (QChar c : raw.trimmed()) {
        // A plus is taken only ahead of the first digit. Later in the text it falls through to the
        // last test and the whole input is refused, as it is for a letter.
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
    // A number typed with + or 00 already has its country prefix, so nine digits after a plus are
    // left as they are.
    if (!plus && digits.size() == 9)
        digits.prepend(QLatin1String("48"));
    // The length is judged on the full number: seven typed digits are refused, while nine without
    // a prefix have become eleven by now and pass.
    if (digits.size() < 8 || digits.size() > 15)
        return {};
    return '+' + digits;
}

// Each limiter takes a count and then a window. In order they hold failed grants per identifier
// and address, failed grants per address, sign-ups per mailbox, sign-ups per address and recovery
// requests per mailbox.
AuthService::AuthService(const StandinSettings &settings, const JwtCodec &jwt, PgPool &pool, const TokenGate &gate)
    : m_settings(settings), m_jwt(jwt), m_pool(pool), m_gate(gate), m_failures(kFailureLimit, kFailureWindow),
      m_sprayFailures(kSprayLimit, kFailureWindow),
      m_signups(kMailLimit, kMailWindow), m_signupsFrom(settings.signupLimit, kSignupWindow),
      m_recoveries(kMailLimit, kMailWindow)
{
    setListenPort(settings.listenPort);
    m_pruneTimer.setInterval(60'000);
    // Asking a limiter about a key cleans up that key alone, so this sweep, once a minute, removes
    // the keys nobody asks about again. The timer is a member and its connection ends with it, so
    // the captured this does not outlive the service through it.
    QObject::connect(&m_pruneTimer, &QTimer::timeout, [this] {
        const qint64 now = JwtCodec::now();
        for (AttemptLimiter *limiter : {&m_failures, &m_sprayFailures, &m_signups, &m_signupsFrom, &m_recoveries})
            limiter->prune(now);
        // Without a connection the stored sign-ins wait for the next run; the limiters have been
        // pruned by then.
        if (auto lease = m_pool.acquire())
            known_sign_ins::prune(**lease);
    });
    m_pruneTimer.start();
}

// These routes are opened by a browser following a link, a redirect or a form, which cannot add an
// apikey header. handle serves them before its key check, so adding a route here also opens it to
// requests without the key.
bool AuthService::isBrowserRoute(const QByteArray &method, const QString &path)
{
    if (method == "GET")
        return path == QLatin1String("/auth/v1/authorize") || path == QLatin1String("/auth/v1/verify")
            || path == QLatin1String("/auth/v1/identity");
    return method == "POST" && path == QLatin1String("/auth/v1/identity");
}

// The issuer goes into the iss claim and is also the base address of the identity page. The port
// must therefore be the one really listened on before a token is signed or authorize redirects.
void AuthService::setListenPort(quint16 port)
{
    m_issuer = QStringLiteral("http://%1:%2/auth/v1").arg(m_settings.listenHost.toString()).arg(port);
}

// Signed by the same codec as the user tokens, but with the role anon and without a user or
// session id. Its life is 10 times 365 days, 315360000 seconds, with no leap days counted.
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

// Database faults are answered with this fixed text, so the SQL error itself stays out of the
// reply.
HttpReply AuthService::serverError()
{
    return error(500, QStringLiteral("unexpected_failure"), QStringLiteral("Unexpected failure, please try again"));
}

HttpReply AuthService::handle(const HttpRequestData &request, const QString &subPath)
{
    // isBrowserRoute compares full paths, so the prefix is put back in front of subPath.
    if (isBrowserRoute(request.method, QLatin1String("/auth/v1/") + subPath)) {
        if (subPath == QLatin1String("authorize"))
            return authorize(request);
        if (subPath == QLatin1String("verify"))
            return verify(request);
        // Identity is the one browser route left: GET shows the page and POST is its button.
        return request.method == "GET" ? identityPage(request) : identitySignIn(request);
    }
    // The key admits the program, not a user. The user and logout endpoints check their Bearer
    // token as well, through userCaller.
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
    // A known path with another method ends here too, for example GET on signup.
    return HttpReply::json(404, QJsonObject{{"message", "no route"}});
}

// Reads the account from the database on each call instead of trusting the token's copy, so a
// changed email or changed metadata shows at once. A missing row means the account is gone and is
// reported as a bad token with 401, also when a grant led here.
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
    // The single identity is derived from the account row: the provider comes from the app
    // metadata, with email as the default, and the identity id is the user id.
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

// Builds and signs but stores nothing. That is why refreshGrant can call it for a repeated
// refresh: the client gets a new access token around a refresh token that is already in the table.
QJsonObject AuthService::sessionObject(const QJsonObject &user, const QString &sessionId,
                                       const QString &refreshToken) const
{
    const qint64 now = JwtCodec::now();
    // One clock reading serves both claims. Issued at 1000 with an expiry of 3600, the token ends
    // at 4600, and expires_at repeats that number.
    const qint64 exp = now + m_settings.jwtExpiry;
    // An account without an email or phone gets empty strings in the claims, while the user object
    // in the same reply keeps null.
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

// An empty sessionId opens a new session, as at sign-in; a given one receives a further refresh
// token, as in refreshGrant. The method begins no transaction of its own, so its inserts belong to
// the caller's transaction if there is one.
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
    // The table receives the digest alone. The plain text leaves in the reply and, for a caller
    // that passed a pointer, through refreshToken.
    const QString token = randomToken();
    auto stored = conn.exec("INSERT INTO auth.refresh_tokens (token_hash, session_id, user_id) "
                            "VALUES ($1, $2::uuid, $3::uuid) RETURNING id",
                            {digest(token), session.toUtf8(), userId.toUtf8()});
    if (!stored)
        return std::unexpected(serverError());
    // Filled before the user is loaded, so the caller must test the result and not this string.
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

// The checks run from cheap to costly: body, address, password length and metadata size, then the
// limits, then the database. With autoconfirm the reply is an open session; without it the reply
// is the user object, and a confirmation link is logged for verify to redeem.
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
    // Measured in bytes of compact JSON, the same text that the insert below sends.
    if (QJsonDocument(data).toJson(QJsonDocument::Compact).size() > kMaxMetadataBytes)
        return error(422, "validation_failed", "User metadata is too large");
    const qint64 now = JwtCodec::now();
    const QString address = request.remote.toString();
    // Both limits are asked before either is recorded, so a refused sign-up adds to neither count.
    // Invalid input has returned earlier and is not counted.
    if (m_signupsFrom.exceeded(address, now) || m_signups.exceeded(email, now))
        return tooManyRequests();
    m_signupsFrom.record(address, now);
    m_signups.record(email, now);

    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    auto existing = conn.exec("SELECT 1 FROM auth.users WHERE email = $1", {email.toUtf8()});
    if (!existing)
        return serverError();
    std::optional<QByteArray> phone;
    // The phone is optional and comes out of the metadata. If it is malformed, belongs to an
    // account already or cannot be looked up, the sign-up goes on without it: the column gets NULL
    // and the typed text stays in the metadata.
    const QString normalized = normalizedPhone(data.value("phone_number").toString());
    if (!normalized.isEmpty()) {
        auto taken = conn.exec("SELECT 1 FROM auth.users WHERE phone = $1", {normalized.toUtf8()});
        if (taken && taken->rows() == 0)
            phone = normalized.toUtf8();
    }
    if (existing->rows() > 0) {
        // A fresh sign-up would answer with an open session here, which cannot be given for
        // somebody else's account, so the duplicate is named.
        if (m_settings.autoconfirm)
            return error(422, "user_already_exists", "User already registered");
        // No enumeration: the answer of a fresh sign-up, after the same work (one hash, one
        // write, one read), and nothing is mailed.
        auto hashed = conn.exec("SELECT extensions.crypt($1, extensions.gen_salt('bf', 8)), gen_random_uuid()::text, "
                                "app.iso(date_trunc('milliseconds', now()))",
                                {password.toUtf8()});
        if (!hashed)
            return serverError();
        (void)conn.exec("SELECT 1 FROM private.mail_log WHERE false");
        // The id was generated for this reply and belongs to no account.
        const QString id = hashed->text(0, 1);
        const QString at = hashed->text(0, 2);
        return HttpReply::json(200, QJsonObject{{"id", id}, {"aud", "authenticated"}, {"role", "authenticated"},
                                                {"email", email},
                                                {"phone", phone ? QJsonValue(QString::fromUtf8(*phone)) : QJsonValue()},
                                                {"email_confirmed_at", QJsonValue()},
                                                {"phone_confirmed_at", QJsonValue()},
                                                {"confirmation_sent_at", at}, {"new_email", QJsonValue()},
                                                {"last_sign_in_at", QJsonValue()},
                                                {"app_metadata", QJsonObject{{"provider", "email"},
                                                                             {"providers", QJsonArray{"email"}}}},
                                                {"user_metadata", data},
                                                {"identities", QJsonArray{QJsonObject{{"provider", "email"},
                                                                                      {"identity_id", id},
                                                                                      {"email", email}}}},
                                                {"created_at", at}, {"updated_at", at}, {"is_anonymous", false}});
    }
    // The fifth parameter picks which date is set: with autoconfirm the email counts as confirmed
    // now, otherwise the sending time of the confirmation is noted. The other date stays NULL.
    auto inserted = conn.exec(
        "INSERT INTO auth.users (email, phone, encrypted_password, raw_user_meta_data, email_confirmed_at, "
        "confirmation_sent_at) VALUES ($1, $2, extensions.crypt($3, extensions.gen_salt('bf', 8)), $4::jsonb, "
        "CASE WHEN $5 THEN date_trunc('milliseconds', now()) END, "
        "CASE WHEN $5 THEN NULL ELSE date_trunc('milliseconds', now()) END) RETURNING id::text",
        {email.toUtf8(), phone, password.toUtf8(), QJsonDocument(data).toJson(QJsonDocument::Compact),
         m_settings.autoconfirm ? QByteArray("true") : QByteArray("false")});
    if (!inserted) {
        // 23505 is PostgreSQL's unique violation: another sign-up can take the email or the phone
        // between the lookups above and this insert, and the constraint decides.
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
    // Signed in from this address: a later spray from here does not lock the account out.
    (void)known_sign_ins::record(conn, userId, address);
    (void)conn.exec("UPDATE auth.users SET last_sign_in_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                    {userId.toUtf8()});
    // The new account has no session yet, so the empty id makes issueSession open one.
    auto session = issueSession(conn, userId, {});
    return session ? HttpReply::json(200, *session) : session.error();
}

// The kind of grant is read from the query string and the credentials from the body, so a
// grant_type inside the JSON has no effect.
HttpReply AuthService::token(const HttpRequestData &request)
{
    auto body = bodyObject(request);
    if (!body)
        return error(400, "validation_failed", "Could not parse request body as JSON");
    const QString grant = request.queryValue("grant_type");
    // The password grant gets the whole request because it counts failures by client address; the
    // other two prove themselves by a token or code.
    if (grant == QLatin1String("password"))
        return passwordGrant(*body, request);
    if (grant == QLatin1String("refresh_token"))
        return refreshGrant(*body);
    if (grant == QLatin1String("pkce"))
        return pkceGrant(*body);
    return error(400, "validation_failed", "unsupported_grant_type");
}

HttpReply AuthService::passwordGrant(const QJsonObject &body, const HttpRequestData &request)
{
    const QString password = body.value("password").toString();
    QString identifier;
    QByteArray where;
    // The presence of the key decides, not its value: a body with an empty email and a valid phone
    // is refused instead of falling back to the phone.
    if (body.contains("email")) {
        identifier = normalizedEmail(body.value("email").toString());
        if (!plausibleEmail(identifier))
            identifier.clear();
        where = "WHERE email = $1";
    } else {
        identifier = normalizedPhone(body.value("phone").toString());
        where = "WHERE phone = $1";
    }
    // Only a well-formed identifier is looked up or remembered.
    if (identifier.isEmpty() || password.isEmpty())
        return error(400, "invalid_credentials", "Invalid login credentials");
    const qint64 now = JwtCodec::now();
    const QString address = request.remote.toString();
    // Guessing one account from one address is stopped for that pair, right password or not.
    const QString pair = identifier + QLatin1Char('\n') + address;
    // The pair is joined by a newline, which a well-formed identifier cannot contain, so two pairs
    // cannot share a key. A refused grant is not recorded, so further tries do not prolong the
    // block. With ten failures at seconds 0 to 9, the first drops out at 301, nine remain and the
    // next grant is checked again.
    if (m_failures.exceeded(pair, now))
        return tooManyRequests();
    // Once an address has 50 failed grants within 300 s (spraying), the answer tells nothing: every
    // grant from there is answered 429, the right password as the wrong one, after the same work
    // (one hash) and without being counted, so neither the answer, its timing nor a later answer
    // tells a right guess. Only accounts that signed in from that address within 30 days (a
    // password sign-in, or a sign-up that opened a session) are answered as usual: an office of
    // several accounts behind one address keeps working.
    const bool spraying = m_sprayFailures.exceeded(address, now);

    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    // crypt with the stored hash as its salt repeats the hashing, and PostgreSQL compares the
    // results, so the hash stays in the database. After the id come three flags: password matches,
    // email or phone confirmed, banned at this moment. A ban whose end has passed counts as none.
    auto found = conn.exec("SELECT id::text, encrypted_password = extensions.crypt($2, encrypted_password), "
                           "email_confirmed_at IS NOT NULL OR phone_confirmed_at IS NOT NULL, "
                           "coalesce(banned_until > now(), false) FROM auth.users " + where,
                           {identifier.toUtf8(), password.toUtf8()});
    if (!found)
        return serverError();
    // An unknown account costs one hash too, so every answer takes as long.
    if (found->rows() != 1)
        (void)conn.exec("SELECT extensions.crypt($1, extensions.gen_salt('bf', 8))", {password.toUtf8()});
    // Asked for every grant, known account or not, so that the question costs the same.
    auto known = known_sign_ins::known(conn, found->rows() == 1 ? found->text(0, 0) : QString(), address);
    if (!known)
        return serverError();
    if (spraying && !*known)
        return tooManyRequests();
    if (found->rows() != 1 || found->value(0, 1) != "t") {
        // The two counts catch different patterns. Ten misses on one account block that pair,
        // while one miss on each of fifty accounts leaves the pairs at one but brings the address
        // to its limit.
        m_failures.record(pair, now);
        m_sprayFailures.record(address, now);
        return error(400, "invalid_credentials", "Invalid login credentials");
    }
    // Ban and missing confirmation are checked after the password, so they are told to a caller
    // who knows it and not to one who is guessing.
    if (found->value(0, 3) == "t")
        return error(400, "user_banned", "User is banned");
    if (found->value(0, 2) != "t")
        return error(400, "email_not_confirmed", "Email not confirmed");
    const QString userId = found->text(0, 0);
    // The address count is left alone: signing in to one account does not wipe out the failures
    // made against others.
    m_failures.forget(pair);
    (void)known_sign_ins::record(conn, userId, address);
    (void)conn.exec("UPDATE auth.users SET last_sign_in_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                    {userId.toUtf8()});
    auto session = issueSession(conn, userId, {});
    return session ? HttpReply::json(200, *session) : session.error();
}

// Exchanges a refresh token for its successor. A live token is revoked and replaced, one rotated
// moments ago yields the same successor again, and one used longer ago ends its session.
HttpReply AuthService::refreshGrant(const QJsonObject &body)
{
    const QString presented = body.value("refresh_token").toString();
    const HttpReply notFound =
        error(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    if (presented.isEmpty())
        return notFound;
    const QByteArray hash = digest(presented);
    const qint64 now = JwtCodec::now();
    // Old rotations are swept on each refresh that presents a token, before the map is read, so
    // being in the map is the whole test of the grace period further down.
    for (auto it = m_recentRotations.begin(); it != m_recentRotations.end();)
        it = now - it->at > kReuseGrace ? m_recentRotations.erase(it) : std::next(it);

    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    // One transaction: the presented token is revoked only together with the issue of its
    // successor, and two refreshes of one token are taken one after the other.
    ConnectionTransaction tx(conn);
    if (!tx.began())
        return serverError();
    auto commit = [&tx] { return tx.commit(); };
    // FOR UPDATE makes a second request with the same token wait for the first to finish. It then
    // reads the row as committed, finds revoked_at set and takes the branch for used tokens.
    auto found = conn.exec("SELECT id, session_id::text, user_id::text, revoked_at IS NOT NULL "
                           "FROM auth.refresh_tokens WHERE token_hash = $1 FOR UPDATE",
                           {hash});
    if (!found)
        return serverError();
    if (found->rows() != 1)
        return notFound;
    const QByteArray tokenId = found->value(0, 0);
    const QString sessionId = found->text(0, 1);
    const QString userId = found->text(0, 2);
    if (found->value(0, 3) == "t") {
        // The table holds digests, so the successor's plain text can come from this map alone.
        // After a restart the map is empty, and a repeated refresh counts as reuse. Nothing has
        // been written on this path, so the rollback on return merely frees the row.
        if (auto recent = m_recentRotations.constFind(hash); recent != m_recentRotations.cend()) {
            // Two refreshes of one program at once: both get the same successor.
            auto user = loadUser(conn, recent->userId);
            if (!user)
                return user.error();
            return HttpReply::json(200, sessionObject(*user, recent->sessionId, recent->successorToken));
        }
        // A used token presented again: the whole auth session ends.
        if (!conn.exec("DELETE FROM auth.sessions WHERE id = $1::uuid", {sessionId.toUtf8()}) || !commit())
            return serverError();
        // Called after the commit, so the listener does not hear of an end that was rolled back.
        // The callback may be unset.
        if (m_sessionEnded)
            m_sessionEnded(sessionId);
        return error(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    auto revoked = conn.exec("UPDATE auth.refresh_tokens SET revoked_at = now() WHERE id = $1 AND revoked_at IS NULL",
                             {tokenId});
    if (!revoked)
        return serverError();
    // The update tests revoked_at once more, and a token that it did not change gets no successor.
    if (revoked->affected() != 1)
        return notFound;
    if (!conn.exec("UPDATE auth.sessions SET refreshed_at = now() WHERE id = $1::uuid", {sessionId.toUtf8()}))
        return serverError();
    // issueSession works on the same connection, so its insert is part of this transaction. If it
    // fails, the rollback also takes back the revocation, and the client can try again with the
    // token it holds.
    QString successor;
    auto session = issueSession(conn, userId, sessionId, &successor);
    if (!session)
        return session.error();
    if (!commit())
        return serverError();
    // Entered after the commit, so the map does not offer a successor that was not stored. The key
    // is the digest of the old token, which is what a repeated request presents.
    m_recentRotations.insert(hash, Rotation{successor, sessionId, userId, now});
    return HttpReply::json(200, *session);
}

// Gives the signed-in user behind the Bearer token, or the 401 to send. The anon key is a signed
// token as well but names no user, so it is refused like an invalid one.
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
    // The token supplies the id and nothing else; the profile itself comes from the table.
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
    // Every field is checked before anything is written, and all of them are written in one
    // transaction: a refused field never leaves another one changed.
    std::optional<QString> password;
    // The optionals tell a missing field from an empty one: without the key the password stays as
    // it is, while an empty password is refused as weak.
    if (body->contains("password")) {
        password = body->value("password").toString();
        if (password->size() < 6)
            return error(422, "weak_password", "Password should be at least 6 characters");
    }
    if (body->contains("data") && !body->value("data").isObject())
        return error(400, "validation_failed", "data must be an object");
    std::optional<QString> email;
    if (body->contains("email")) {
        email = normalizedEmail(body->value("email").toString());
        if (!plausibleEmail(*email))
            return error(400, "validation_failed", "Unable to validate email address: invalid format");
    }
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    const QByteArray uid = caller->userId.toUtf8();
    ConnectionTransaction tx(conn);
    if (!tx.began())
        return serverError();
    // The || operator merges top-level keys and the new value wins: {"a":1,"b":2} with {"b":3}
    // gives {"a":1,"b":3}, and a nested object is replaced whole. The limit is tested on the
    // merged text, because small updates add up. A refusal here returns before any write.
    if (body->contains("data")) {
        auto merged = conn.exec("SELECT octet_length((raw_user_meta_data || $2::jsonb)::text) FROM auth.users "
                                "WHERE id = $1::uuid",
                                {uid, QJsonDocument(body->value("data").toObject()).toJson(QJsonDocument::Compact)});
        if (!merged || merged->rows() != 1)
            return serverError();
        if (merged->value(0, 0).toLongLong() > kMaxMetadataBytes)
            return error(422, "validation_failed", "User metadata is too large");
    }
    if (password) {
        if (!conn.exec("UPDATE auth.users SET encrypted_password = extensions.crypt($2, extensions.gen_salt('bf', 8)), "
                       "updated_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                       {uid, password->toUtf8()}))
            return serverError();
    }
    if (body->contains("data")) {
        // User metadata only: app metadata (and with it the operator flag) is never set here.
        if (!conn.exec("UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, "
                       "updated_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                       {uid, QJsonDocument(body->value("data").toObject()).toJson(QJsonDocument::Compact)}))
            return serverError();
    }
    // The address used for sign-in stays in force. The new one waits in new_email until verify
    // redeems the mailed link and moves it over; a later request replaces the one waiting.
    if (email) {
        if (!conn.exec("UPDATE auth.users SET new_email = $2, updated_at = date_trunc('milliseconds', now()) "
                       "WHERE id = $1::uuid",
                       {uid, email->toUtf8()}))
            return serverError();
    }
    if (!tx.commit())
        return serverError();
    // Logged after the commit, so no link is made for a change that was rolled back.
    if (email)
        logMail(conn, "email_change", *email, "Confirm email change");
    auto user = loadUser(conn, caller->userId);
    return user ? HttpReply::json(200, *user) : user.error();
}

// Ends the session named in the access token and leaves the user's other sessions open. Deleting
// no row is not an error, so a session that is already gone still gets 204.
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
    // The listener is told once the row is gone, so what it looks up then agrees with the
    // database.
    if (m_sessionEnded)
        m_sessionEnded(caller->sessionId);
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
    // Counted whether the account exists or not, so the limit reveals nothing.
    const qint64 now = JwtCodec::now();
    // The key is the mailbox and not the client address, so changing addresses does not allow more
    // mails to one person.
    if (m_recoveries.exceeded(email, now))
        return tooManyRequests();
    m_recoveries.record(email, now);
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    auto found = (*lease)->exec("SELECT 1 FROM auth.users WHERE email = $1", {email.toUtf8()});
    // A missing account and a failed lookup are both passed over, and the reply below is the same
    // empty object as for a logged mail.
    if (found && found->rows() == 1)
        logMail(**lease, "recovery", email, "Reset your password");
    return HttpReply::json(200, QJsonObject());
}

// The list of providers is fixed. mailer_autoconfirm tells the client whether a sign-up returns a
// session or waits for a mailed link.
HttpReply AuthService::settingsReply() const
{
    return HttpReply::json(200, QJsonObject{{"external", QJsonObject{{"google", true}, {"email", true}, {"phone", true}}},
                                            {"mailer_autoconfirm", m_settings.autoconfirm}});
}

// Decides where authorize and verify may send a browser together with a code or tokens.
bool AuthService::redirectAllowed(const QString &url) const
{
    // A missing redirect_to is refused here, which makes authorize fail and verify fall back to
    // its own page.
    if (url.isEmpty() || url.size() > 2048)
        return false;
    // "*" stands for any text (slashes included); everything else is literal.
    for (const QString &pattern : m_settings.redirects) {
        // "app:cb*" splits into "app:cb" and an empty part, and joining them with .* accepts
        // "app:cb?x=1". The anchoring makes the pattern cover the whole URL, so "xapp:cb" is
        // refused.
        QStringList parts = pattern.split('*');
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        const QRegularExpression re(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))));
        if (re.match(url).hasMatch())
            return true;
    }
    return false;
}

// First step of the Google sign-in: stores the client's code_challenge with the return address and
// passes only the row's id on to the browser. The return address is checked before it is stored,
// and identitySignIn uses the stored one without asking again.
HttpReply AuthService::authorize(const HttpRequestData &request)
{
    if (request.queryValue("provider") != QLatin1String("google"))
        return error(400, "validation_failed", "Unsupported provider: provider is not enabled");
    const QString redirectTo = request.queryValue("redirect_to");
    if (!redirectAllowed(redirectTo))
        return error(400, "validation_failed", "Redirect URL not allowed");
    const QString challenge = request.queryValue("code_challenge");
    // An S256 challenge is a SHA-256 digest of 32 bytes, which base64url without padding writes as
    // 43 characters: 42 of them carry 252 bits and the last one the remaining 4.
    static const QRegularExpression challengeForm(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    if (request.queryValue("code_challenge_method").toLower() != QLatin1String("s256")
        || !challengeForm.match(challenge).hasMatch())
        return error(400, "validation_failed", "PKCE flow requires code_challenge and code_challenge_method s256");
    // Flows that were given up are deleted whenever a new one starts. The later steps test the age
    // themselves, so they do not depend on this cleanup having run.
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    (void)(*lease)->exec("DELETE FROM auth.flow_state WHERE created_at < now() - make_interval(secs => $1)",
                         {QByteArray::number(kFlowLifetime)});
    auto flow = (*lease)->exec("INSERT INTO auth.flow_state (code_challenge, redirect_to) VALUES ($1, $2) RETURNING id::text",
                               {challenge.toUtf8(), redirectTo.toUtf8()});
    if (!flow)
        return serverError();
    // The stand-in's own test provider: a page on this loopback address.
    const QString base = m_issuer;
    return redirect(302, base + QStringLiteral("/identity?flow=") + flow->text(0, 0));
}

HttpReply AuthService::identityPage(const HttpRequestData &request)
{
    const QString flow = request.queryValue("flow");
    // Only the form of the id is checked here. Whether the flow exists, is unused and is young
    // enough is decided when the button is pressed.
    if (QUuid::fromString(flow).isNull())
        return page(404, QStringLiteral("Logowanie nie powiodło się"), QStringLiteral("<p>Nieznana próba logowania.</p>"));
    // The relative form action posts back to the path this page came from. Both values go in
    // through one arg call, so a %2 inside the first would not be replaced in turn.
    return page(200, QStringLiteral("Testowy dostawca tożsamości"),
                QStringLiteral("<p>Lokalne środowisko testowe. Logowanie przez Google jest tu zastąpione kontem "
                               "testowym.</p><form method=\"post\" action=\"identity\">"
                               "<input type=\"hidden\" name=\"flow\" value=\"%1\">"
                               "<button type=\"submit\">Zaloguj jako %2</button></form>")
                    .arg(QString::fromUtf8(htmlEscaped(flow)), QString::fromUtf8(htmlEscaped(m_settings.oauthEmail))));
}

std::expected<QString, HttpReply> AuthService::oauthAccount(PgConnection &conn)
{
    // One statement creates the account or finds it. DO UPDATE is needed because RETURNING yields
    // no row for a conflict that DO NOTHING skips. An existing account keeps its metadata and its
    // confirmation date; only the time of the last sign-in changes.
    auto found = conn.exec(
        "INSERT INTO auth.users (email, email_confirmed_at, raw_app_meta_data) "
        "VALUES ($1, date_trunc('milliseconds', now()), '{\"provider\":\"google\",\"providers\":[\"google\"]}') "
        "ON CONFLICT (email) DO UPDATE SET last_sign_in_at = date_trunc('milliseconds', now()) RETURNING id::text",
        {m_settings.oauthEmail.toUtf8()});
    if (!found || found->rows() != 1)
        return std::unexpected(serverError());
    return found->text(0, 0);
}

// Ties the test account to the waiting flow and sends the browser back to the program with a
// one-time code. The code alone opens no session: pkceGrant also asks for the verifier.
HttpReply AuthService::identitySignIn(const HttpRequestData &request)
{
    // A browser form sends its fields URL-encoded, not as JSON, so the body is parsed like a query
    // string.
    const QString flow = QUrlQuery(QString::fromUtf8(request.body)).queryItemValue("flow", QUrl::FullyDecoded);
    const HttpReply unknown = page(404, QStringLiteral("Logowanie nie powiodło się"),
                                   QStringLiteral("<p>Ta próba logowania wygasła albo została już użyta. "
                                                  "Wróć do programu i spróbuj ponownie.</p>"));
    if (QUuid::fromString(flow).isNull())
        return unknown;
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    auto account = oauthAccount(conn);
    if (!account)
        return account.error();
    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The test for an empty user_id lets the button work once per flow: a second press changes no
    // row and gets the page for used attempts. The row keeps the digest of the code, and the plain
    // code goes out in the redirect.
    auto flowRow = conn.exec("UPDATE auth.flow_state SET user_id = $2::uuid, auth_code_hash = $3 WHERE id = $1::uuid "
                             "AND user_id IS NULL AND created_at >= now() - make_interval(secs => $4) RETURNING redirect_to",
                             {flow.toUtf8(), account->toUtf8(), digest(code), QByteArray::number(kFlowLifetime)});
    if (!flowRow || flowRow->rows() != 1)
        return unknown;
    QUrl target(flowRow->text(0, 0));
    // Starts from the query already present, so parameters in the program's return address are
    // kept beside the code.
    QUrlQuery query(target);
    query.addQueryItem(QStringLiteral("code"), code);
    target.setQuery(query);
    return redirect(302, target.toString(QUrl::FullyEncoded));
}

// Last step of the Google sign-in. The client shows that it began the flow by presenting the
// verifier whose hash it gave to authorize, so the code from the redirect is not enough by itself.
HttpReply AuthService::pkceGrant(const QJsonObject &body)
{
    const QString code = body.value("auth_code").toString();
    const QString verifier = body.value("code_verifier").toString();
    const HttpReply noFlow = error(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
    if (code.isEmpty() || code.size() > 200)
        return noFlow;
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    // One use, whatever the outcome.
    auto flow = conn.exec("DELETE FROM auth.flow_state WHERE auth_code_hash = $1 "
                          "AND created_at >= now() - make_interval(secs => $2) RETURNING code_challenge, user_id::text",
                          {digest(code), QByteArray::number(kFlowLifetime)});
    if (!flow)
        return serverError();
    // Unknown, used and expired codes get the same reply.
    if (flow->rows() != 1)
        return noFlow;
    // Repeats the client's S256 computation and compares the 43 characters with the stored
    // challenge. The flow row is already deleted, so a wrong verifier costs the code and the
    // sign-in has to begin again at authorize.
    const QByteArray expected = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (verifier.size() < 43 || verifier.size() > 128 || expected != flow->value(0, 0))
        return error(400, "bad_code_verifier", "code challenge does not match previously saved code verifier");
    const QString userId = flow->text(0, 1);
    (void)conn.exec("UPDATE auth.users SET last_sign_in_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                    {userId.toUtf8()});
    auto session = issueSession(conn, userId, {});
    return session ? HttpReply::json(200, *session) : session.error();
}

// Redeems a mailed link: uses up its mail_log row, applies what the type stands for and, given an
// allowed redirect_to, opens a session and hands it over in the URL fragment.
HttpReply AuthService::verify(const HttpRequestData &request)
{
    // Translates the type in the link to the kind that logMail stored. The kind is part of the
    // lookup, so a recovery token presented as a sign-up link finds nothing.
    static const QHash<QString, QString> kinds{
        {"signup", "confirmation"}, {"recovery", "recovery"}, {"email_change", "email_change"}};
    const QString type = request.queryValue("type");
    const QString token = request.queryValue("token");
    const QString redirectTo = request.queryValue("redirect_to");
    const bool mayRedirect = redirectAllowed(redirectTo);
    // With an allowed return address the program receives the failure in the fragment, where it
    // also looks for tokens; otherwise the browser shows a page. The description is
    // percent-encoded because it contains spaces.
    auto failed = [&](const QString &description) {
        if (mayRedirect)
            return redirect(303, redirectTo + QStringLiteral("#error=access_denied&error_code=otp_expired"
                                                             "&error_description=")
                                     + QString::fromLatin1(QUrl::toPercentEncoding(description)));
        return page(400, QStringLiteral("Link jest nieważny"),
                    QStringLiteral("<p>Ten link wygasł albo został już użyty.</p>"));
    };
    if (!kinds.contains(type) || token.isEmpty() || token.size() > 200)
        return failed(QStringLiteral("Email link is invalid or has expired"));
    auto lease = m_pool.acquire();
    if (!lease)
        return serverError();
    PgConnection &conn = **lease;
    // Checking and marking are one UPDATE, so of two requests with one link the first gets the row
    // and the second gets none.
    auto link = conn.exec("UPDATE private.mail_log SET used_at = now() WHERE token = $1 AND kind = $2 AND used_at IS NULL "
                          "AND created_at >= now() - make_interval(secs => $3) RETURNING to_email",
                          {token.toUtf8(), kinds.value(type).toUtf8(), QByteArray::number(kLinkLifetime)});
    if (!link)
        return serverError();
    if (link->rows() != 1)
        return failed(QStringLiteral("Email link is invalid or has expired"));
    // The account is found through the address stored with the token, so the request has no say in
    // whose account is changed.
    const QByteArray address = link->value(0, 0);
    // Holds an error until one of the branches assigns the real result.
    std::expected<PgResult, PgError> user = std::unexpected(PgError{});
    // coalesce keeps the first confirmation date if the email was confirmed already.
    if (type == QLatin1String("signup"))
        user = conn.exec("UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, "
                         "date_trunc('milliseconds', now())) WHERE email = $1 RETURNING id::text",
                         {address});
    else if (type == QLatin1String("recovery"))
        user = conn.exec("SELECT id::text FROM auth.users WHERE email = $1", {address});
    else
        user = conn.exec("UPDATE auth.users SET email = new_email, new_email = NULL, "
                         "updated_at = date_trunc('milliseconds', now()) WHERE new_email = $1 RETURNING id::text",
                         {address});
    // An email change ends here when a newer request has replaced new_email, or when another
    // account has taken the address and the unique email refuses the update.
    if (!user || user->rows() != 1)
        return failed(QStringLiteral("Email link is invalid or has expired"));
    const QString userId = user->text(0, 0);
    // No session is opened on this path, since there is no approved address to hand its tokens to.
    if (!mayRedirect)
        return page(200, QStringLiteral("Gotowe"),
                    QStringLiteral("<p>Adres został potwierdzony. Możesz wrócić do programu i się zalogować.</p>"));
    (void)conn.exec("UPDATE auth.users SET last_sign_in_at = date_trunc('milliseconds', now()) WHERE id = $1::uuid",
                    {userId.toUtf8()});
    auto session = issueSession(conn, userId, {});
    if (!session)
        return session.error();
    // The tokens travel behind the # because a browser does not send the fragment to the server it
    // opens.
    QUrlQuery fragment;
    fragment.addQueryItem("access_token", session->value("access_token").toString());
    fragment.addQueryItem("refresh_token", session->value("refresh_token").toString());
    fragment.addQueryItem("expires_in", QString::number(session->value("expires_in").toInt()));
    // Cast to an integer before printing, because QString::number on a double keeps six digits by
    // default and would write 1700000000 as 1.7e+09.
    fragment.addQueryItem("expires_at", QString::number(qint64(session->value("expires_at").toDouble())));
    fragment.addQueryItem("token_type", "bearer");
    fragment.addQueryItem("type", type);
    return redirect(303, redirectTo + '#' + fragment.toString(QUrl::FullyEncoded));
}
