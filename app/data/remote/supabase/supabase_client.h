#pragma once

#include "data/remote/supabase/functions_client.h"
#include "data/remote/supabase/postgrest_query.h"
#include "data/remote/supabase/realtime_client.h"
#include "data/remote/supabase/storage_client.h"
#include "data/remote/supabase/supabase_auth.h"
#include "data/remote/supabase/supabase_http.h"

#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

class SecureStore;

struct SupabaseClientOptions {
    // Unset: on when SORVIA_TEST_MODE=1. Test mode: 1 s request time-outs, no refresh timer.
    std::optional<bool> testMode;
    int requestTimeoutMs = 0; // 0: 15 s, or 1 s in test mode
    std::optional<bool> autoRefreshToken; // unset: on outside test mode
    std::shared_ptr<SecureStore> secureStore; // where the session is kept; none: memory only
    QString sessionStorageKey = QStringLiteral("supabase.auth.session");
    RealtimeOptions realtime;
    // A client for code paths that run without a backend: never initialised, sends nothing.
    bool placeholder = false;

    bool resolvedTestMode() const;
};

// The hosted-backend client: tables and procedures, auth, storage, server functions and
// realtime, over one project address and its public (anon) key. Constructed with an empty
// address or key it is a placeholder: nothing is sent and every call answers "not configured".
class SupabaseClient : public QObject {
    Q_OBJECT
public:
    SupabaseClient(const QString &url, const QString &anonKey, SupabaseClientOptions options = {},
                   QObject *parent = nullptr);
    ~SupabaseClient() override;

    bool isPlaceholder() const { return m_placeholder; }
    bool isInitialized() const { return !m_placeholder; }
    bool isTestMode() const { return m_testMode; }
    bool autoRefreshToken() const { return m_auth->autoRefreshEnabled(); }

    // The aimed-at-nothing client: the local development address and a key text that is no
    // valid key, never initialised.
    static std::shared_ptr<SupabaseClient> placeholderClient();
    // The process-wide client, set up once at start.
    static std::shared_ptr<SupabaseClient> initialize(const QString &url, const QString &anonKey,
                                                      SupabaseClientOptions options = {});
    // Throws std::logic_error when the client was never initialised.
    static std::shared_ptr<SupabaseClient> instance();
    // Forgets the process-wide client (tests).
    static void disposeInstance();
    const QUrl &url() const { return m_url; }
    const QString &anonKey() const { return m_anonKey; }
    int requestTimeoutMs() const { return m_requestTimeoutMs; }

    PostgrestQueryBuilder from(const QString &table);
    QFuture<PostgrestResult> rpc(const QString &function, const QJsonObject &args = {});
    // The same with the arguments as JSON text written already (their members in the writer's
    // order, which a QJsonObject would sort).
    QFuture<PostgrestResult> rpcWithBody(const QString &function, const QByteArray &argsJson);
    SupabaseAuth &auth() { return *m_auth; }
    SupabaseStorage storage() { return SupabaseStorage(this); }
    SupabaseFunctions functions() { return SupabaseFunctions(this); }
    RealtimeClient &realtime() { return *m_realtime; }
    RealtimeChannel *channel(const QString &name, const RealtimeChannelConfig &config = {});
    QFuture<RealtimeResponse> removeChannel(RealtimeChannel *channel);

    // Endpoints and request plumbing shared by the service clients.
    QUrl restUrl() const { return endpoint(QStringLiteral("/rest/v1")); }
    QUrl authUrl() const { return endpoint(QStringLiteral("/auth/v1")); }
    QUrl storageUrl() const { return endpoint(QStringLiteral("/storage/v1")); }
    QUrl functionsUrl() const { return endpoint(QStringLiteral("/functions/v1")); }
    QUrl realtimeUrl() const;
    // apikey and the bearer: the signed-in user's token, else the anon key.
    QList<QPair<QByteArray, QByteArray>> credentialHeaders() const;
    SupabaseHttp &http() { return *m_http; }

private:
    QUrl endpoint(const QString &path) const;

    QUrl m_url;
    QString m_anonKey;
    bool m_placeholder;
    bool m_testMode;
    int m_requestTimeoutMs;
    SupabaseHttp *m_http;
    SupabaseAuth *m_auth;
    RealtimeClient *m_realtime;
};
