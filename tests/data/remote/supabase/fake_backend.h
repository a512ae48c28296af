#pragma once

#include "data/remote/supabase/supabase_client.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <functional>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// One HTTP request as it arrived on the wire.
struct RecordedRequest {
    QByteArray method;
    QByteArray target;   // raw path and query, still percent-encoded
    QByteArray path;     // raw path
    QByteArray rawQuery; // raw query
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QJsonValue json() const;
    // Decoded query items in order (no "+"-to-space: PostgREST does not do that either).
    QList<QPair<QString, QString>> queryItems() const;
    QString query(const QString &key) const;
};

struct FakeResponse {
    int status = 200;
    QByteArray body{};
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers{};
    bool hang = false; // never answer

    static FakeResponse json(int status, const QJsonValue &value);
    static FakeResponse empty(int status) { return FakeResponse{status, {}, {}, {}, false}; }
};

// A loopback stand-in for the hosted backend in tests: answers HTTP from a handler (or a
// queue) and speaks the Phoenix-channel socket on /realtime/…, recording everything.
class FakeBackend : public QObject {
    Q_OBJECT
public:
    FakeBackend();
    ~FakeBackend() override;

    QString url() const; // http://127.0.0.1:<port>
    quint16 port() const { return m_lastPort; }

    // HTTP
    std::function<FakeResponse(const RecordedRequest &)> handler;
    void enqueue(const FakeResponse &response) { m_queue.append(response); }
    QList<RecordedRequest> requests;

    // Realtime
    bool autoReplyJoin = true;      // phx_reply ok with ids for the postgres_changes entries
    bool autoReplyHeartbeat = true;
    bool autoReplyPush = true;      // presence, broadcast (when the channel asked for ack), phx_leave
    std::function<QJsonObject(const QJsonObject &joinFrame)> joinReply; // custom join answer payload
    QList<QJsonObject> frames;      // every frame received from clients
    QList<QUrl> socketUrls;         // request URL of every WebSocket connection
    int socketCount() const;
    void sendFrame(const QJsonObject &frame); // to every connected socket
    void send(const QString &topic, const QString &event, const QJsonValue &payload, const QJsonValue &ref = {},
              const QJsonValue &joinRef = {});
    void dropSockets();
    QList<QJsonObject> framesWithEvent(const QString &event) const;
    // While set, every new TCP connection is closed at once (its time is still recorded).
    bool rejectConnections = false;
    QList<qint64> connectionTimesMs; // since the backend was created

Q_SIGNALS:
    void frameReceived(const QJsonObject &frame);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void onSocket();
    void onFrame(QWebSocket *socket, const QString &text);
    void reply(QWebSocket *socket, const QJsonObject &to, const QJsonObject &payload);

    QTcpServer m_tcp;
    QWebSocketServer *m_ws;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<FakeResponse> m_queue;
    QList<QPointer<QWebSocket>> m_sockets;
    qint64 m_nextBindingId = 100;
    quint16 m_lastPort = 0;
    QElapsedTimer m_clock;
};

inline const QString testAnonKey = QStringLiteral("anon.jwt.key");

// A client of the fake backend in test mode (1 s time-outs, no refresh timer).
std::unique_ptr<SupabaseClient> makeTestClient(const FakeBackend &backend, SupabaseClientOptions options = {});

// A fresh fake backend and a client of it for each test function: start() from init(),
// stop() from cleanup() (the client goes first).
struct FakeBackendFixture {
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<SupabaseClient> client;

    void start(SupabaseClientOptions options = {})
    {
        backend = std::make_unique<FakeBackend>();
        client = makeTestClient(*backend, std::move(options));
    }
    void stop()
    {
        client.reset();
        backend.reset();
    }
};

// Waits for a future's result, running the event loop meanwhile.
template <typename Future>
auto awaitResult(Future future, int timeoutMs = 30000)
{
    (void)QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
    if (!future.isFinished())
        qFatal("future did not finish");
    return future.result();
}
