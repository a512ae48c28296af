#pragma once

#include "http_exchange.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;

// The head of one request as it arrived: method, target and headers (names lower-case).
struct RequestHead {
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &lowerName) const;
    QString path() const;
};

// What the gateway lets in for one request head.
struct Admission {
    bool upgrade = false;            // a WebSocket handshake: the socket leaves HTTP
    qint64 bodyLimit = 0;            // bytes of body allowed
    std::optional<HttpReply> refusal; // answered at once, body never read
    HttpReply tooLarge;               // the answer to a body over the limit
};

// How long a connection may take: silence between bytes, and a request body as a whole (a
// grace, then an average rate it must keep up).
struct ConnectionLimits {
    int idleMs = 30000;
    int bodyGraceMs = 10000;
    qint64 bodyBytesPerSecond = 64 * 1024;
};

// Watches the bytes of one connection before the HTTP server reads them, so that a request is
// refused on its head (size declared, key missing) before its body is buffered, a body that
// grows past its limit while arriving is cut off, a body arriving too slowly is answered 408,
// and idle or half-sent connections end.
class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    using Policy = std::function<Admission(const RequestHead &)>;
    ConnectionGuard(QTcpSocket *socket, Policy policy, const ConnectionLimits &limits);

    // Room for 500 quoted ids in one filter plus a token with full metadata, below Qt's own limit.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Draining, Detached };
    void onReadyRead();
    void feed(const char *data, qsizetype size);
    bool headComplete();
    void refuse(const HttpReply &reply, int drainLimitMs = kDrainLimitMs);
    void discardArrived();
    bool inBody() const;
    qint64 bodyDueMs() const; // when the body being read must be whole, on m_bodyClock
    void scheduleBodyDeadline();
    void bodyDeadlinePassed();

    // A client still sending its refused body is read on (and dropped) at most this long, so it
    // gets to read the refusal instead of a reset.
    static constexpr int kDrainLimitMs = 10000;
    void detach();

    QTcpSocket *m_socket;
    Policy m_policy;
    ConnectionLimits m_limits;
    State m_state = State::Head;
    QByteArray m_head;
    QByteArray m_line;
    qint64 m_remaining = 0;
    qint64 m_bodySeen = 0;    // body bytes declared so far (chunk sizes)
    qint64 m_bodyArrived = 0; // body bytes that actually came, framing included
    Admission m_admission;
    QTimer m_idle;
    QElapsedTimer m_drainingFor;
    QElapsedTimer m_headClock;
    QElapsedTimer m_bodyClock;
    QTimer m_bodyDeadline;
    int m_drainLimitMs = kDrainLimitMs;
};

// A listening socket that puts a guard on each connection before the HTTP server sees it.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    GuardedTcpServer(ConnectionGuard::Policy policy, const ConnectionLimits &limits, QObject *parent = nullptr)
        : QTcpServer(parent), m_policy(std::move(policy)), m_limits(limits)
    {
    }

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionGuard::Policy m_policy;
    ConnectionLimits m_limits;
};
