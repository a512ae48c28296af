/*
 * Runs a small HTTP and WebSocket server on one loopback port, driven by the Qt event loop. Bytes
 * from each connection collect in a per-socket buffer until a whole request is there, which is
 * then recorded and answered by the handler, the queue or a 404. A connection that opens with a
 * realtime handshake is passed to the WebSocket server instead, and its frames are recorded,
 * answered according to the auto-reply flags and announced by signal.
 */
#include "fake_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

QJsonValue RecordedRequest::json() const
{
    // An empty or malformed body parses to a null document, which is neither array nor object, so
    // the result is a null value.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object();
    return {};
}

QList<QPair<QString, QString>> RecordedRequest::queryItems() const
{
    QList<QPair<QString, QString>> out;
    // Splitting an empty array still yields one empty part, which would show up as an item with an
    // empty key.
    if (rawQuery.isEmpty())
        return out;
    for (const QByteArray &part : rawQuery.split('&')) {
        // Only the first equals sign separates, so "a=b=c" gives key "a" and value "b=c"; a part
        // without one becomes a key with an empty value. Splitting comes before percent-decoding,
        // so an encoded "&" or "=" stays inside its item.
        const int eq = part.indexOf('=');
        const QByteArray k = eq < 0 ? part : part.left(eq);
        const QByteArray v = eq < 0 ? QByteArray() : part.mid(eq + 1);
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(k)), QString::fromUtf8(QByteArray::fromPercentEncoding(v))});
    }
    return out;
}

// The first match wins when a key is repeated; use queryItems() to see the others. A missing key
// gives a null string.
QString RecordedRequest::query(const QString &key) const
{
    for (const auto &[k, v] : queryItems())
        if (k == key)
            return v;
    return {};
}

// Only arrays and objects are serialised; any other value, null included, leaves the body empty.
FakeResponse FakeResponse::json(int status, const QJsonValue &value)
{
    FakeResponse r;
    r.status = status;
    if (value.isArray())
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return r;
}

// Port 0 lets the system pick a free port. The WebSocket server never listens itself: it gets its
// connections from onReadyRead().
FakeBackend::FakeBackend() : m_ws(new QWebSocketServer(QStringLiteral("fake"), QWebSocketServer::NonSecureMode, this))
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &FakeBackend::onNewConnection);
    connect(m_ws, &QWebSocketServer::newConnection, this, &FakeBackend::onSocket);
    if (!m_tcp.listen(QHostAddress::LocalHost, 0))
        qFatal("fake backend cannot listen");
    m_lastPort = m_tcp.serverPort();
    m_clock.start();
}

FakeBackend::~FakeBackend()
{
    // Disconnecting first keeps abort() from running the disconnected handler, which would remove
    // entries from m_sockets during this loop.
    for (auto &s : m_sockets)
        if (s) {
            s->disconnect(this);
            s->abort();
        }
    // Sockets still owned by m_tcp are destroyed with it, after m_buffers is already gone, so
    // their disconnected handlers must not run by then.
    for (QTcpSocket *s : m_tcp.findChildren<QTcpSocket *>())
        s->disconnect(this);
    for (QTcpSocket *s : m_buffers.keys())
        s->disconnect(this);
}

QString FakeBackend::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_lastPort); }

void FakeBackend::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        connectionTimesMs.append(m_clock.elapsed());
        if (rejectConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeBackend::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    // An empty buffer means no request is half read, so the next bytes start a new one. peek()
    // leaves them in the socket for the WebSocket server to read the handshake itself.
    if (buffer.isEmpty()) {
        // A WebSocket handshake goes to the socket server untouched.
        const QByteArray head = socket->peek(256);
        if (head.startsWith("GET /realtime/")) {
            // Our handlers must come off before the handover, or both sides would read from the
            // socket. Removing the hash entry invalidates the buffer reference, so nothing may use
            // it before the return.
            socket->disconnect(this);
            m_buffers.remove(socket);
            m_ws->handleConnection(socket);
            return;
        }
    }
    buffer += socket->readAll();
    // One read can hold several requests or only part of one. Whole requests are handled in turn,
    // and a remainder waits in the buffer for the next readyRead.
    for (;;) {
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        RecordedRequest req;
        // For "GET /a?x=1 HTTP/1.1" the method is "GET", the target "/a?x=1", the path "/a" and
        // the raw query "x=1". Trimming drops the carriage return left by the split on newlines.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        const int q = req.target.indexOf('?');
        req.path = q < 0 ? req.target : req.target.left(q);
        req.rawQuery = q < 0 ? QByteArray() : req.target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Without the header the length is 0 and the request ends at the blank line. With the
        // blank line at offset 100 and a length of 20, 124 bytes are needed; until then nothing is
        // consumed and the head is parsed again on the next read.
        const int length = req.header("content-length").toInt();
        if (buffer.size() < end + 4 + length)
            return;
        req.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        // Recorded before the answer is chosen, so a handler already finds this request last in
        // the list, and hanging requests are kept too.
        requests.append(req);

        FakeResponse resp;
        // A handler takes precedence, and queued responses stay untouched while it is set.
        if (handler)
            resp = handler(req);
        else if (!m_queue.isEmpty())
            resp = m_queue.takeFirst();
        else
            resp = FakeResponse::json(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("no route")}});
        // Nothing is written and the connection stays open, so the client sees a request that
        // never completes.
        if (resp.hang)
            continue;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + " X\r\n";
        if (!resp.body.isEmpty() || resp.status != 204)
            out += "Content-Type: " + resp.contentType + "\r\n";
        for (const auto &[k, v] : resp.headers)
            out += k + ": " + v + "\r\n";
        // The connection is not closed after an answer, so the client needs the length to know
        // where the body ends.
        out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\n\r\n" + resp.body;
        socket->write(out);
    }
}

