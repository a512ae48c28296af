/*
 * Turns one project address and key into a working backend client, and derives from that address
 * the endpoints the service clients send to. The constructor settles the placeholder, test-mode
 * and time-out choices first, then creates the HTTP layer, the auth client that uses it and the
 * realtime client, with this object as their parent. Table and procedure calls start from query
 * builders that are given this client, while channel calls pass straight to the realtime client.
 * Auth state changes flow back into realtime through a connection made in the constructor.
 */
#include "data/remote/supabase/supabase_client.h"

#include "base/storage/secure_store.h"

bool SupabaseClientOptions::resolvedTestMode() const
{
    // An explicit choice wins, even an explicit false; the environment is consulted only when the
    // option is unset.
    if (testMode)
        return *testMode;
    return qEnvironmentVariable("SORVIA_TEST_MODE") == QLatin1String("1");
}

namespace {

QUrl projectUrl(const QString &text)
{
    QString t = text.trimmed();
    while (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    const QUrl url(t, QUrl::StrictMode);
    // Text that is no http(s) address with a host gives an empty URL, which the constructor turns
    // into placeholder mode.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url;
}

} // namespace

// Members initialise in their declaration order, and later ones read earlier ones: m_placeholder
// needs m_url and m_anonKey, m_requestTimeoutMs needs m_testMode. Reordering the fields in the
// class would break this.
SupabaseClient::SupabaseClient(const QString &url, const QString &anonKey, SupabaseClientOptions options,
                               QObject *parent)
    : QObject(parent),
      m_url(projectUrl(url)),
      m_anonKey(anonKey.trimmed()),
      m_placeholder(options.placeholder || m_url.isEmpty() || m_anonKey.isEmpty()),
      m_testMode(options.resolvedTestMode()),
      m_requestTimeoutMs(options.requestTimeoutMs > 0 ? options.requestTimeoutMs : (m_testMode ? 1000 : 15000)),
      m_http(new SupabaseHttp(this))
{
    SupabaseAuthConfig authConfig;
    authConfig.authUrl = authUrl();
    authConfig.anonKey = m_anonKey;
    authConfig.store = options.secureStore;
    authConfig.storageKey = options.sessionStorageKey;
    authConfig.requestTimeoutMs = m_requestTimeoutMs;
    // A placeholder does not refresh tokens even when the options ask for it.
    authConfig.autoRefreshToken = !m_placeholder && options.autoRefreshToken.value_or(!m_testMode);
    m_auth = new SupabaseAuth(std::move(authConfig), m_http, this);
    m_realtime = new RealtimeClient(realtimeUrl(), m_anonKey, options.realtime, this);

    // Data requests and channels follow the session's token.
    connect(m_auth, &SupabaseAuth::onAuthStateChange, this, [this](AuthChangeEvent, const AuthSession &session) {
        // An empty session passes an empty token on, so realtime does not keep the previous
        // user's.
        m_realtime->setAuth(session.isEmpty() ? QString() : session.accessToken);
    });
}

SupabaseClient::~SupabaseClient() = default;

QUrl SupabaseClient::endpoint(const QString &path) const
{
    if (m_url.isEmpty())
        return QUrl(QStringLiteral("http://invalid") + path);
    QUrl u = m_url;
    u.setPath(m_url.path() + path);
    return u;
}

QUrl SupabaseClient::realtimeUrl() const
{
    QUrl u = endpoint(QStringLiteral("/realtime/v1/websocket"));
    u.setScheme(u.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    return u;
}

QList<QPair<QByteArray, QByteArray>> SupabaseClient::credentialHeaders() const
{
    // Built anew on each call, so a refreshed token is picked up by the next request.
    return {{"apikey", m_anonKey.toUtf8()}, {"Authorization", "Bearer " + m_auth->bearerToken().toUtf8()}};
}

PostgrestQueryBuilder SupabaseClient::from(const QString &table) { return PostgrestQueryBuilder(this, table); }

QFuture<PostgrestResult> SupabaseClient::rpc(const QString &function, const QJsonObject &args)
{
    PostgrestFilterBuilder b(this, QStringList{QStringLiteral("rpc"), function}, "POST");
    b.m_body = args;
    b.m_isRpc = true;
    return b.execute();
}

QFuture<PostgrestResult> SupabaseClient::rpcWithBody(const QString &function, const QByteArray &argsJson)
{
    PostgrestFilterBuilder b(this, QStringList{QStringLiteral("rpc"), function}, "POST");
    b.m_rawBody = argsJson;
    b.m_isRpc = true;
    return b.execute();
}

RealtimeChannel *SupabaseClient::channel(const QString &name, const RealtimeChannelConfig &config)
{
    return m_realtime->channel(name, config);
}

QFuture<RealtimeResponse> SupabaseClient::removeChannel(RealtimeChannel *channel)
{
    return m_realtime->removeChannel(channel);
}
