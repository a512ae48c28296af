/*
 * Signs users in against an auth server over HTTP, keeps the resulting session in memory and in an
 * optional store, and renews it with a timer. Requests are built by one helper and answered in
 * callbacks that hold a QPointer to the client, because the client may be gone by the time a reply
 * arrives. State settles around m_session and m_generation: sign-ins and sign-outs raise the
 * generation, while a token refresh leaves it alone, so a late reply can tell whether its session
 * is still the current one. Listeners learn of changes through onAuthStateChange, emitted after
 * the state has been updated. restoreSession is the entry point for picking up a session saved by
 * an earlier run.
 */
#include "data/remote/supabase/supabase_auth.h"

#include "base/async/future_utils.h"
#include "base/storage/secure_store.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase/pkce.h"
#include "data/remote/supabase/supabase_http.h"

#include <QJsonDocument>

namespace {

// Margin in seconds that restoreSession passes to the expiry check of a stored session.
constexpr qint64 restoreMarginSeconds = 30;
// Pause in milliseconds before a failed refresh is tried again, so 30 seconds.
constexpr int refreshRetryMs = 30000;
// Upper limit in seconds for how far ahead of expiry a refresh is scheduled, so 10 minutes.
constexpr qint64 refreshMarginCapSeconds = 600;

// A body that is not JSON, or not a JSON object, comes out as an empty object, so callers see
// missing fields instead of a parse error.
QJsonObject parseObject(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

// Meant for replies that were not a success: an answer from the server is turned into an Auth
// error from its status and body, while a request that got no answer keeps its transport failure.
SupabaseError authError(const HttpResponse &r)
{
    return r.answered() ? SupabaseError::fromHttp(SupabaseErrorKind::Auth, r.status, r.body) : r.transportFailure();
}

// The verifier has its own key beside the session, for example "auth" gives "auth-code-verifier".
// Dropping the session therefore leaves a sign-in that is waiting in the browser intact.
QString codeVerifierKey(const QString &storageKey) { return storageKey + QStringLiteral("-code-verifier"); }

} // namespace

// The HTTP object is held as a plain pointer and not deleted here, so it has to exist whenever a
// request is started.
SupabaseAuth::SupabaseAuth(SupabaseAuthConfig config, SupabaseHttp *http, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_http(http)
{
    // One shot per arming: a successful refresh arms the timer again through setSession, a
    // temporary failure through retryAutoRefreshLater. A repeating timer would keep firing at an
    // interval computed for an older token.
    m_refreshTimer.setSingleShot(true);
    // The returned future can be ignored because the reply handler inside refreshSession updates
    // the state and emits the signal itself.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshSession(); });
}

SupabaseAuth::~SupabaseAuth() = default;

// A session can exist without a user record; that case is reported as no user, just like having no
// session.
std::optional<AuthUser> SupabaseAuth::currentUser() const
{
    if (!m_session || m_session->user.isEmpty())
        return std::nullopt;
    return m_session->user;
}

// Expiry is not looked at here; keeping the token fresh is the job of the refresh timer.
QString SupabaseAuth::bearerToken() const
{
    return m_session && !m_session->accessToken.isEmpty() ? m_session->accessToken : m_config.anonKey;
}

// Joins already encoded pieces: a base ending in "/auth/v1", the path "token" and a grant type of
// "password" give "/auth/v1/token?grant_type=password". The path is inserted as it stands, so it
// must be plain ASCII that needs no escaping.
HttpRequest SupabaseAuth::authRequest(const QByteArray &method, const QString &path,
                                      const QList<QPair<QString, QString>> &query, const QJsonObject &body,
                                      const QString &bearer) const
{
    HttpRequest r;
    r.method = method;
    QByteArray url = m_config.authUrl.toEncoded() + '/' + path.toLatin1();
    if (!query.isEmpty())
        url += '?' + encodeQuery(query);
    r.url = QUrl::fromEncoded(url, QUrl::StrictMode);
    // The apikey header carries the anon key whoever is calling; the bearer varies, being the anon
    // key for grants and a user's access token for calls on that user's behalf.
    r.headers = {{"apikey", m_config.anonKey.toUtf8()},
                 {"Authorization", "Bearer " + bearer.toUtf8()},
                 {"Accept", "application/json"}};
    // An empty body object on a non-GET request is still sent, as "{}". For GET the body argument
    // is ignored.
    if (method != "GET") {
        r.addHeader("Content-Type", "application/json");
        r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
    r.timeoutMs = m_config.requestTimeoutMs;
    return r;
}

// The member is assigned first because persist and scheduleAutoRefresh both read it. The
// generation and the signal are left to the caller, since a sign-in raises the generation and a
// refresh must not.
void SupabaseAuth::setSession(const AuthSession &session)
{
    m_session = session;
    persist();
    scheduleAutoRefresh();
}

// Clears memory, timer and stored copy together; a stored copy left behind would bring the session
// back at the next restoreSession. Callers raise the generation beforehand and emit the signal
// afterwards.
void SupabaseAuth::dropSession()
{
    m_session.reset();
    m_refreshTimer.stop();
    if (m_config.store)
        m_config.store->remove(m_config.storageKey);
}

// Without a store or a session this does nothing, and the session then lives in memory only.
void SupabaseAuth::persist()
{
    if (!m_config.store || !m_session)
        return;
    const QString json = QString::fromUtf8(QJsonDocument(m_session->toJson()).toJson(QJsonDocument::Compact));
    // A failed write is logged and not passed on: the session stays usable in memory, but this
    // state of it will not be there to restore later.
    if (!m_config.store->write(m_config.storageKey, json))
        logWarning(QStringLiteral("[SupabaseAuth] Session could not be saved in the secure store"));
}

// Switching off also cancels a pending refresh, because scheduleAutoRefresh stops the timer before
// it looks at the flag. Switching on arms it for the current session.
void SupabaseAuth::setAutoRefreshEnabled(bool enabled)
{
    m_config.autoRefreshToken = enabled;
    scheduleAutoRefresh();
}

// Replaces whatever was scheduled before. Without a refresh token or a known expiry time the timer
// stays stopped.
void SupabaseAuth::scheduleAutoRefresh()
{
    m_refreshTimer.stop();
    if (!m_config.autoRefreshToken || !m_session || m_session->refreshToken.isEmpty() || m_session->expiresAt <= 0)
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The granted lifetime is preferred; if it is unknown, the time left until expiry stands in
    // for it.
    const qint64 lifetime = m_session->expiresIn > 0 ? m_session->expiresIn : m_session->expiresAt - now;
    // Ten minutes ahead, or half the lifetime of short tokens.
    const qint64 margin = qBound<qint64>(0, lifetime / 2, refreshMarginCapSeconds);
    // A fresh token of 3600 s gets a margin of 600 s and is refreshed after 3000 s; one of 300 s
    // gets 150 s and is refreshed after 150 s. A restored 3600 s token with 200 s left gives a
    // negative delay, which is raised to 0 and refreshes at once. The upper bound of one day,
    // 86,400,000 ms, keeps the value within the int that the timer takes.
    const qint64 dueInMs = qBound<qint64>(0, (m_session->expiresAt - margin - now) * 1000, 24LL * 3600 * 1000);
    m_refreshTimer.start(int(dueInMs));
}

// Used after failures that leave the session in place. Starting the timer replaces any run still
// pending.
void SupabaseAuth::retryAutoRefreshLater()
{
    if (m_config.autoRefreshToken && m_session)
        m_refreshTimer.start(refreshRetryMs);
}

// Common end of the password grants, the code exchange and a sign-up that returns tokens. A body
// without a session leaves the current session untouched.
SupabaseResult<AuthSession> SupabaseAuth::acceptSession(const QByteArray &body, AuthChangeEvent event)
{
    auto session = AuthSession::fromJson(parseObject(body), QDateTime::currentSecsSinceEpoch());
    // The status is given as 200 because callers come here only after a successful reply.
    if (!session)
        return std::unexpected(SupabaseError{SupabaseErrorKind::Auth, 200, QStringLiteral("invalid_response"),
                                             QStringLiteral("The server answered without a session"), {}, {}});
    // Raised before the new session is set, so the reply to a refresh started for the previous
    // session no longer counts as current. The signal comes last, so a listener that calls
    // currentSession already sees the new one.
    ++m_generation;
    setSession(*session);
    Q_EMIT onAuthStateChange(event, *session);
    return *session;
}

// The bearer is the anon key, since the caller has no user token yet.
QFuture<SupabaseResult<AuthSession>> SupabaseAuth::tokenGrant(const QString &grantType, const QJsonObject &body,
                                                              AuthChangeEvent event)
{
    QPointer<SupabaseAuth> self(this);
    const auto req = authRequest("POST", QStringLiteral("token"), {{QStringLiteral("grant_type"), grantType}}, body,
                                 m_config.anonKey);
    return m_http->sendMapped<SupabaseResult<AuthSession>>(req, [self, event](const HttpResponse &r) -> SupabaseResult<AuthSession> {
        if (!r.success())
            return std::unexpected(authError(r));
        // The server has granted a session, but there is no client left to keep it, so the caller
        // gets a network error.
        if (!self)
            return std::unexpected(SupabaseError::network(QStringLiteral("client closed")));
        return self->acceptSession(r.body, event);
    });
}

QFuture<SupabaseResult<AuthSession>> SupabaseAuth::signInWithEmail(const QString &email, const QString &password)
{
    return tokenGrant(QStringLiteral("password"), {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
                      AuthChangeEvent::SignedIn);
}

// Same grant type as the email sign-in; the field name "phone" is what tells the server which
// identifier is meant.
QFuture<SupabaseResult<AuthSession>> SupabaseAuth::signInWithPhone(const QString &phone, const QString &password)
{
    return tokenGrant(QStringLiteral("password"), {{QStringLiteral("phone"), phone}, {QStringLiteral("password"), password}},
                      AuthChangeEvent::SignedIn);
}

// The reply has two shapes: with tokens the user is signed in right away, and without them only
// the user record is returned and the current session does not change.
QFuture<SupabaseResult<AuthResponse>> SupabaseAuth::signUp(const QString &email, const QString &password,
                                                           const QJsonObject &data)
{
    QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    if (!data.isEmpty())
        body.insert(QStringLiteral("data"), data);
    QPointer<SupabaseAuth> self(this);
    const auto req = authRequest("POST", QStringLiteral("signup"), {}, body, m_config.anonKey);
    return m_http->sendMapped<SupabaseResult<AuthResponse>>(req, [self](const HttpResponse &r) -> SupabaseResult<AuthResponse> {
        if (!r.success())
            return std::unexpected(authError(r));
        const QJsonObject o = parseObject(r.body);
        AuthResponse out;
        // The presence of access_token decides the shape; the session then goes through
        // acceptSession like any other sign-in, including the signal.
        if (o.contains(QLatin1String("access_token"))) {
            if (!self)
                return std::unexpected(SupabaseError::network(QStringLiteral("client closed")));
            auto session = self->acceptSession(r.body, AuthChangeEvent::SignedIn);
            if (!session)
                return std::unexpected(session.error());
            out.session = *session;
            out.user = session->user;
        } else {
            // Confirmation mode: the user object alone (possibly wrapped in "user").
            const QJsonObject user = o.contains(QLatin1String("user")) ? o.value(QLatin1String("user")).toObject() : o;
            // A reply without a user id still counts as success, but the response then carries
            // neither a session nor a user.
            if (!user.value(QLatin1String("id")).toString().isEmpty())
                out.user = AuthUser::fromJson(user);
        }
        return out;
    });
}

QFuture<SupabaseResult<AuthSession>> SupabaseAuth::refreshSession()
{
    // The running refresh is shared only if it belongs to the present generation. After a new
    // sign-in, an unfinished refresh of the old session would yield the wrong tokens, so a
    // separate one is started.
    if (m_refreshing && !m_refreshing->isFinished() && m_refreshingGeneration == m_generation)
        return *m_refreshing;
    if (!m_session || m_session->refreshToken.isEmpty())
        return readyFuture<SupabaseResult<AuthSession>>(std::unexpected(SupabaseError::sessionMissing()));

    QPointer<SupabaseAuth> self(this);
    // Captured before sending, so the reply can be compared with the generation in force when it
    // arrives.
    const quint64 generation = m_generation;
    const auto req = authRequest("POST", QStringLiteral("token"), {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}},
                                 {{QStringLiteral("refresh_token"), m_session->refreshToken}}, m_config.anonKey);
    auto future = m_http->sendMapped<SupabaseResult<AuthSession>>(
        req, [self, generation](const HttpResponse &r) -> SupabaseResult<AuthSession> {
            // False if the client is gone or someone signed in or out meanwhile. The caller still
            // receives the result, but session, timer and signal are left alone.
            const bool current = self && self->m_generation == generation;
            if (!r.answered()) {
                // Offline: keep the session; the next attempt may succeed.
                if (current)
                    self->retryAutoRefreshLater();
                return std::unexpected(r.transportFailure());
            }
            if (!r.success()) {
                const SupabaseError e = authError(r);
                // A 4xx answer ends the session, whereas a 500, for instance, keeps it and tries
                // again in 30 seconds.
                if (current && r.status >= 400 && r.status < 500) {
                    // Revoked or reused refresh token: this session is over.
                    ++self->m_generation;
                    self->dropSession();
                    Q_EMIT self->onAuthStateChange(AuthChangeEvent::SignedOut, AuthSession{});
                } else if (current) {
                    self->retryAutoRefreshLater();
                }
                return std::unexpected(e);
            }
            auto session = AuthSession::fromJson(parseObject(r.body), QDateTime::currentSecsSinceEpoch());
            if (!session)
                return std::unexpected(SupabaseError{SupabaseErrorKind::Auth, r.status, QStringLiteral("invalid_response"),
                                                     QStringLiteral("The server answered without a session"), {}, {}});
            if (current) {
                // Uses setSession and not acceptSession, because the generation must stay the
                // same: it is still the same sign-in, and an updateUser in flight should still be
                // applied.
                self->setSession(*session);
                Q_EMIT self->onAuthStateChange(AuthChangeEvent::TokenRefreshed, *session);
            }
            return *session;
        });
    // Kept for parallel callers; once finished it is no longer handed out, and the next call sends
    // a new request.
    m_refreshing = future;
    m_refreshingGeneration = generation;
    return future;
}

// Ends in one of four ways: nothing stored, still valid, refreshed, or refresh failed. In the
// first two the signal is emitted before this returns, so listeners must be connected before the
// call.
QFuture<SupabaseResult<std::optional<AuthSession>>> SupabaseAuth::restoreSession()
{
    using R = SupabaseResult<std::optional<AuthSession>>;
    std::optional<AuthSession> stored;
    if (m_config.store) {
        if (const auto text = m_config.store->read(m_config.storageKey)) {
            stored = AuthSession::fromJson(QJsonDocument::fromJson(text->toUtf8()).object(),
                                           QDateTime::currentSecsSinceEpoch());
            if (!stored)
                m_config.store->remove(m_config.storageKey); // unreadable: never retried
        }
    }
    if (!stored) {
        Q_EMIT onAuthStateChange(AuthChangeEvent::InitialSession, AuthSession{});
        return readyFuture<R>(std::optional<AuthSession>());
    }
    // Assigned directly instead of through setSession, since the value just came from the store
    // and need not be written back. It has to be in place before refreshSession, which takes the
    // refresh token from it.
    m_session = stored;
    if (!stored->isExpired(QDateTime::currentSecsSinceEpoch(), restoreMarginSeconds)) {
        scheduleAutoRefresh();
        Q_EMIT onAuthStateChange(AuthChangeEvent::InitialSession, *stored);
        return readyFuture<R>(stored);
    }
    QPointer<SupabaseAuth> self(this);
    // The client is passed as context, so the continuation runs in its thread and is not run once
    // it has been destroyed.
    return finishedHere(refreshSession()).then(this, [self](SupabaseResult<AuthSession> result) -> R {
        // Unless the session changed meanwhile, listeners have already received TokenRefreshed
        // from refreshSession and now get InitialSession as well.
        if (result) {
            if (self)
                Q_EMIT self->onAuthStateChange(AuthChangeEvent::InitialSession, *result);
            return std::optional<AuthSession>(*result);
        }
        // A refused refresh has already dropped the session and signalled signedOut.
        if (!self || !self->m_session)
            return std::unexpected(result.error());
        // Here refreshSession failed without sending a request, so nothing has dropped the session
        // yet; it is ended here instead of being kept for a later attempt.
        if (self->m_session->refreshToken.isEmpty()) {
            // Expired and not renewable.
            ++self->m_generation;
            self->dropSession();
            Q_EMIT self->onAuthStateChange(AuthChangeEvent::SignedOut, AuthSession{});
            return std::unexpected(result.error());
        }
        // Offline or a server fault at start: keep the stored session; a later refresh decides.
        Q_EMIT self->onAuthStateChange(AuthChangeEvent::InitialSession, *self->m_session);
        return std::unexpected(result.error());
    });
}

// Asks the server and only returns the answer; the user held in the session is not updated.
QFuture<SupabaseResult<AuthUser>> SupabaseAuth::getUser()
{
    if (!m_session)
        return readyFuture<SupabaseResult<AuthUser>>(std::unexpected(SupabaseError::sessionMissing()));
    const auto req = authRequest("GET", QStringLiteral("user"), {}, {}, m_session->accessToken);
    return m_http->sendMapped<SupabaseResult<AuthUser>>(req, [](const HttpResponse &r) -> SupabaseResult<AuthUser> {
        if (!r.success())
            return std::unexpected(authError(r));
        return AuthUser::fromJson(parseObject(r.body));
    });
}

QFuture<SupabaseResult<AuthUser>> SupabaseAuth::updateUser(const QJsonObject &attributes)
{
    if (!m_session)
        return readyFuture<SupabaseResult<AuthUser>>(std::unexpected(SupabaseError::sessionMissing()));
    QPointer<SupabaseAuth> self(this);
    const quint64 generation = m_generation;
    const auto req = authRequest("PUT", QStringLiteral("user"), {}, attributes, m_session->accessToken);
    return m_http->sendMapped<SupabaseResult<AuthUser>>(req, [self, generation](const HttpResponse &r) -> SupabaseResult<AuthUser> {
        if (!r.success())
            return std::unexpected(authError(r));
        const AuthUser user = AuthUser::fromJson(parseObject(r.body));
        // Applied only if the same sign-in is still active, otherwise one user's record could land
        // in another's session. A token refresh in between does no harm, as it keeps the
        // generation.
        if (self && self->m_generation == generation && self->m_session) {
            self->m_session->user = user;
            // Only the user changed, so saving is enough and the refresh timer keeps its time.
            self->persist();
            Q_EMIT self->onAuthStateChange(AuthChangeEvent::UserUpdated, *self->m_session);
        }
        return user;
    });
}

QFuture<SupabaseResult<Unit>> SupabaseAuth::signOut()
{
    // Copied before the session is dropped, because the logout request still needs it as bearer.
    const QString token = m_session ? m_session->accessToken : QString();
    const bool hadSession = m_session.has_value();
    // Makes a refresh in flight stale, so its reply cannot put the session back.
    ++m_generation;
    dropSession();
    if (hadSession)
        Q_EMIT onAuthStateChange(AuthChangeEvent::SignedOut, AuthSession{});
    // Without a token there is nothing to end on the server, and signing out counts as done.
    if (token.isEmpty())
        return readyFuture<SupabaseResult<Unit>>(Unit{});
    const auto req = authRequest("POST", QStringLiteral("logout"), {}, {}, token);
    return m_http->sendMapped<SupabaseResult<Unit>>(req, [](const HttpResponse &r) -> SupabaseResult<Unit> {
        // A session the server no longer knows is as good as ended.
        if (r.success() || r.status == 401 || r.status == 403 || r.status == 404)
            return Unit{};
        // The error concerns the server side only; locally the user is already signed out.
        return std::unexpected(authError(r));
    });
}

// Changes no local state. A link that returns with type "recovery" in its fragment is taken up by
// handleRedirect and announced as PasswordRecovery.
QFuture<SupabaseResult<Unit>> SupabaseAuth::resetPasswordForEmail(const QString &email)
{
    const auto req = authRequest("POST", QStringLiteral("recover"), {}, {{QStringLiteral("email"), email}}, m_config.anonKey);
    return m_http->sendMapped<SupabaseResult<Unit>>(req, [](const HttpResponse &r) -> SupabaseResult<Unit> {
        if (!r.success())
            return std::unexpected(authError(r));
        return Unit{};
    });
}

// Builds the address without sending anything. Only the challenge derived from the verifier goes
// into it; the verifier itself is held back for exchangeCodeForSession. A further call replaces
// the verifier, so a code from an earlier address no longer matches.
QUrl SupabaseAuth::getOAuthSignInUrl(const QString &provider, const QString &redirectTo)
{
    const QString verifier = pkce::generateCodeVerifier();
    // The memory copy lets the exchange work when there is no store or the store has no verifier.
    m_memoryCodeVerifier = verifier;
    if (m_config.store && !m_config.store->write(codeVerifierKey(m_config.storageKey), verifier))
        logWarning(QStringLiteral("[SupabaseAuth] Code verifier could not be saved in the secure store"));
    const QByteArray query = encodeQuery({{QStringLiteral("provider"), provider},
                                          {QStringLiteral("redirect_to"), redirectTo},
                                          {QStringLiteral("code_challenge"), pkce::codeChallenge(verifier)},
                                          {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}});
    return QUrl::fromEncoded(m_config.authUrl.toEncoded() + "/authorize?" + query, QUrl::StrictMode);
}

QFuture<SupabaseResult<AuthSession>> SupabaseAuth::exchangeCodeForSession(const QString &authCode)
{
    std::optional<QString> verifier;
    // The store is asked first, which lets the exchange succeed even if the application was
    // restarted while the browser was open.
    if (m_config.store)
        verifier = m_config.store->read(codeVerifierKey(m_config.storageKey));
    if (!verifier && m_memoryCodeVerifier)
        verifier = m_memoryCodeVerifier;
    if (!verifier || verifier->isEmpty())
        return readyFuture<SupabaseResult<AuthSession>>(std::unexpected(
            SupabaseError{SupabaseErrorKind::Auth, 0, QStringLiteral("code_verifier_missing"),
                          QStringLiteral("PKCE code verifier not found"), {}, {}}));

    QPointer<SupabaseAuth> self(this);
    const auto req = authRequest("POST", QStringLiteral("token"), {{QStringLiteral("grant_type"), QStringLiteral("pkce")}},
                                 {{QStringLiteral("auth_code"), authCode}, {QStringLiteral("code_verifier"), *verifier}},
                                 m_config.anonKey);
    return m_http->sendMapped<SupabaseResult<AuthSession>>(req, [self](const HttpResponse &r) -> SupabaseResult<AuthSession> {
        // This check must come before the verifier is cleared, since without an answer the same
        // code and verifier can be sent again.
        if (!r.answered())
            return std::unexpected(r.transportFailure()); // the verifier stays for a retry
        if (self) {
            // Single use: answered either way.
            self->m_memoryCodeVerifier.reset();
            if (self->m_config.store)
                self->m_config.store->remove(codeVerifierKey(self->m_config.storageKey));
        }
        if (!r.success())
            return std::unexpected(authError(r));
        if (!self)
            return std::unexpected(SupabaseError::network(QStringLiteral("client closed")));
        return self->acceptSession(r.body, AuthChangeEvent::SignedIn);
    });
}

// Errors are looked for first, in the query and the fragment alike, so an address carrying an
// error is never taken as a sign-in. After that a code is accepted only from the query and tokens
// only from the fragment.
QFuture<SupabaseResult<AuthSession>> SupabaseAuth::handleRedirect(const QUrl &url)
{
    // Both parts stay encoded until they are split: a "%26" inside a value would otherwise become
    // "&" and cut the value in two. Decoding happens per item.
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    const QUrlQuery fragment(url.fragment(QUrl::FullyEncoded));
    for (const QUrlQuery *q : {&query, &fragment}) {
        if (q->hasQueryItem(QStringLiteral("error"))) {
            const QString description = q->queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
            const QString code = q->queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
            // For "?error=access_denied" without a description, the code "access_denied" doubles
            // as the message.
            return readyFuture<SupabaseResult<AuthSession>>(std::unexpected(
                SupabaseError{SupabaseErrorKind::Auth, 0, code, description.isEmpty() ? code : description, {}, {}}));
        }
    }
    if (query.hasQueryItem(QStringLiteral("code")))
        return exchangeCodeForSession(query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded));
    if (fragment.hasQueryItem(QStringLiteral("access_token")))
        return sessionFromFragment(fragment);
    return readyFuture<SupabaseResult<AuthSession>>(
        std::unexpected(SupabaseError::invalidInput(QStringLiteral("Adres powrotu nie zawiera danych logowania."))));
}

QFuture<SupabaseResult<AuthSession>> SupabaseAuth::sessionFromFragment(const QUrlQuery &fragment)
{
    // A missing key yields an empty string, which the number conversions below turn into 0.
    auto value = [&fragment](const char *key) { return fragment.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    AuthSession session;
    session.accessToken = value("access_token");
    session.refreshToken = value("refresh_token");
    session.expiresIn = value("expires_in").toLongLong();
    session.expiresAt = value("expires_at").toLongLong();
    // With expires_in=3600 and no expires_at, a link handled at second 1,700,000,000 expires at
    // 1,700,003,600. If both are missing, expiresAt stays 0 and no automatic refresh is scheduled.
    if (session.expiresAt <= 0 && session.expiresIn > 0)
        session.expiresAt = QDateTime::currentSecsSinceEpoch() + session.expiresIn;
    if (!value("token_type").isEmpty())
        session.tokenType = value("token_type");
    // Both kinds of link set up a session in the same way; only the announced event differs.
    const AuthChangeEvent event =
        value("type") == QLatin1String("recovery") ? AuthChangeEvent::PasswordRecovery : AuthChangeEvent::SignedIn;

    // Tokens that arrive through a link are used only after the server has accepted them.
    QPointer<SupabaseAuth> self(this);
    // The bearer is the token from the link, not that of the current session, which stays in place
    // if the server refuses.
    const auto req = authRequest("GET", QStringLiteral("user"), {}, {}, session.accessToken);
    return m_http->sendMapped<SupabaseResult<AuthSession>>(req, [self, linked = session, event](const HttpResponse &r)
                                                           -> SupabaseResult<AuthSession> {
        if (!r.success())
            return std::unexpected(authError(r));
        AuthSession session = linked;
        session.user = AuthUser::fromJson(parseObject(r.body));
        if (self) {
            // Same order as in acceptSession: generation, session, signal. That method is not used
            // because the reply holds just the user, while the tokens come from the link.
            ++self->m_generation;
            self->setSession(session);
            Q_EMIT self->onAuthStateChange(event, session);
        }
        return session;
    });
}
