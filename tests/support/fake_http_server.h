#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

struct FakeHttpRequest {
    QByteArray method;
    QString path;  // without the query
    QString query; // after "?"
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QList<QByteArray> headerOrder;         // the same names, in the order they came
    QByteArray body;
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

struct FakeHttpResponse {
    int status = 200;
    QByteArray body{};
    QByteArray contentType = "application/json";
    bool silent = false; // never answer: the client runs into its time-out
    int delayMs = 0;     // answer this much later (slow services, out-of-order answers)
    bool trickle = false; // the headers and one byte of the body, then nothing more while open
    bool reset = false;   // the connection is dropped instead of an answer
};

// A tiny HTTP/1.1 responder on 127.0.0.1 for client tests. Unrouted requests get 404.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;
    bool listen();
    QString baseUrl() const;
    quint16 port() const { return m_server.serverPort(); }

    void route(const QByteArray &method, const QString &path, Handler handler);
    void respond(const QByteArray &method, const QString &path, int status, const QByteArray &body = {});

    QList<FakeHttpRequest> requests;
    QList<FakeHttpRequest> requestsTo(const QString &path) const;
    // Requests received and not yet answered, now and at most.
    int inFlight = 0;
    int maxInFlight = 0;

private:
    void onConnection();
    void tryHandle(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Handler> m_routes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
