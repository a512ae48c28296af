#pragma once

#include "pg_client.h"
#include "table_catalogue.h"
#include "token_gate.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWebSocket>
#include <memory>

class QSocketNotifier;

// Realtime channels over WebSocket in the Phoenix message style: row changes captured by the
// database (postgres_changes), presence and broadcast. Every delivery is checked against the
// subscriber's own access.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    RealtimeHub(const TableCatalogue &catalogue, PgPool &pool, const TokenGate &gate, QObject *parent = nullptr);
    ~RealtimeHub() override;

    // Opens the listening connection of the change feed.
    std::expected<void, QString> start();
    void adopt(std::unique_ptr<QWebSocket> socket);
    // A session signed out or revoked: its channels close now, not at the next check.
    void endSession(const QString &sessionId);
    // A broadcast event from the server itself to every subscriber of a channel.
    void broadcastToChannel(const QString &name, const QString &event, const QJsonObject &payload);

private:
    struct Subscription {
        int id = 0;
        QString event;
        QString table;
        QString filter;
        QString filterColumn;
        QString filterValue;
    };
    struct Channel {
        QString topic;
        QString name;
        QString joinRef;
        Caller caller;
        bool broadcastSelf = false;
        bool broadcastAck = false;
        QString presenceKey;
        std::optional<QJsonObject> presenceMeta;
        std::vector<Subscription> subscriptions;
    };
    struct Client {
        QWebSocket *socket = nullptr;
        bool arrays = false; // wire version 2.0.0: messages are [join_ref, ref, topic, event, payload]
        qint64 lastSeen = 0;
        QHash<QString, Channel> channels;
    };
    struct Access {
        QSet<QString> readable;
        QSet<QString> owned;
        bool isOperator = false;
        qint64 fetchedAt = 0;
    };
    struct Change {
        qint64 id = 0;
        QString table;
        QString type;
        QJsonObject record;
        QJsonObject oldRecord;
        QString commitTimestamp;
    };

    void onMessage(Client *client, const QString &text);
    // One message in the text form's shape, whichever frame brought it.
    void dispatch(Client *client, const QJsonObject &message);
    void join(Client *client, const QJsonObject &message);
    void leave(Client *client, const QString &topic, bool notifyClient);
    void presence(Client *client, Channel &channel, const QJsonObject &message);
    void broadcast(Client *client, const Channel &channel, const QJsonObject &message);
    void replaceToken(Client *client, Channel &channel, const QJsonObject &message);
    void closeForToken(Client *client, const QString &topic, const QString &reason);
    bool mayJoinBroadcastChannel(const Caller &caller, const QString &name);
    // Broadcast and presence on a row-change channel: members of the parish it names only.
    bool maySend(const Channel &channel);
    // Whether the caller's auth session still exists (asked again after a few seconds).
    bool sessionLive(const Caller &caller);
    void closeEndedSessions();

    // The broadcast to every member of the topic but `skip`.
    void fanOut(const QString &topic, const QJsonValue &payload, const Client *skip);
    void send(Client *client, const QString &topic, const QString &event, const QJsonValue &payload,
              const QJsonValue &ref = QJsonValue(), const QString &joinRef = {});
    void reply(Client *client, const QJsonObject &message, const QString &status, const QJsonObject &response);
    void sendPresenceDiff(const QString &topic, const QString &key, const QJsonArray &joins, const QJsonArray &leaves);
    QJsonObject presenceState(const QString &topic) const;

    void onNotification();
    void drainChanges();
    void deliver(const Change &change);
    bool visible(const Caller &caller, const Access &access, const TableInfo &table, const QJsonObject &row);
    const Access &accessOf(const Caller &caller);
    QJsonObject restForm(const TableInfo &table, const QJsonObject &row, bool isOperator) const;
    void sweep();

    const TableCatalogue &m_catalogue;
    PgPool &m_pool;
    const TokenGate &m_gate;
    std::unique_ptr<PgConnection> m_listener;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<std::unique_ptr<Client>> m_clients;
    QHash<QString, Access> m_access;
    QHash<QString, std::pair<bool, qint64>> m_sessions; // session id -> (alive, checked at)
    QTimer m_sweepTimer;
    QTimer m_drainTimer;
    qint64 m_lastChangeId = 0;
    qint64 m_lastCleanup = 0;
    int m_nextSubscriptionId = 1;
};
