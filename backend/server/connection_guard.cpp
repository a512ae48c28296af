#include "connection_guard.h"

#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace {
// How long a refused client may keep sending before the connection is closed: its bytes are
// dropped meanwhile, so it reads the answer instead of a reset.
constexpr int kDrainMs = 500;
// A client too slow with its body is not read on for long: the point is to let it go.
constexpr int kSlowBodyDrainMs = 1000;
constexpr qsizetype kMaxLineBytes = 4096;
// What a refused connection may hold unread at a time.
constexpr qint64 kDrainBufferBytes = 64 * 1024;
// What a spooled body may hold unread at a time: a disk slower than the client slows the client.
constexpr qint64 kSpoolBufferBytes = 1024 * 1024;

HttpReply badRequest()
{
    return HttpReply::json(400, QJsonObject{{"message", "malformed request"}});
}
} // namespace

QByteArray RequestHead::header(const QByteArray &lowerName) const
{
    for (const auto &[name, value] : headers)
        if (name == lowerName)
            return value;
    return {};
}

QString RequestHead::path() const
{
    const qsizetype query = target.indexOf('?');
    return QUrl::fromPercentEncoding(query < 0 ? target : target.left(query));
}

std::optional<HttpReply> BodiesInFlight::enter(const QHostAddress &address)
{
    const QString key = address.toString();
    if (m_byAddress.value(key) >= m_perAddress)
        return HttpReply::json(429, QJsonObject{{"message", "too many request bodies in flight from this address"}});
    if (m_inFlight >= m_total)
        return HttpReply::json(503, QJsonObject{{"message", "too many request bodies in flight"}});
    ++m_byAddress[key];
    ++m_inFlight;
    return std::nullopt;
}

void BodiesInFlight::leave(const QHostAddress &address)
{
    auto it = m_byAddress.find(address.toString());
    if (it == m_byAddress.end())
        return;
    --m_inFlight;
    if (--*it <= 0)
        m_byAddress.erase(it);
}

ConnectionGuard::ConnectionGuard(QTcpSocket *socket, Policy policy, const ConnectionLimits &limits,
                                 std::shared_ptr<BodiesInFlight> bodies)
    : QObject(socket), m_socket(socket), m_policy(std::move(policy)), m_limits(limits), m_bodies(std::move(bodies)),
      m_peer(socket->peerAddress())
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_limits.idleMs);
    m_bodyDeadline.setSingleShot(true);
    // Looked at again once the bytes already waiting have been read: a stand-in busy for a
    // moment does not blame the client for bytes it has not read yet.
    connect(&m_bodyDeadline, &QTimer::timeout, this,
            [this] { QTimer::singleShot(0, this, &ConnectionGuard::bodyDeadlinePassed); });
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_state == State::Draining)
            m_socket->disconnectFromHost();
        else
            m_socket->abort();
    });
    connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    // An answer being written counts as activity: a slow request does not end its own connection.
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_state != State::Draining && m_state != State::Detached)
            m_idle.start();
    });
    m_idle.start();
}

ConnectionGuard::~ConnectionGuard() { bodyDone(); }

void ConnectionGuard::bodyDone()
{
    if (m_counted)
        m_bodies->leave(m_peer);
    m_counted = false;
}

void ConnectionGuard::onReadyRead()
{
    if (m_state == State::Detached)
        return;
    if (m_state == State::Draining) {
        discardArrived();
        if (m_drainingFor.elapsed() < m_drainLimitMs)
            m_idle.start(kDrainMs);
        return;
    }
    m_idle.start();
    // Bytes the HTTP server has not read yet; it reads them right after this slot, unless the
    // guard took the connection over (a spooled body), which then drops what it has read.
    const QByteArray data = m_socket->peek(m_socket->bytesAvailable());
    feed(data.constData(), data.size());
    if (m_owned && m_state != State::Draining) {
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        m_socket->skip(data.size());
    }
    // A head that trickles in forever holds the connection: it must be whole within the idle time.
    if (m_state == State::Head && !m_head.isEmpty() && m_headClock.elapsed() > m_limits.idleMs) {
        m_socket->abort();
        return;
    }
    scheduleBodyDeadline();
}

bool ConnectionGuard::inBody() const
{
    switch (m_state) {
    case State::Body:
    case State::ChunkSize:
    case State::ChunkData:
    case State::ChunkDataEnd:
    case State::Trailer:
        return true;
    default:
        return false;
    }
}

