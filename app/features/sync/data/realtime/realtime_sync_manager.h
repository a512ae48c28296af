#pragma once

#include "base/providers/provider_container.h"
#include "base/async/async_task.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

// Reloads the parish setup and runs a full synchronisation when the realtime services start
// with a session already present, and again after every sign-in.
class RealtimeSyncManager : public QObject {
    Q_OBJECT
public:
    explicit RealtimeSyncManager(ProviderContainer &container, QObject *parent = nullptr);
    ~RealtimeSyncManager() override;

    void initialize();
    void dispose();

private:
    async::Async<void> refreshAfterSignIn();

    QPointer<ProviderContainer> m_container;
    QMetaObject::Connection m_authConnection;
};

// Checks once a minute that some realtime channel is active; when none is although a user is
// signed in, restarts the global channel and the parish-configuration channel.
class RealtimeWatchdog : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalMs = 60000;

    explicit RealtimeWatchdog(ProviderContainer &container, QObject *parent = nullptr);
    ~RealtimeWatchdog() override;

    void start();
    void stop();
    void check();
    bool isRunning() const { return m_timer.isActive(); }
    const QTimer &timer() const { return m_timer; }

private:
    QPointer<ProviderContainer> m_container;
    QTimer m_timer;
};

extern const Provider<RealtimeWatchdog> realtimeWatchdogProvider;
// Starts the manager, the global channel, the parish-configuration channel and the watchdog;
// the signed-in shell watches it while it is shown.
extern const Provider<RealtimeSyncManager> realtimeSyncInitializerProvider;
