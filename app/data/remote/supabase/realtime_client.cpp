#include "data/remote/supabase/realtime_client.h"

#include "core/platform/deferred_library.h"
#include "core/services/future_utils.h"
#include "core/sync/async_task.h"
#include "core/utils/secure_logger.h"
#include "data/remote/supabase/realtime_socket.h"

#include <QJsonDocument>

RealtimeClient::RealtimeClient(const QUrl &endpoint, const QString &apiKey, RealtimeOptions options, QObject *parent)
    : QObject(parent), m_endpoint(endpoint), m_apiKey(apiKey), m_options(std::move(options))
{
    if (m_options.reconnectDelaysMs.isEmpty())
        m_options.reconnectDelaysMs = {1000};
    m_heartbeatTimer.setInterval(m_options.heartbeatIntervalMs);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &RealtimeClient::onHeartbeat);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RealtimeClient::connectSocket);
}

RealtimeClient::~RealtimeClient()
{
    m_manualDisconnect = true;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

QUrl RealtimeClient::socketUrl() const
{
    QUrl base = m_endpoint;
    base.setQuery(QString());
    return QUrl::fromEncoded(base.toEncoded() + "?apikey=" + QUrl::toPercentEncoding(m_apiKey) + "&vsn=1.0.0",
                             QUrl::StrictMode);
}

RealtimeChannel *RealtimeClient::channel(const QString &name, const RealtimeChannelConfig &config)
{
    auto *ch = new RealtimeChannel(this, name, config);
    m_channels.append(ch);
    return ch;
}

QList<RealtimeChannel *> RealtimeClient::channels() const
{
    QList<RealtimeChannel *> out;
    for (const auto &ch : m_channels)
        if (ch)
            out << ch.data();
    return out;
}

QFuture<RealtimeResponse> RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    if (!channel || !m_channels.contains(channel))
        return async::ready(RealtimeResponse::Ok);
    QPointer<RealtimeChannel> guard(channel);
    QPointer<RealtimeClient> self(this);
    // The channel stays registered until its leave is answered, so the reply reaches it. The
    // leave is answered on this client's thread; the client may be gone by then.
    return finishedHere(channel->unsubscribe()).then(QtFuture::Launch::Sync, [self, guard](RealtimeResponse r) {
        if (guard)
            guard->deleteLater();
        if (!self)
            return r;
        self->m_channels.removeAll(guard);
        self->m_channels.removeAll(nullptr);
        if (self->m_channels.isEmpty())
            self->disconnectSocket();
        return r;
    });
}

void RealtimeClient::removeAllChannels()
{
    for (RealtimeChannel *ch : channels())
        removeChannel(ch);
}

void RealtimeClient::setAuth(const QString &accessToken)
{
    m_accessToken = accessToken;
    for (RealtimeChannel *ch : channels())
        if (ch->state() == RealtimeChannel::State::Joined)
            sendFrame(ch->topic(), QStringLiteral("access_token"), {{QStringLiteral("access_token"), accessToken}},
                      nextRef(), ch->m_joinRef);
}

bool RealtimeClient::isConnected() const { return m_open; }

QString RealtimeClient::nextRef() { return QString::number(++m_ref); }

bool RealtimeClient::sendFrame(const QString &topic, const QString &event, const QJsonObject &payload,
                               const QString &ref, const QString &joinRef)
{
    if (!m_open || !m_socket)
        return false;
    const QJsonObject frame{
        {QStringLiteral("topic"), topic},
        {QStringLiteral("event"), event},
        {QStringLiteral("payload"), payload},
        {QStringLiteral("ref"), ref.isEmpty() ? QJsonValue() : QJsonValue(ref)},
        {QStringLiteral("join_ref"), joinRef.isEmpty() ? QJsonValue() : QJsonValue(joinRef)},
    };
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    return true;
}

void RealtimeClient::ensureConnected()
{
    if (m_open || m_reconnectTimer.isActive())
        return;
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    connectSocket();
}

