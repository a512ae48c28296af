#pragma once

#include "data/remote/supabase/realtime_presence.h"
#include "data/remote/supabase/realtime_types.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class RealtimeClient;

// One channel of the realtime socket (wire topic "realtime:" + name). Listeners are
// registered before subscribe(); postgres_changes listeners become the join's config.
class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Joining, Joined, Leaving, Errored };

    using StatusCallback = std::function<void(RealtimeSubscribeStatus status, const QString &error)>;
    using PostgresCallback = std::function<void(const PostgresChangePayload &payload)>;
    using BroadcastCallback = std::function<void(const BroadcastMessage &message)>;
    using PresenceSyncCallback = std::function<void()>;
    using PresenceCallback = std::function<void(const PresenceEvent &event)>;
    using OwnEchoesCallback = std::function<void(const QList<PostgresChangePayload> &changes)>;

    ~RealtimeChannel() override;

    const QString &name() const { return m_name; }
    QString topic() const { return QStringLiteral("realtime:") + m_name; }
    const RealtimeChannelConfig &config() const { return m_config; }
    State state() const { return m_state; }

    // filter: "<col>=eq.<value>" or empty.
    RealtimeChannel &onPostgresChanges(PostgresChangeEvent event, const QString &schema, const QString &table,
                                       const QString &filter, PostgresCallback callback);
    // Row changes whose new row names this computer in updated_by (its own writes coming back)
    // skip the postgres_changes listeners: dropped before they are read to the end, or handed
    // to `callback` in batches (each change with its new row only). Either way they cost the
    // channel's thread next to nothing.
    RealtimeChannel &dropOwnEchoes(const QString &deviceId);
    RealtimeChannel &onOwnEchoes(const QString &deviceId, OwnEchoesCallback callback);
    // event "*" receives every broadcast.
    RealtimeChannel &onBroadcast(const QString &event, BroadcastCallback callback);
    RealtimeChannel &onPresenceSync(PresenceSyncCallback callback);
    RealtimeChannel &onPresenceJoin(PresenceCallback callback);
    RealtimeChannel &onPresenceLeave(PresenceCallback callback);

    // Joins (again, after a close or an error); the callback receives every later status
    // of the channel. Subscribing a joined channel reports SUBSCRIBED again.
    void subscribe(StatusCallback callback = {});
    // Leaves; the status callback then receives CLOSED.
    QFuture<RealtimeResponse> unsubscribe();

    // Presence of this client on the channel; pushes made while joining wait for the join.
    QFuture<RealtimeResponse> track(const QJsonObject &payload);
    QFuture<RealtimeResponse> untrack();
    RealtimePresence::State presenceState() const { return m_presence.state(); }

    // Broadcast to the other members (and to itself with broadcastSelf). Without
    // broadcastAck the result is Ok once sent.
    QFuture<RealtimeResponse> send(const QString &event, const QJsonObject &payload);

Q_SIGNALS:
    void statusChanged(RealtimeSubscribeStatus status, const QString &error);

private:
    friend class RealtimeClient;
    RealtimeChannel(RealtimeClient *client, QString name, RealtimeChannelConfig config);

    struct PostgresBinding {
        PostgresChangeEvent event;
        QString schema;
        QString table;
        QString filter;
        PostgresCallback callback;
        std::optional<qint64> serverId;
    };
    struct Push {
        QString event;
        QJsonObject payload;
        bool expectsReply = true;
        std::shared_ptr<QPromise<RealtimeResponse>> promise;
        std::shared_ptr<QTimer> timer;
    };

    QJsonObject joinPayload() const;
    void startJoin();
    void sendJoin();
    void socketOpened();
    void socketClosed();
    void handleMessage(const QString &event, const QJsonValue &payload, const QString &ref, const QString &joinRef);
    void handleReply(const QString &ref, const QJsonObject &payload);
    void handleOwnEchoes(const QList<PostgresChangePayload> &changes, const QString &joinRef);
    void joined(const QJsonObject &response);
    void closed(bool report);
    void report(RealtimeSubscribeStatus status, const QString &error = {});
    QFuture<RealtimeResponse> push(const QString &event, const QJsonObject &payload, bool expectsReply);
    void sendPush(Push push);
    void failPending(RealtimeResponse response);
    void dispatchPostgres(const QJsonObject &payload);
    void dispatchPresence(const RealtimePresence::Changes &changes);

    QPointer<RealtimeClient> m_client;
    QString m_name;
    RealtimeChannelConfig m_config;
    State m_state = State::Closed;
    bool m_wantJoined = false; // rejoin after a reconnect of the socket
    bool m_joinSent = false;
    QString m_joinRef;
    QTimer m_joinTimer;
    StatusCallback m_statusCallback;
    QList<PostgresBinding> m_postgres;
    QList<QPair<QString, BroadcastCallback>> m_broadcast;
    QList<PresenceSyncCallback> m_presenceSync;
    QList<PresenceCallback> m_presenceJoin;
    QList<PresenceCallback> m_presenceLeave;
    OwnEchoesCallback m_ownEchoes;
    bool m_echoRuleSet = false;
    RealtimePresence m_presence;
    QList<Push> m_buffer;             // waiting for the join
    QHash<QString, Push> m_awaiting;  // sent, waiting for phx_reply, by ref
    std::shared_ptr<QPromise<RealtimeResponse>> m_leavePromise;
    QString m_leaveRef;
};
