#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <algorithm>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class RealtimeChannel;
enum class RealtimeSubscribeStatus;

// The per-parish channel "realtime:parish:<id>" and the runs it starts: row events of the
// current parish written by other computers lead to a full run 200 ms after the last one (runs
// at least 2 s apart); waiting outbox rows lead to a run after 300 ms. Neither wait is pushed
// back past 1.8 s from the first change it holds, so steady notices still bring a run every
// 2 s. A failing channel is retried after 1, 2 and 4 s and then rebuilt. Lives as long as the
// signed-in shell shows its RealtimeActivator.
class ParishRealtimeController : public QObject {
    Q_OBJECT
public:
    static constexpr int eventDebounceMs = 200;
    static constexpr int outboxDebounceMs = 300;
    static constexpr qint64 minimumSpacingMicros = 2000000;
    // The longest a change waits for its run while others keep restarting the debounce: a
    // notice that comes within 200 ms of a run's start still has the next run at the spacing.
    static constexpr int longestWaitMs = 1800;
    static constexpr int latencyWarningMs = 1200;
    static inline const QString channelPrefix = QStringLiteral("realtime:parish:");

    explicit ParishRealtimeController(ProviderContainer &container, QObject *parent = nullptr);
    ~ParishRealtimeController() override;

    // Opens the channel for the current parish and listens for the outbox count, the parish
    // changing, the session recovery and the application coming back.
    void start();
    // The application came back to the foreground: the channel is rebuilt from scratch.
    void applicationResumed();
    // The current parish may have changed: a new id gets its own channel.
    void parishMaybeChanged();

    std::optional<QString> currentParishId() const;
    const std::optional<QString> &subscribedParishId() const { return m_subscribedParishId; }
    QList<RealtimeChannel *> channels() const;
    int reconnectAttempts() const { return m_reconnectAttempts; }
    bool reconnecting() const { return m_reconnecting; }

    // Tests: every wait is multiplied by this factor.
    void setTimeScale(double scale) { m_timeScale = scale; }

private:
    void setupSubscriptions();
    void handleRow(const QString &table, const QJsonObject &newRecord, const QJsonObject &oldRecord,
                   const QString &kind);
    void handleRealtimeStatus(RealtimeChannel *channel, RealtimeSubscribeStatus status);
    void attemptReconnect(RealtimeChannel *channel);
    void resubscribeFresh();
    void clearChannels();
    void scheduleSync();
    // Starts the debounce, never past the longest wait of the first change it holds.
    void armDebounce(int debounceMs);
    void debouncedRun();
    void outboxCountChanged();
    int scaled(int ms) const { return int(ms * m_timeScale); }

    QPointer<ProviderContainer> m_container;
    QList<QPointer<RealtimeChannel>> m_channels;
    QTimer m_debounce;
    enum class Pending { events, outbox } m_debounceAction = Pending::events;
    // Since the first change the debounce holds; invalid while it holds none.
    QElapsedTimer m_waitingSince;
    QTimer m_reconnectTimer;
    QTimer m_freshRun;
    std::optional<QString> m_deviceId;
    bool m_syncInFlight = false;
    bool m_resyncPending = false;
    std::optional<QDateTime> m_lastSyncStart;
    bool m_reconnecting = false;
    int m_reconnectAttempts = 0;
    std::optional<QString> m_subscribedParishId;
    double m_timeScale = 1.0;
    bool m_started = false;
};
