#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

struct RealtimeOptions {
    int heartbeatIntervalMs = 25000;
    // Join and reply time-out: no answer within it → TIMED_OUT.
    int timeoutMs = 10000;
    // Waits between reconnect attempts of the socket; the last one repeats.
    QList<int> reconnectDelaysMs = {1000, 2000, 5000, 10000};
};

struct RealtimeChannelConfig {
    bool broadcastAck = false;
    bool broadcastSelf = false;
    QString presenceKey;
    bool isPrivate = false;
};

enum class RealtimeSubscribeStatus { Subscribed, ChannelError, TimedOut, Closed };
QString realtimeSubscribeStatusName(RealtimeSubscribeStatus status); // "SUBSCRIBED", …

// The outcome of a push (track, untrack, broadcast, leave).
enum class RealtimeResponse { Ok, Error, TimedOut };

enum class PostgresChangeEvent { All, Insert, Update, Delete };
QString postgresChangeEventName(PostgresChangeEvent event); // "*", "INSERT", "UPDATE", "DELETE"
PostgresChangeEvent postgresChangeEventFromName(const QString &name);

struct PostgresChangePayload {
    QString schema;
    QString table;
    QString commitTimestamp;
    PostgresChangeEvent eventType = PostgresChangeEvent::All;
    QJsonObject newRecord; // {} for DELETE
    QJsonObject oldRecord; // {} for INSERT
    QJsonArray columns;
    QJsonValue errors;

    static PostgresChangePayload fromJson(const QJsonObject &data);
};

struct BroadcastMessage {
    QString event;
    QJsonObject payload;
};

// A presence join or leave: the key, its presences after the change, and the presences
// that joined or left.
struct PresenceEvent {
    QString key;
    QList<QJsonObject> currentPresences;
    QList<QJsonObject> changedPresences;
};
