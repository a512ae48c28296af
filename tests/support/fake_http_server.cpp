/*
 * Answers HTTP requests on loopback from handlers that a test registers by method and path. Bytes
 * from each connection gather in a buffer of its own until a whole request is there; it is then
 * recorded, matched to a handler and answered at once, after a delay, in part or not at all.
 * listen() must succeed before baseUrl() names a usable port. The work is driven by socket and
 * timer signals, so the thread's event loop has to run.
 */
#include "support/fake_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onConnection);
}

// Connections still open (a silent answer) close with the server: their signals must not
// reach members already gone.
FakeHttpServer::~FakeHttpServer()
{
    // The sockets are children of m_server, which is destroyed after m_buffers; a late
    // disconnected signal would otherwise touch the destroyed hash.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        QObject::disconnect(socket, nullptr, this, nullptr);
}

bool FakeHttpServer::listen() { return m_server.listen(QHostAddress::LocalHost, 0); }

QString FakeHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

void FakeHttpServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    // The key reads like "GET /path", without a query; the same key again replaces the earlier
    // handler.
    m_routes.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, std::move(handler));
}

void FakeHttpServer::respond(const QByteArray &method, const QString &path, int status, const QByteArray &body)
{
    route(method, path, [status, body](const FakeHttpRequest &) { return FakeHttpResponse{status, body}; });
}

QList<FakeHttpRequest> FakeHttpServer::requestsTo(const QString &path) const
{
    QList<FakeHttpRequest> out;
    for (const auto &r : requests) {
        if (r.path == path)
            out << r;
    }
    return out;
}

void FakeHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { tryHandle(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::tryHandle(QTcpSocket *socket)
{
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    FakeHttpRequest req;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    req.method = first.value(0);
    const QString target = QString::fromUtf8(first.value(1));
    const qsizetype q = target.indexOf(QLatin1Char('?'));
    req.path = q < 0 ? target : target.left(q);
    req.query = q < 0 ? QString() : target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) {
            req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            req.headerOrder << line.left(colon).trimmed().toLower();
        }
    }
    const qsizetype length = req.headers.value("content-length", "0").toLongLong();
    // With headEnd 100 and a length of 20 the request ends at byte 124; until then the next
    // readyRead tries again.
    if (buf.size() < headEnd + 4 + length)
        return;
    req.body = buf.mid(headEnd + 4, length);
    buf.remove(0, headEnd + 4 + length);
    // Recorded before a handler is looked up, so unrouted, silent and reset requests appear too.
    requests << req;

    const auto handler = m_routes.value(QString::fromLatin1(req.method) + QLatin1Char(' ') + req.path);
    const FakeHttpResponse res = handler ? handler(req) : FakeHttpResponse{404, "{\"message\":\"not found\"}"};
    if (res.silent)
        return;
    if (res.reset) {
        // abort() can emit disconnected at once, which removes the buffer that buf refers to, so
        // buf must not be used from here on.
        socket->abort();
        return;
    }
    maxInFlight = std::max(maxInFlight, ++inFlight);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(res.status) + " X\r\n";
    out += "Content-Type: " + res.contentType + "\r\n";
    // The full size even for a trickled answer, so the client goes on waiting for the rest.
    out += "Content-Length: " + QByteArray::number(res.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += res.trickle ? res.body.left(1) : res.body;
    QPointer<QTcpSocket> peer(socket);
    const bool keepOpen = res.trickle;
    auto answer = [this, peer, out, keepOpen] {
        // Counted down before the peer check, or a client that left during the delay would stay in
        // the count.
        --inFlight;
        if (!peer)
            return;
        peer->write(out);
        if (!keepOpen)
            peer->disconnectFromHost();
    };
    if (res.delayMs > 0)
        QTimer::singleShot(res.delayMs, this, answer);
    else
        answer();
}
