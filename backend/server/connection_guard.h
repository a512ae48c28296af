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

// Watches the bytes of one connection before the HTTP server reads them, so that a request is
// refused on its head (size declared, key missing) before its body is buffered, a body that
// grows past its limit while arriving is cut off, and idle or half-sent connections end.
class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    using Policy = std::function<Admission(const RequestHead &)>;
    ConnectionGuard(QTcpSocket *socket, Policy policy, int idleMs);

    // Room for 500 quoted ids in one filter plus a token with full metadata, below Qt's own limit.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Draining, Detached };
    void onReadyRead();
    void feed(const char *data, qsizetype size);
    bool headComplete();
    void refuse(const HttpReply &reply);
    void discardArrived();
    void detach();

    QTcpSocket *m_socket;
    Policy m_policy;
    int m_idleMs;
    State m_state = State::Head;
    QByteArray m_head;
    QByteArray m_line;
    qint64 m_remaining = 0;
    qint64 m_bodySeen = 0;
    Admission m_admission;
    QTimer m_idle;
    QElapsedTimer m_drainingFor;
    QElapsedTimer m_headClock;
};

// A listening socket that puts a guard on each connection before the HTTP server sees it.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    GuardedTcpServer(ConnectionGuard::Policy policy, int idleMs, QObject *parent = nullptr)
        : QTcpServer(parent), m_policy(std::move(policy)), m_idleMs(idleMs)
    {
    }

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionGuard::Policy m_policy;
    int m_idleMs;
};
