#include "data/remote/supabase/realtime_client.h"

#include "base/platform/deferred_library.h"
#include "base/async/future_utils.h"
#include "base/async/async_task.h"
#include "base/utils/freed_memory.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase/realtime_frame_reader.h"
#include "data/remote/supabase/realtime_socket.h"

#include <QJsonDocument>
#include <QScopeGuard>

RealtimeClient::RealtimeClient(const QUrl &endpoint, const QString &apiKey, RealtimeOptions options, QObject *parent)
    : QObject(parent), m_endpoint(endpoint), m_apiKey(apiKey), m_options(std::move(options))
{
    if (m_options.reconnectDelaysMs.isEmpty())
        m_options.reconnectDelaysMs = {1000};
    m_heartbeatTimer.setInterval(m_options.heartbeatIntervalMs);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &RealtimeClient::onHeartbeat);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RealtimeClient::connectSocket);
    m_reader = new RealtimeFrameReader;
    m_reader->moveToThread(&m_readerThread);
    connect(&m_readerThread, &QThread::finished, m_reader, &QObject::deleteLater);
    connect(m_reader, &RealtimeFrameReader::framesRead, this, &RealtimeClient::onFrames);
    m_readerThread.setObjectName(QStringLiteral("realtime frames"));
    m_readerThread.start();
}

RealtimeClient::~RealtimeClient()
{
    m_manualDisconnect = true;
    if (m_socket) {
        m_socket->disconnect();
        onSocketThread([](RealtimeSocket *socket) { socket->abort(); });
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_readerThread.quit();
    m_readerThread.wait();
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
        // After the current step: a channel made in its place right away keeps the socket.
        if (self->m_channels.isEmpty())
            QTimer::singleShot(0, self, [self] {
                if (self && self->m_channels.isEmpty())
                    self->disconnectSocket();
            });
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
    const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    onSocketThread([text](RealtimeSocket *socket) { socket->sendTextMessage(text); });
    return true;
}

void RealtimeClient::ensureConnected()
{
    if (m_open || m_reconnectTimer.isActive())
        return;
    if (m_socket && m_socketState != QAbstractSocket::UnconnectedState)
        return;
    connectSocket();
}

void RealtimeClient::connectSocket()
{
    m_manualDisconnect = false;
    m_reconnectTimer.stop();
    if (m_socket && m_socketState != QAbstractSocket::UnconnectedState)
        return;
    if (m_socket) {
        m_socket->disconnect();
        m_socket->deleteLater();
    }
    m_socket = nullptr;
    ++m_socketGeneration;
    const auto make = deferred_library::entry<RealtimeSocketEntry>(QString::fromLatin1(realtimeSocketLibrary),
                                                                     realtimeSocketSymbol);
    if (!make) {
        // Like a connection that failed: the status stays offline and the client tries again later.
        logError(QStringLiteral("[Realtime] ") + make.error());
        if (anyChannelWantsJoin())
            scheduleReconnect();
        return;
    }
    // The socket lives on the frames' thread: a burst of frames (thousands of row changes) is
    // received, unpacked and read there, and this thread gets only what the channels act on.
    m_socket = (*make)(nullptr);
    RealtimeSocket *socket = m_socket;
    socket->moveToThread(&m_readerThread);
    m_socketState = QAbstractSocket::ConnectingState;
    connect(socket, &RealtimeSocket::connected, this, &RealtimeClient::onConnected);
    const quint64 generation = m_socketGeneration;
    RealtimeFrameReader *reader = m_reader;
    connect(socket, &RealtimeSocket::textMessageReceived, m_reader,
            [reader, generation](const QString &text) { reader->read(text, generation); });
    connect(socket, &RealtimeSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        if (socket != m_socket)
            return;
        m_socketState = state;
        if (state == QAbstractSocket::UnconnectedState)
            onClosed();
    });
    const QUrl url = socketUrl();
    onSocketThread([url](RealtimeSocket *s) { s->open(url); });
}

void RealtimeClient::disconnectSocket()
{
    m_manualDisconnect = true;
    m_reconnectTimer.stop();
    if (!m_socket)
        return;
    // Let go of at once, as a socket that closed (its close or abort ends there and then): the
    // channels and a later connect need not wait for its thread to report it. It closes (or is
    // aborted) and is deleted on that thread.
    RealtimeSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect();
    const bool graceful = m_socketState == QAbstractSocket::ConnectedState;
    m_socketState = QAbstractSocket::UnconnectedState;
    ++m_socketGeneration;
    QMetaObject::invokeMethod(
        socket,
        [socket, graceful] {
            if (graceful)
                socket->close();
            else
                socket->abort();
            socket->deleteLater();
        },
        Qt::QueuedConnection);
    onClosed();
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
        onSocketThread([](RealtimeSocket *socket) { socket->abort(); });
        return;
    }
    m_pendingHeartbeatRef = nextRef();
    sendFrame(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {}, m_pendingHeartbeatRef, {});
}

void RealtimeClient::onSocketThread(std::function<void(RealtimeSocket *)> call)
{
    if (!m_socket)
        return;
    RealtimeSocket *socket = m_socket;
    QMetaObject::invokeMethod(socket, [socket, call = std::move(call)] { call(socket); }, Qt::QueuedConnection);
}

void RealtimeClient::setEchoRule(const QString &topic, std::optional<RealtimeEchoRule> rule)
{
    m_reader->setEchoRule(topic, std::move(rule));
}

void RealtimeClient::onFrames(const std::shared_ptr<QList<RealtimeFrame>> &delivered, quint64 generation)
{
    // The echo of a big push is tens of thousands of JSON rows: they are freed on a worker, not
    // here, where freeing them held the window for over a hundred milliseconds at a time.
    QList<RealtimeFrame> frames = std::exchange(*delivered, {});
    const auto release = qScopeGuard([&frames] { releaseOnWorker(std::move(frames)); });
    QPointer<RealtimeClient> self(this);
    for (const RealtimeFrame &frame : frames) {
        // A frame of a socket already given up, or a client a listener let go of.
        if (!self || generation != m_socketGeneration)
            return;
        onFrame(frame);
    }
}

void RealtimeClient::onFrame(const RealtimeFrame &frame)
{
    if (frame.topic == QLatin1String("phoenix")) {
        if (frame.event == QLatin1String("phx_reply") && frame.ref == m_pendingHeartbeatRef)
            m_pendingHeartbeatRef.clear();
        return;
    }
    const auto list = m_channels;
    for (const auto &ch : list) {
        if (!ch || ch->topic() != frame.topic)
            continue;
        if (frame.ownEchoes.isEmpty())
            ch->handleMessage(frame.event, frame.payload, frame.ref, frame.joinRef);
        else
            ch->handleOwnEchoes(frame.ownEchoes, frame.joinRef);
    }
}
