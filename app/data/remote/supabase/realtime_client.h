#pragma once

#include "data/remote/supabase/realtime_channel.h"
#include "data/remote/supabase/realtime_types.h"

#include <QFuture>
#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class RealtimeSocket;
class RealtimeFrameReader;
struct RealtimeFrame;
struct RealtimeEchoRule;

// The realtime socket: Phoenix-channel JSON frames over one WebSocket, heartbeats, and
// reconnects with backoff while any channel wants to be joined.
class RealtimeClient : public QObject {
    Q_OBJECT
public:
    // endpoint: ws(s)://host/realtime/v1/websocket; apikey and vsn are added here.
    RealtimeClient(const QUrl &endpoint, const QString &apiKey, RealtimeOptions options = {}, QObject *parent = nullptr);
    ~RealtimeClient() override;

    // A new channel (several channels may share a name; each joins on its own).
    RealtimeChannel *channel(const QString &name, const RealtimeChannelConfig &config = {});
    QList<RealtimeChannel *> channels() const;
    // Leaves and deletes the channel; the socket closes when no channel is left.
    QFuture<RealtimeResponse> removeChannel(RealtimeChannel *channel);
    void removeAllChannels();

    // The user token for joins; joined channels receive it at once.
    void setAuth(const QString &accessToken);
    const QString &accessToken() const { return m_accessToken; }

    void connectSocket();
    void disconnectSocket();
    bool isConnected() const;
    const RealtimeOptions &options() const { return m_options; }
    QUrl socketUrl() const;

Q_SIGNALS:
    void connected();
    void disconnected();

private:
    friend class RealtimeChannel;
    QString nextRef();
    bool sendFrame(const QString &topic, const QString &event, const QJsonObject &payload, const QString &ref,
                   const QString &joinRef);
    void ensureConnected();
    void onConnected();
    void onClosed();
    // Runs `call` with the socket on the socket's thread, after the calls before it.
    void onSocketThread(std::function<void(RealtimeSocket *)> call);
    void onFrames(const std::shared_ptr<QList<RealtimeFrame>> &delivered, quint64 generation);
    void onFrame(const RealtimeFrame &frame);
    void setEchoRule(const QString &topic, std::optional<RealtimeEchoRule> rule);
    void onHeartbeat();
    void scheduleReconnect();
    bool anyChannelWantsJoin() const;

    QUrl m_endpoint;
    QString m_apiKey;
    RealtimeOptions m_options;
    QString m_accessToken;
    RealtimeSocket *m_socket = nullptr;
    // The socket's state as its thread last reported it.
    QAbstractSocket::SocketState m_socketState = QAbstractSocket::UnconnectedState;
    bool m_open = false;
    bool m_manualDisconnect = false;
    QList<QPointer<RealtimeChannel>> m_channels;
    QTimer m_heartbeatTimer;
    QTimer m_reconnectTimer;
    QString m_pendingHeartbeatRef;
    int m_reconnectAttempts = 0;
    quint64 m_ref = 0;
    // Frames are read on their own thread; those of an earlier socket are not handed on.
    QThread m_readerThread;
    RealtimeFrameReader *m_reader = nullptr;
    quint64 m_socketGeneration = 0;
};