// A body may take the grace, and every byte that has come earns 1/rate of a second more: a
// client that keeps up the rate never meets the deadline, one that trickles meets it soon
// after the grace, whatever size it declared.
qint64 ConnectionGuard::bodyDueMs() const
{
    return m_limits.bodyGraceMs + m_bodyArrived * 1000 / qMax<qint64>(1, m_limits.bodyBytesPerSecond);
}

void ConnectionGuard::scheduleBodyDeadline()
{
    if (!inBody()) {
        m_bodyDeadline.stop();
        return;
    }
    m_bodyDeadline.start(int(std::clamp<qint64>(bodyDueMs() - m_bodyClock.elapsed(), 0, std::numeric_limits<int>::max())));
}

void ConnectionGuard::bodyDeadlinePassed()
{
    if (!inBody())
        return;
    if (m_bodyClock.elapsed() < bodyDueMs())
        return scheduleBodyDeadline();
    refuse(HttpReply::json(408, QJsonObject{{"message", "request body arrived too slowly"}}), kSlowBodyDrainMs);
}

void ConnectionGuard::feed(const char *data, qsizetype size)
{
    qsizetype i = 0;
    auto takeLine = [&]() -> std::optional<QByteArray> {
        while (i < size) {
            const char c = data[i++];
            m_line.append(c);
            if (c == '\n') {
                QByteArray line = m_line;
                m_line.clear();
                return line;
            }
            if (m_line.size() > kMaxLineBytes) {
                refuse(badRequest());
                return std::nullopt;
            }
        }
        return std::nullopt;
    };
    while (i < size) {
        const bool body = inBody();
        const qsizetype before = i;
        switch (m_state) {
        case State::Head: {
            if (m_head.isEmpty())
                m_headClock.start();
            const char *end = data + size;
            const char *start = data + i;
            // Blank lines between requests are allowed before a head starts.
            while (m_head.isEmpty() && start < end && (*start == '\r' || *start == '\n'))
                ++start;
            i = start - data;
            const qsizetype take = size - i;
            const qsizetype before = m_head.size();
            m_head.append(data + i, take);
            // Searched from where the last search ended, so a head sent byte by byte costs no more.
            const qsizetype stop = m_head.indexOf("\r\n\r\n", qMax<qsizetype>(0, before - 3));
            if ((stop < 0 ? m_head.size() : stop + 4) > kMaxHeadBytes)
                return refuse(HttpReply::json(431, QJsonObject{{"message", "request header too large"}}));
            if (stop < 0) {
                i = size;
                break;
            }
            // Only the head's own bytes are consumed; the rest is the body or the next request.
            const qsizetype used = stop + 4 - (m_head.size() - take);
            m_head.truncate(stop + 4);
            i += used;
            if (!headComplete())
                return;
            break;
        }
        case State::Body: {
            const qsizetype take = qMin<qint64>(m_remaining, size - i);
            if (!spool(data + i, take))
                return;
            m_remaining -= take;
            i += take;
            if (m_remaining == 0)
                m_state = State::Head;
            break;
        }
        case State::ChunkSize: {
            auto line = takeLine();
            if (!line)
                break;
            bool ok = false;
            QByteArray sizeText = line->trimmed();
            if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                sizeText.truncate(semi);
            const qint64 chunk = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || chunk < 0)
                return refuse(badRequest());
            if (chunk == 0) {
                m_state = State::Trailer;
                break;
            }
            m_bodySeen += chunk;
            if (m_bodySeen > m_admission.bodyLimit)
                return refuse(m_admission.tooLarge);
            m_remaining = chunk;
            m_state = State::ChunkData;
            break;
        }
        case State::ChunkData: {
            const qsizetype take = qMin<qint64>(m_remaining, size - i);
            if (!spool(data + i, take))
                return;
            m_remaining -= take;
            i += take;
            if (m_remaining == 0)
                m_state = State::ChunkDataEnd;
            break;
        }
        case State::ChunkDataEnd:
            if (auto line = takeLine()) {
                if (line->trimmed().size() != 0)
                    return refuse(badRequest());
                m_state = State::ChunkSize;
            }
            break;
        case State::Trailer:
            if (auto line = takeLine(); line && line->trimmed().isEmpty())
                m_state = State::Head;
            break;
        case State::Draining:
        case State::Detached:
            return;
        }
        if (body)
            m_bodyArrived += i - before;
        if (m_state == State::Draining || m_state == State::Detached)
            return;
        if (body && !inBody()) {
            bodyDone();
            if (m_spool) {
                m_spool->flush();
                const HttpReply reply = m_admission.spooled(*m_spool, m_spoolHash.result());
                m_spool.reset();
                // The connection is the guard's now: the answer ends it.
                answerAndClose(reply, kDrainMs);
                return;
            }
        }
    }
}

