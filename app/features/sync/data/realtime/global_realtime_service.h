#pragma once

#include <optional>

#include "base/providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class RealtimeChannel;
struct PostgresChangePayload;
enum class PostgresChangeEvent;

// One channel over every synchronised table while a user is signed in: each row change
// (this computer's own included) leads, one second after the last event of a burst, to a
// synchronisation run of exactly the tables that changed. Reconnects after 2, 4, 8, 16 and 32 s,
// then gives up until it is restarted.
class GlobalRealtimeService : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 1000;
    static constexpr int maxReconnectAttempts = 5;
    static inline const QString channelName = QStringLiteral("global_db_changes");

    explicit GlobalRealtimeService(ProviderContainer &container, QObject *parent = nullptr);
    ~GlobalRealtimeService() override;

    void start();
    void stop();

    // The plain lower-case name of a row event: "insert", "update" or "delete".
    static QString eventKind(PostgresChangeEvent event);

    // Tests: every wait is multiplied by this factor.
    void setTimeScale(double scale) { m_timeScale = scale; }
    int reconnectAttempts() const { return m_reconnectAttempts; }
    int lastReconnectDelaySeconds() const { return m_lastReconnectDelay; }
    bool reconnectPending() const { return m_reconnectTimer.isActive(); }
    const RealtimeChannel *channel() const { return m_channel; }
    QStringList pendingTables() const { return m_pendingTables; }

private:
    void connectRealtime();
    void scheduleReconnect();
    void cleanup();
    void handlePayload(const PostgresChangePayload &payload, const QString &table);
    void handleOwnEchoes(const QList<PostgresChangePayload> &changes);
    void notice(const QString &table);
    void setRealtimeActiveLater(bool active);
    int scaled(int ms) const { return int(ms * m_timeScale); }

    QPointer<ProviderContainer> m_container;
    QPointer<RealtimeChannel> m_channel;
    QTimer m_debounce;
    QTimer m_reconnectTimer;
    QStringList m_pendingTables;
    std::optional<QString> m_deviceId;
    int m_reconnectAttempts = 0;
    int m_lastReconnectDelay = 0;
    double m_timeScale = 1.0;
};

// Building it starts the service; disposing or invalidating it stops it (the watchdog's restart).
extern const Provider<GlobalRealtimeService> globalRealtimeInitializerProvider;
