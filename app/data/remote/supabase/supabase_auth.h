#pragma once

#include "base/error/failures.h"
#include "data/remote/supabase/auth_session.h"
#include "data/remote/supabase/supabase_error.h"
#include "data/remote/supabase/supabase_http.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <optional>

class SecureStore;

struct SupabaseAuthConfig {
    QUrl authUrl;                       // <project>/auth/v1
    QString anonKey;
    std::shared_ptr<SecureStore> store; // where the session lives; none: memory only
    QString storageKey;                 // key of the session in the store
    int requestTimeoutMs = 15000;
    bool autoRefreshToken = true;
};

// Password and code-flow sign-in, token rotation, the user record, sign-out and the
// auth-state signal. The session is kept in the secure store, never in the preferences.
class SupabaseAuth : public QObject {
    Q_OBJECT
public:
    SupabaseAuth(SupabaseAuthConfig config, SupabaseHttp *http, QObject *parent = nullptr);
    ~SupabaseAuth() override;

    std::optional<AuthSession> currentSession() const { return m_session; }
    std::optional<AuthUser> currentUser() const;
    // The bearer for data requests: the user's access token, else the anon key.
    QString bearerToken() const;

    // Reads the stored session. A session that is still valid is announced as initialSession
    // at once; an expired one is refreshed first (a refused refresh drops it: signedOut; a
    // network failure keeps it). The stored session is readable through currentSession()
    // as soon as this returns.
    QFuture<SupabaseResult<std::optional<AuthSession>>> restoreSession();

    QFuture<SupabaseResult<AuthSession>> signInWithEmail(const QString &email, const QString &password);
    QFuture<SupabaseResult<AuthSession>> signInWithPhone(const QString &phone, const QString &password);
    // `data` becomes the user's metadata; empty: none is sent.
    QFuture<SupabaseResult<AuthResponse>> signUp(const QString &email, const QString &password,
                                                 const QJsonObject &data = {});
    // One refresh at a time: parallel callers share it. A 4xx answer drops the session and
    // signals signedOut; a transport failure keeps it.
    QFuture<SupabaseResult<AuthSession>> refreshSession();
    QFuture<SupabaseResult<AuthUser>> getUser();
    // {"email"} / {"password"} / {"data":{…}}
    QFuture<SupabaseResult<AuthUser>> updateUser(const QJsonObject &attributes);
    // Drops the local session at once, whatever the server answers, then ends it there.
    QFuture<SupabaseResult<Unit>> signOut();
    QFuture<SupabaseResult<Unit>> resetPasswordForEmail(const QString &email);

    // Code flow with PKCE: the address to open in the browser (the verifier is kept in the
    // secure store until the exchange).
    QUrl getOAuthSignInUrl(const QString &provider, const QString &redirectTo);
    QFuture<SupabaseResult<AuthSession>> exchangeCodeForSession(const QString &authCode);
    // The deep link the browser came back with: "?code=…" (exchange), "#access_token=…"
    // (confirmation and recovery links; checked with the server before use) or "?error=…".
    QFuture<SupabaseResult<AuthSession>> handleRedirect(const QUrl &url);

    void setAutoRefreshEnabled(bool enabled);
    bool autoRefreshEnabled() const { return m_config.autoRefreshToken; }
    bool autoRefreshScheduled() const { return m_refreshTimer.isActive(); }

Q_SIGNALS:
    // `session` is empty for signedOut (and for an initialSession without a user).
    void onAuthStateChange(AuthChangeEvent event, const AuthSession &session);

private:
    HttpRequest authRequest(const QByteArray &method, const QString &path, const QList<QPair<QString, QString>> &query,
                            const QJsonObject &body, const QString &bearer) const;
    // Password, refresh and code grants: the answer becomes the session and is announced.
    QFuture<SupabaseResult<AuthSession>> tokenGrant(const QString &grantType, const QJsonObject &body,
                                                    AuthChangeEvent event);
    SupabaseResult<AuthSession> acceptSession(const QByteArray &body, AuthChangeEvent event);
    void setSession(const AuthSession &session);
    void dropSession();
    void persist();
    void scheduleAutoRefresh();
    void retryAutoRefreshLater();
    QFuture<SupabaseResult<AuthSession>> sessionFromFragment(const QUrlQuery &fragment);

    SupabaseAuthConfig m_config;
    SupabaseHttp *m_http;
    std::optional<AuthSession> m_session;
    // Bumped by every sign-in and sign-out, so a refresh that was started for an earlier
    // session never brings it back.
    quint64 m_generation = 0;
    std::optional<QFuture<SupabaseResult<AuthSession>>> m_refreshing;
    quint64 m_refreshingGeneration = 0;
    std::optional<QString> m_memoryCodeVerifier;
    QTimer m_refreshTimer;
};