bool ConnectionGuard::spool(const char *data, qsizetype size)
{
    if (!m_spool || size == 0)
        return true;
    if (m_spool->write(data, size) == size) {
        m_spoolHash.addData(QByteArrayView(data, size));
        return true;
    }
    m_spool.reset();
    refuse(HttpReply::json(507, QJsonObject{{"message", "the request body could not be stored"}}));
    return false;
}

bool ConnectionGuard::headComplete()
{
    RequestHead head;
    const QList<QByteArray> lines = m_head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        refuse(badRequest());
        return false;
    }
    head.method = requestLine[0];
    head.remote = m_peer;
    head.target = requestLine[1];
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            refuse(badRequest());
            return false;
        }
        head.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    m_head.clear();
    m_admission = m_policy(head);
    if (m_admission.upgrade) {
        detach();
        return false;
    }
    if (m_admission.refusal) {
        refuse(*m_admission.refusal);
        return false;
    }
    const QByteArray encoding = head.header("transfer-encoding").toLower();
    const QByteArray lengthText = head.header("content-length");
    const bool chunked = encoding.contains("chunked");
    if (!chunked && !encoding.isEmpty()) {
        refuse(HttpReply::json(501, QJsonObject{{"message", "unsupported transfer encoding"}}));
        return false;
    }
    qint64 length = 0;
    if (!chunked && !lengthText.isEmpty()) {
        bool ok = false;
        length = lengthText.toLongLong(&ok);
        if (!ok || length < 0) {
            refuse(badRequest());
            return false;
        }
        if (length > m_admission.bodyLimit) {
            refuse(m_admission.tooLarge);
            return false;
        }
    }
    if (!chunked && length == 0) {
        m_state = State::Head;
        return true;
    }
    if (auto full = m_bodies->enter(m_peer)) {
        refuse(*full);
        return false;
    }
    m_counted = true;
    m_bodySeen = 0;
    m_bodyArrived = 0;
    m_bodyClock.start();
    if (m_admission.spooled && !startSpool())
        return false;
    m_remaining = length;
    m_state = chunked ? State::ChunkSize : State::Body;
    return true;
}

bool ConnectionGuard::startSpool()
{
    m_spool = std::make_unique<QTemporaryFile>(m_admission.spoolDirectory + QStringLiteral("/body-XXXXXX"));
    if (!m_spool->open()) {
        m_spool.reset();
        refuse(HttpReply::json(507, QJsonObject{{"message", "the request body could not be stored"}}));
        return false;
    }
    m_spoolHash.reset();
    takeOver();
    return true;
}

// The HTTP server would buffer the whole body: from here on the guard alone reads this
// connection (and answers it).
void ConnectionGuard::takeOver()
{
    disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
    connect(m_socket, &QIODevice::readyRead, this, &ConnectionGuard::onReadyRead);
    m_socket->setReadBufferSize(kSpoolBufferBytes);
    m_owned = true;
}

void ConnectionGuard::refuse(const HttpReply &reply, int drainLimitMs)
{
    answerAndClose(reply, drainLimitMs);
    qInfo().noquote() << "refused on arrival" << reply.status;
}

void ConnectionGuard::answerAndClose(const HttpReply &reply, int drainLimitMs)
{
    m_state = State::Draining;
    m_drainLimitMs = drainLimitMs;
    m_bodyDeadline.stop();
    bodyDone();
    m_spool.reset();
    // The HTTP server reads inside a socket transaction, which keeps every byte skipped after it
    // in the socket's buffer: once refused, the connection is ours alone, read in small pieces
    // and dropped as it comes.
    disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
    connect(m_socket, &QIODevice::readyRead, this, &ConnectionGuard::onReadyRead);
    m_socket->setReadBufferSize(kDrainBufferBytes);
    discardArrived();
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status < 400 ? " OK" : " Refused") + "\r\n";
    if (!reply.contentType.isEmpty())
        text += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto &[name, value] : reply.headers)
        text += name + ": " + value + "\r\n";
    text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    m_socket->write(text);
    m_socket->flush();
    m_drainingFor.start();
    m_idle.start(kDrainMs);
}

void ConnectionGuard::discardArrived()
{
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();
    m_socket->skip(m_socket->bytesAvailable());
}

void ConnectionGuard::detach()
{
    m_state = State::Detached;
    m_idle.stop();
    m_bodyDeadline.stop();
    disconnect(m_socket, nullptr, this, nullptr);
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own reader, so the guard sees every byte first.
    new ConnectionGuard(socket, m_policy, m_limits, m_bodies);
    addPendingConnection(socket);
}
