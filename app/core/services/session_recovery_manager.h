#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class SupabaseClient;

// What the recovery needs of the backend's authentication.
class AuthSessionSource {
public:
    virtual ~AuthSessionSource() = default;
    // The client has started (not a placeholder).
    virtual bool isReady() const = 0;
    // Expiry of the current session in epoch seconds; none without a session or an expiry.
    virtual std::optional<qint64> sessionExpiresAt() const = 0;
    // Completes when the refresh has ended, successful or not.
    virtual QFuture<void> refreshSession() = 0;
};

class SupabaseAuthSessionSource : public AuthSessionSource {
public:
    explicit SupabaseAuthSessionSource(SupabaseClient &client);
    bool isReady() const override;
    std::optional<qint64> sessionExpiresAt() const override;
    QFuture<void> refreshSession() override;

private:
    QPointer<SupabaseClient> m_client;
};

// Keeps the signed-in session alive while the shell is shown: refreshes it when the program
// comes back to the foreground, after the computer slept (a keep-alive beat came late), and
// shortly before it expires; announces every recovery so the parish channel re-subscribes.
class SessionRecoveryManager : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int keepAliveIntervalMs = 210 * 1000;
    static constexpr qint64 missedBeatSeconds = 271;
    static constexpr qint64 refreshAheadMinutes = 10;
    static constexpr qint64 recoveryWindowMs = 1500;

    // Under test the keep-alive and the lifecycle observer do not start.
    SessionRecoveryManager(std::shared_ptr<AuthSessionSource> auth, bool testing, Clock now = {},
                           QObject *parent = nullptr);
    ~SessionRecoveryManager() override;

    // Refreshes an expired session; at most one recovery per 1.5 s; never fails.
    QFuture<void> recoverSession(const QString &reason);
    // The application's lifecycle: a return to the foreground starts a recovery.
    void didChangeAppLifecycleState(Qt::ApplicationState state);
    // One beat of the keep-alive timer.
    QFuture<void> keepAliveTick();
    void dispose();

    bool isKeepAliveRunning() const;
    bool isObservingLifecycle() const { return m_observing; }
    const QString &lastRecoveryReason() const { return m_lastReason; }

Q_SIGNALS:
    // After every recovery.
    void onAppResumed();

private:
    std::shared_ptr<AuthSessionSource> m_auth;
    Clock m_now;
    QTimer *m_keepAlive = nullptr;
    QDateTime m_lastBeat;
    std::optional<QDateTime> m_lastRecoveryStart;
    bool m_running = false;
    bool m_observing = false;
    bool m_disposed = false;
    QString m_lastReason;
    QMetaObject::Connection m_lifecycle;
};

extern const Provider<SessionRecoveryManager> sessionRecoveryManagerProvider;
