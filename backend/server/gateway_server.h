#pragma once

#include "connection_guard.h"
#include "http_exchange.h"

#include <QAbstractHttpServer>
#include <functional>

class AuthService;
class RestService;
class StorageService;
class FunctionsService;
class RealtimeHub;
class TokenGate;

// One port for everything: routes by path prefix; WebSocket upgrades on the realtime path
// are handed to the realtime hub.
class GatewayServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Services {
        AuthService *auth = nullptr;
        RestService *rest = nullptr;
        StorageService *storage = nullptr;
        FunctionsService *functions = nullptr;
        RealtimeHub *realtime = nullptr;
        const TokenGate *gate = nullptr;
    };

    explicit GatewayServer(Services services, QObject *parent = nullptr);

    // Listens with a guard on every connection (limits, key and idle time checked as bytes
    // arrive); answers the port, 0 on failure.
    quint16 listenGuarded(const QHostAddress &host, quint16 port, const ConnectionLimits &limits);
    // What one request head may bring: the body limit of its route, or a refusal.
    Admission admit(const RequestHead &head) const;

    static constexpr qint64 kMaxJsonBody = 10 * 1024 * 1024;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    HttpReply route(const HttpRequestData &request);
    void send(const QHttpServerRequest &request, QTcpSocket *socket, const HttpReply &reply);
    Services m_services;
};