void RealtimeClient::connectSocket()
{
    m_manualDisconnect = false;
    m_reconnectTimer.stop();
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->deleteLater();
    }
    m_socket = nullptr;
    const auto make = deferred_library::entry<RealtimeSocketEntry>(QString::fromLatin1(realtimeSocketLibrary),
                                                                     realtimeSocketSymbol);
    if (!make) {
        // Like a connection that failed: the status stays offline and the client tries again later.
        logError(QStringLiteral("[Realtime] ") + make.error());
        if (anyChannelWantsJoin())
            scheduleReconnect();
        return;
    }
    m_socket = (*make)(this);
    RealtimeSocket *socket = m_socket;
    connect(socket, &RealtimeSocket::connected, this, &RealtimeClient::onConnected);
    connect(socket, &RealtimeSocket::textMessageReceived, this, &RealtimeClient::onTextMessage);
    connect(socket, &RealtimeSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        if (socket == m_socket && state == QAbstractSocket::UnconnectedState)
            onClosed();
    });
    socket->open(socketUrl());
}

void RealtimeClient::disconnectSocket()
{
    m_manualDisconnect = true;
    m_reconnectTimer.stop();
    if (!m_socket)
        return;
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->close();
    else
        m_socket->abort();
}

void RealtimeClient::onConnected()
{
    m_open = true;
    m_reconnectAttempts = 0;
    m_pendingHeartbeatRef.clear();
    m_heartbeatTimer.start();
    Q_EMIT connected();
    const auto list = m_channels;
    for (const auto &ch : list)
        if (ch)
            ch->socketOpened();
}

void RealtimeClient::onClosed()
{
    const bool wasOpen = m_open;
    m_open = false;
    m_heartbeatTimer.stop();
    m_pendingHeartbeatRef.clear();
    const auto list = m_channels;
    for (const auto &ch : list)
        if (ch)
            ch->socketClosed();
    if (wasOpen)
        Q_EMIT disconnected();
    if (!m_manualDisconnect && anyChannelWantsJoin())
        scheduleReconnect();
}

void RealtimeClient::scheduleReconnect()
{
    const auto &delays = m_options.reconnectDelaysMs;
    const int delay = delays.at(qMin(m_reconnectAttempts, int(delays.size()) - 1));
    ++m_reconnectAttempts;
    m_reconnectTimer.start(delay);
}

bool RealtimeClient::anyChannelWantsJoin() const
{
    for (const auto &ch : m_channels)
        if (ch && ch->m_wantJoined)
            return true;
    return false;
}

void RealtimeClient::onHeartbeat()
{
    if (!m_open || !m_socket)
        return;
    if (!m_pendingHeartbeatRef.isEmpty()) {
        // The last heartbeat went unanswered: the connection is dead even if TCP has not noticed.
        logWarning(QStringLiteral("[Realtime] Heartbeat timeout, reconnecting"));
        m_socket->abort();
        return;
    }
    m_pendingHeartbeatRef = nextRef();
    sendFrame(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {}, m_pendingHeartbeatRef, {});
}

void RealtimeClient::onTextMessage(const QString &text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    if (frame.isEmpty())
        return;
    auto refText = [](const QJsonValue &v) {
        if (v.isString())
            return v.toString();
        if (v.isDouble())
            return QString::number(v.toInteger());
        return QString();
    };
    const QString topic = frame.value(QLatin1String("topic")).toString();
    const QString event = frame.value(QLatin1String("event")).toString();
    const QString ref = refText(frame.value(QLatin1String("ref")));
    const QString joinRef = refText(frame.value(QLatin1String("join_ref")));
    const QJsonValue payload = frame.value(QLatin1String("payload"));

    if (topic == QLatin1String("phoenix")) {
        if (event == QLatin1String("phx_reply") && ref == m_pendingHeartbeatRef)
            m_pendingHeartbeatRef.clear();
        return;
    }
    const auto list = m_channels;
    for (const auto &ch : list)
        if (ch && ch->topic() == topic)
            ch->handleMessage(event, payload, ref, joinRef);
}