void FakeBackend::onSocket()
{
    while (QWebSocket *socket = m_ws->nextPendingConnection()) {
        m_sockets.append(socket);
        socketUrls.append(socket->requestUrl());
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &t) { onFrame(socket, t); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // Runs when either side closes, so m_sockets holds only sockets that have not yet
            // reported a disconnect.
            m_sockets.removeAll(socket);
            socket->deleteLater();
        });
    }
}

int FakeBackend::socketCount() const
{
    int n = 0;
    for (const auto &s : m_sockets)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void FakeBackend::sendFrame(const QJsonObject &frame)
{
    const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    for (auto &s : m_sockets)
        if (s)
            s->sendTextMessage(text);
}

void FakeBackend::send(const QString &topic, const QString &event, const QJsonValue &payload, const QJsonValue &ref,
                       const QJsonValue &joinRef)
{
    sendFrame({{QStringLiteral("topic"), topic},
               {QStringLiteral("event"), event},
               {QStringLiteral("payload"), payload},
               {QStringLiteral("ref"), ref},
               {QStringLiteral("join_ref"), joinRef}});
}

void FakeBackend::dropSockets()
{
    // abort() can emit disconnected at once, and that handler edits m_sockets, so the loop walks a
    // copy.
    const auto sockets = m_sockets;
    for (auto &s : sockets)
        if (s)
            s->abort();
}

QList<QJsonObject> FakeBackend::framesWithEvent(const QString &event) const
{
    QList<QJsonObject> out;
    for (const auto &f : frames)
        if (f.value(QLatin1String("event")).toString() == event)
            out << f;
    return out;
}

// Topic, ref and join_ref are echoed from the client's frame, which lets it match the reply to its
// request.
void FakeBackend::reply(QWebSocket *socket, const QJsonObject &to, const QJsonObject &payload)
{
    const QJsonObject frame{{QStringLiteral("topic"), to.value(QLatin1String("topic"))},
                            {QStringLiteral("event"), QStringLiteral("phx_reply")},
                            {QStringLiteral("payload"), payload},
                            {QStringLiteral("ref"), to.value(QLatin1String("ref"))},
                            {QStringLiteral("join_ref"), to.value(QLatin1String("join_ref"))}};
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void FakeBackend::onFrame(QWebSocket *socket, const QString &text)
{
    // Text that is not a JSON object becomes an empty frame, which is still recorded and announced
    // but gets no reply.
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    frames.append(frame);
    const QString event = frame.value(QLatin1String("event")).toString();
    const QJsonObject ok{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("response"), QJsonObject()}};
    if (event == QLatin1String("heartbeat") && autoReplyHeartbeat) {
        reply(socket, frame, ok);
    } else if (event == QLatin1String("phx_join") && autoReplyJoin) {
        QJsonObject payload;
        // The callback supplies the whole payload, status included, so it can also refuse a join.
        if (joinReply) {
            payload = joinReply(frame);
        } else {
            QJsonArray bound;
            const QJsonArray asked = frame.value(QLatin1String("payload"))
                                         .toObject()
                                         .value(QLatin1String("config"))
                                         .toObject()
                                         .value(QLatin1String("postgres_changes"))
                                         .toArray();
            // Each requested entry is returned in order with an id added. The counter starts at
            // 100 and is raised first, so two entries get 101 and 102, and a later join continues
            // at 103.
            for (const QJsonValue &v : asked) {
                QJsonObject entry = v.toObject();
                entry.insert(QStringLiteral("id"), ++m_nextBindingId);
                bound.append(entry);
            }
            payload = {{QStringLiteral("status"), QStringLiteral("ok")},
                       {QStringLiteral("response"), QJsonObject{{QStringLiteral("postgres_changes"), bound}}}};
        }
        reply(socket, frame, payload);
    } else if ((event == QLatin1String("presence") || event == QLatin1String("phx_leave") ||
                event == QLatin1String("broadcast")) &&
               autoReplyPush) {
        reply(socket, frame, ok);
        // A leave gets two frames: the ok reply, then a close that copies the client's frame and
        // replaces only event and payload.
        if (event == QLatin1String("phx_leave")) {
            QJsonObject close = frame;
            close.insert(QStringLiteral("event"), QStringLiteral("phx_close"));
            close.insert(QStringLiteral("payload"), QJsonObject());
            socket->sendTextMessage(QString::fromUtf8(QJsonDocument(close).toJson(QJsonDocument::Compact)));
        }
    }
    // Emitted last, so any automatic reply has been handed to the socket before listeners react.
    Q_EMIT frameReceived(frame);
}

std::unique_ptr<SupabaseClient> makeTestClient(const FakeBackend &backend, SupabaseClientOptions options)
{
    // Test mode is forced on whatever the caller passed; the other options go through unchanged.
    if (!options.testMode)
        options.testMode = true;
    return std::make_unique<SupabaseClient>(backend.url(), testAnonKey, std::move(options));
}
