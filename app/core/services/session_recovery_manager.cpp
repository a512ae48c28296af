/*
 * Keeps a session fresh from three triggers: the application turning active, a timer beat that
 * came late, and a beat that finds the expiry near. The first two go through recoverSession, which
 * drops calls too close together, refreshes only an expired session and then emits onAppResumed;
 * the third refreshes directly and emits nothing. Expiry comes from an AuthSessionSource, here
 * backed by the Supabase client, and is compared in epoch seconds with the injected clock.
 */
#include "core/services/session_recovery_manager.h"

#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "base/async/async_task.h"
#include "data/remote/supabase_client.h"

#include <QGuiApplication>
#include <QPromise>
#include <QTimer>

SupabaseAuthSessionSource::SupabaseAuthSessionSource(SupabaseClient &client) : m_client(&client) {}

bool SupabaseAuthSessionSource::isReady() const { return m_client && m_client->isInitialized(); }

std::optional<qint64> SupabaseAuthSessionSource::sessionExpiresAt() const
{
    // The QPointer turns null when the client is destroyed, so a late caller gets no expiry.
    if (!m_client)
        return std::nullopt;
    const auto session = m_client->auth().currentSession();
    if (!session || session->expiresAt <= 0)
        return std::nullopt;
    return session->expiresAt;
}

QFuture<void> SupabaseAuthSessionSource::refreshSession()
{
    if (!m_client)
        return async::ready();
    return finishedHere(m_client->auth().refreshSession()).then([](SupabaseResult<AuthSession>) {});
}

SessionRecoveryManager::SessionRecoveryManager(std::shared_ptr<AuthSessionSource> auth, bool testing, Clock now,
                                               QObject *parent)
    : QObject(parent), m_auth(std::move(auth)), m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
    // The first beat is measured from here; it is set before the test return, so beats called by
    // hand have a start too.
    m_lastBeat = m_now();
    if (testing)
        return;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        m_lifecycle = connect(app, &QGuiApplication::applicationStateChanged, this,
                              &SessionRecoveryManager::didChangeAppLifecycleState);
        m_observing = true;
    }
    m_keepAlive = new QTimer(this);
    connect(m_keepAlive, &QTimer::timeout, this, [this] { keepAliveTick(); });
    m_keepAlive->start(keepAliveIntervalMs);
}

SessionRecoveryManager::~SessionRecoveryManager() { dispose(); }

bool SessionRecoveryManager::isKeepAliveRunning() const { return m_keepAlive && m_keepAlive->isActive(); }

void SessionRecoveryManager::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        recoverSession(QStringLiteral("lifecycle_resumed"));
}

QFuture<void> SessionRecoveryManager::recoverSession(const QString &reason)
{
    const QDateTime now = m_now();
    if (m_lastRecoveryStart && m_lastRecoveryStart->msecsTo(now) < recoveryWindowMs)
        return async::ready();
    // Stamped before the running check, so a call turned away there also opens a new 1.5 s window.
    m_lastRecoveryStart = now;
    if (m_running)
        return async::ready();
    m_running = true;
    m_lastReason = reason;

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Directly connected slots run while m_running is still set, so a recovery asked for from
    // onAppResumed is turned away; after dispose the future still finishes, without the signal.
    auto finishRecovery = [this, promise] {
        if (!m_disposed)
            Q_EMIT onAppResumed();
        m_running = false;
        promise->finish();
    };
    // A client not ready, no session and a session still valid all skip the refresh but are
    // announced.
    const auto expiresAt = m_auth->isReady() ? m_auth->sessionExpiresAt() : std::nullopt;
    if (expiresAt && *expiresAt <= now.toSecsSinceEpoch()) {
        // A failed refresh is ignored: the next trigger tries again.
        whenFinished(m_auth->refreshSession(), this, [finishRecovery](QFuture<void>) { finishRecovery(); });
    } else {
        finishRecovery();
    }
    return promise->future();
}

QFuture<void> SessionRecoveryManager::keepAliveTick()
{
    const QDateTime now = m_now();
    const qint64 gap = m_lastBeat.secsTo(now);
    m_lastBeat = now;
    // Beats come 210 s apart: a gap of 210 s is normal, one of 300 s starts a recovery.
    if (gap >= missedBeatSeconds)
        return recoverSession(QStringLiteral("sleep_wakeup_heartbeat"));
    const auto expiresAt = m_auth->sessionExpiresAt();
    // Whole minutes: 599 s left gives 9 and refreshes, 600 s gives 10 and waits; an expired
    // session refreshes too.
    if (expiresAt && (*expiresAt - now.toSecsSinceEpoch()) / 60 < refreshAheadMinutes)
        return m_auth->refreshSession();
    return async::ready();
}

void SessionRecoveryManager::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_lifecycle);
    m_observing = false;
    if (m_keepAlive)
        m_keepAlive->stop();
}

const Provider<SessionRecoveryManager> sessionRecoveryManagerProvider{
    "sessionRecoveryManagerProvider", [](ProviderContainer &container) {
        bool testing = false;
        try {
            testing = isTestModeOrEnv(container);
        } catch (...) {
            testing = false; // an unreadable switch counts as not testing
        }
        auto auth = std::make_shared<SupabaseAuthSessionSource>(container.read(supabaseProvider));
        return std::make_shared<SessionRecoveryManager>(std::move(auth), testing);
    }};
