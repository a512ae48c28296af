#pragma once

#include "http_exchange.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// The head of one request as it arrived: method, target and headers (names lower-case).
struct RequestHead {
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QHostAddress remote;
    QByteArray header(const QByteArray &lowerName) const;
    QString path() const;
};

// What the gateway lets in for one request head.
struct Admission {
    bool upgrade = false;            // a WebSocket handshake: the socket leaves HTTP
    qint64 bodyLimit = 0;            // bytes of body allowed
    std::optional<HttpReply> refusal; // answered at once, body never read
    HttpReply tooLarge;               // the answer to a body over the limit
    // Set for a body too large to hold (a backup): it is written to a temporary file in
    // spoolDirectory as it arrives, and once whole `spooled` answers with the file and the MD5
    // of the body; the connection closes after that answer.
    std::function<HttpReply(QTemporaryFile &body, const QByteArray &md5)> spooled;
    QString spoolDirectory;
};

// How long a connection may take: silence between bytes, and a request body as a whole (a
// grace, then an average rate it must keep up).
struct ConnectionLimits {
    int idleMs = 30000;
    int bodyGraceMs = 10000;
    qint64 bodyBytesPerSecond = 64 * 1024;
    // Request bodies being received at once, from one client address and in all: each may take
    // long at the rate above, and each one held costs memory.
    int bodiesPerAddress = 8;
    int bodiesTotal = 32;
};

// Counts the request bodies in flight, per client address and in all.
class BodiesInFlight {
public:
    BodiesInFlight(int perAddress, int total) : m_perAddress(perAddress), m_total(total) {}
    // Counts one more from the address, or answers the refusal when that would pass a cap.
    std::optional<HttpReply> enter(const QHostAddress &address);
    void leave(const QHostAddress &address);

private:
    int m_perAddress;
    int m_total;
    int m_inFlight = 0;
    QHash<QString, int> m_byAddress;
};

// Watches the bytes of one connection before the HTTP server reads them, so that a request is
// refused on its head (size declared, key missing) before its body is buffered, a body that
// grows past its limit while arriving is cut off, a body arriving too slowly is answered 408,
// and idle or half-sent connections end.
class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    using Policy = std::function<Admission(const RequestHead &)>;
    ConnectionGuard(QTcpSocket *socket, Policy policy, const ConnectionLimits &limits,
                    std::shared_ptr<BodiesInFlight> bodies);
    ~ConnectionGuard() override;

    // Room for 500 quoted ids in one filter plus a token with full metadata, below Qt's own limit.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailer, Draining, Detached };
    void onReadyRead();
    void feed(const char *data, qsizetype size);
    bool headComplete();
    void refuse(const HttpReply &reply, int drainLimitMs = kDrainLimitMs);
    // Writes the answer, then reads on and drops what still comes until the connection closes.
    void answerAndClose(const HttpReply &reply, int drainLimitMs);
    void takeOver();
    bool startSpool();
    bool spool(const char *data, qsizetype size);
    void bodyDone();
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
    std::shared_ptr<BodiesInFlight> m_bodies;
    QHostAddress m_peer;
    bool m_counted = false; // the body being read counts in m_bodies
    bool m_owned = false;   // the HTTP server no longer reads this connection
    std::unique_ptr<QTemporaryFile> m_spool;
    QCryptographicHash m_spoolHash{QCryptographicHash::Md5};
};

// A listening socket that puts a guard on each connection before the HTTP server sees it.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    GuardedTcpServer(ConnectionGuard::Policy policy, const ConnectionLimits &limits, QObject *parent = nullptr)
        : QTcpServer(parent), m_policy(std::move(policy)), m_limits(limits),
          m_bodies(std::make_shared<BodiesInFlight>(limits.bodiesPerAddress, limits.bodiesTotal))
    {
    }

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionGuard::Policy m_policy;
    ConnectionLimits m_limits;
    std::shared_ptr<BodiesInFlight> m_bodies;
};
