#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"
#include "base/async/async_task.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

struct AutoSyncSettings;

// Keeps local changes flowing without the user asking: two jittered timers and a connectivity
// listener push the outbox; a full synchronisation runs on resume and when a screen asks. Obeys
// the auto-sync settings (on/off, interval, Wi-Fi only).
class BackgroundSyncController : public QObject {
    Q_OBJECT
public:
    // scheduleTimers false (test mode): nothing is scheduled, the calls still work.
    BackgroundSyncController(ProviderContainer &container, bool scheduleTimers, QObject *parent = nullptr);
    ~BackgroundSyncController() override;

    QFuture<void> triggerImmediateSync();
    QFuture<void> onAppResume();

    // The sync timer's period: max(interval, 15) minutes, plus min(round(interval / 2), 5)
    // minutes after a failed immediate synchronisation.
    static std::chrono::seconds syncPeriod(int intervalMinutes, bool afterFailure);
    // The outbox timer's base at build, max(round(interval / 2), 1) minutes, and its period,
    // at least 5 minutes.
    static int outboxBaseMinutes(int intervalMinutes);
    static std::chrono::seconds outboxPeriod(int baseMinutes);
    // Jitter is drawn from 0 to this many whole seconds: min(round(period × 0.1), 60).
    static int jitterBoundSeconds(std::chrono::seconds period);

    // Inspection and stand-ins for tests.
    const QTimer &syncTimer() const { return m_syncTimer; }
    const QTimer &outboxTimer() const { return m_outboxTimer; }
    bool listensToConnectivity() const { return m_connectivityToken.has_value(); }
    bool isSyncInProgress() const { return m_inProgress; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    async::Async<void> runImmediateSync();
    async::Async<void> runResume();
    async::Async<void> outboxTick();
    bool connectionAllows(bool wifiOnly) const;
    void armSyncTimer(bool afterFailure);
    void armOutboxTimer(bool first);
    AutoSyncSettings settings() const;
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    QPointer<ProviderContainer> m_container;
    bool m_schedule;
    QTimer m_syncTimer;
    QTimer m_outboxTimer;
    bool m_inProgress = false;
    std::optional<QDateTime> m_lastImmediateSync;
    std::optional<int> m_connectivityToken;
    int m_outboxBaseMinutes = 5;
    bool m_wifiOnlyAtBuild = false;
    std::function<QDateTime()> m_clock;
};

extern const Provider<BackgroundSyncController> backgroundSyncControllerProvider;
// Watching it brings the controller to life.
extern const Provider<Unit> backgroundSyncInitializerProvider;
// Does no work of its own.
extern const Provider<Unit> backgroundTasksInitializerProvider;
