/*
 * Serves HTTP on one port in two stages. admit sees a request head before its body is read and
 * sets the body limit, an early refusal or a handler for a spooled upload. handleRequest then
 * takes a complete request, copies it with dataOf, lets route choose a service by path prefix and
 * writes the reply through send. WebSocket upgrades bypass route: the constructor's loop picks up
 * the finished sockets and hands them to the realtime hub. A null service pointer makes that
 * service's routes answer 404.
 */
#include "gateway_server.h"

#include "auth_service.h"
#include "functions_service.h"
#include "realtime_hub.h"
#include "rest_service.h"
#include "storage_service.h"
#include "token_gate.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

namespace {
// A method outside this list is not refused here; it goes on to the services under the name OTHER.
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

HttpRequestData dataOf(const QHttpServerRequest &request)
{
    HttpRequestData data;
    data.method = methodName(request.method());
    // Decoded once here, so services match on plain text: "a%20b" arrives as "a b".
    data.path = request.url().path(QUrl::FullyDecoded);
    for (const auto &[key, value] : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded))
        data.query.append({key, value});
    // HttpRequestData::header compares names exactly, so a name kept as "ApiKey" would not be
    // found under "apikey".
    for (const auto &[name, value] : request.headers())
        data.headers.append({name.toLower(), value});
    data.body = request.body();
    data.remote = request.remoteAddress();
    return data;
}

// A request head as the services see a request, without a body.
HttpRequestData dataOf(const RequestHead &head)
{
    HttpRequestData data;
    data.method = head.method;
    data.path = head.path();
    // For the target "/rest/v1/t?a=1" the mark is at 10 and the query text starts at 11, giving
    // "a=1". Without a mark indexOf yields -1 and the query list stays empty.
    if (const qsizetype query = head.target.indexOf('?'); query >= 0)
        for (const auto &[key, value] : QUrlQuery(QString::fromUtf8(head.target.mid(query + 1))).queryItems(QUrl::FullyDecoded))
            data.query.append({key, value});
    // Copied without lower-casing, so the head must already carry lower-case names for lookups to
    // succeed.
    data.headers = head.headers;
    data.remote = head.remote;
    return data;
}

HttpReply noRoute() { return HttpReply::json(404, QJsonObject{{"message", "no route"}}); }

// The default QJsonValue is JSON null, so "details" and "hint" are present but null. route answers
// an oversized body with the same fields.
HttpReply restTooLarge()
{
    return HttpReply::json(413, QJsonObject{{"code", "PGRST413"}, {"message", "Payload Too Large"},
                                            {"details", QJsonValue()}, {"hint", QJsonValue()}});
}

// Routes a browser opens (no key to send): signed downloads and the sign-in pages.
bool opensWithoutKey(const QByteArray &method, const QString &path)
{
    // Paths under this prefix are settled here and do not reach the browser route test: a GET
    // opens without a key, any other method needs one.
    if (path.startsWith(QLatin1String("/storage/v1/object/sign/")))
        return method == "GET";
    return AuthService::isBrowserRoute(method, path);
}
} // namespace

// The guarded server calls admit for a request head, which is why the lambda holds this; being a
// child of this object, it cannot outlive it. It has to listen before bind, because bind expects a
// listening server. The returned port is the actual one, which matters when port 0 asked the
// system to choose.
quint16 GatewayServer::listenGuarded(const QHostAddress &host, quint16 port, const ConnectionLimits &limits)
{
    auto *tcp = new GuardedTcpServer([this](const RequestHead &head) { return admit(head); }, limits, this);
    if (!tcp->listen(host, port)) {
        delete tcp;
        return 0;
    }
    bind(tcp);
    return tcp->serverPort();
}

Admission GatewayServer::admit(const RequestHead &head) const
{
    Admission admission;
    const QString path = head.path();
    // An upgrade leaves before the body limit and the key check below; its apikey is checked later
    // by the hub.
    if (head.header("upgrade").toLower() == "websocket") {
        admission.upgrade = true;
        return admission;
    }
    // The JSON limit of 10 * 1024 * 1024 = 10485760 bytes is the default; storage paths replace
    // both the limit and the wording of the 413 answer.
    admission.bodyLimit = kMaxJsonBody;
    admission.tooLarge = restTooLarge();
    if (path.startsWith(QLatin1String("/storage/v1/"))) {
        admission.bodyLimit = StorageService::requestLimit(head.method, path);
        admission.tooLarge = StorageService::error(413, "Payload too large", "The object exceeded the maximum allowed size");
    }
    // Any transfer-encoding counts as a body because its length is not known from the head. A
    // content-length of "0", or neither header, means no body, and then neither the key check nor
    // the spooling below applies.
    const bool hasBody = !head.header("transfer-encoding").isEmpty()
        || (!head.header("content-length").isEmpty() && head.header("content-length").trimmed() != "0");
    // A body is only read for a caller holding the key; without it the request ends here.
    if (hasBody && !opensWithoutKey(head.method, path) && m_services.gate
        && !m_services.gate->apiKeyValid(head.header("apikey").trimmed()))
        admission.refusal = HttpReply::json(401, QJsonObject{{"message", "Invalid API key"}});
    // Storage judges a spooled upload from its head alone, so its refusal can be given before the
    // body is read. A request already refused for its key does not get this far.
    if (hasBody && !admission.refusal && m_services.storage && StorageService::spools(head.method, path)) {
        auto upload = m_services.storage->admitSpooled(dataOf(head));
        if (!upload)
            admission.refusal = upload.error();
        else {
            admission.spoolDirectory = m_services.storage->spoolDirectory();
            // Method and path are copied into the closure because it runs after this call has
            // returned, when the head may be gone. It owns the admitted upload and writes the same
            // kind of log line as handleRequest.
            admission.spooled = [upload = std::move(*upload), method = head.method, path](QTemporaryFile &body,
                                                                                          const QByteArray &md5) {
                QElapsedTimer timer;
                timer.start();
                const HttpReply reply = upload(body, md5);
                qInfo().noquote() << method << path << reply.status << QStringLiteral("%1ms").arg(timer.elapsed());
                return reply;
            };
        }
    }
    return admission;
}

GatewayServer::GatewayServer(Services services, QObject *parent)
    : QAbstractHttpServer(parent), m_services(services)
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        // One signal may stand for several waiting sockets, so the queue is emptied each time.
        // Ownership moves to the hub; without a hub the socket is destroyed at the end of the
        // pass.
        while (hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
            if (m_services.realtime)
                m_services.realtime->adopt(std::move(socket));
        }
    });
}

bool GatewayServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const bool upgrade = request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
    if (upgrade) {
        // Accepted without an answer here: the upgrade continues in the WebSocket layer,
        // where the hub checks the apikey.
        const bool realtimePath = request.url().path() == QLatin1String("/realtime/v1/websocket");
        if (realtimePath && m_services.realtime)
            return true;
        // An upgrade on another path, or with no hub, gets a plain 404. Returning true marks the
        // request as answered, so missingHandler does not write a second reply.
        send(request, socket, noRoute());
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    const HttpRequestData data = dataOf(request);
    const HttpReply reply = route(data);
    // Logged before the answer goes out, so a client that has its answer finds the line.
    // The log never carries query strings, headers or bodies (tokens, passwords, data).
    qInfo().noquote() << data.method << data.path << reply.status << QStringLiteral("%1ms").arg(timer.elapsed());
    send(request, socket, reply);
    return true;
}

void GatewayServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    send(request, socket, noRoute());
}

HttpReply GatewayServer::route(const HttpRequestData &request)
{
    // Fills rest only on a match: "/rest/v1/items" with the prefix "/rest/v1/" leaves "items". A
    // failed test leaves rest as it was.
    auto under = [&request](QLatin1String prefix, QString *rest) {
        if (!request.path.startsWith(prefix))
            return false;
        *rest = request.path.mid(prefix.size());
        return true;
    };
    QString rest;
    // Storage comes before the size check because it has its own limits; after it, an object above
    // 10 MiB would get the JSON routes' 413.
    if (under(QLatin1String("/storage/v1/"), &rest))
        return m_services.storage ? m_services.storage->handle(request, rest) : noRoute();
    if (request.body.size() > kMaxJsonBody)
        return HttpReply::json(413, QJsonObject{{"code", "PGRST413"}, {"message", "Payload Too Large"},
                                                {"details", QJsonValue()}, {"hint", QJsonValue()}});
    if (under(QLatin1String("/auth/v1/"), &rest))
        return m_services.auth ? m_services.auth->handle(request, rest) : noRoute();
    // A bare "/rest/v1/" names no table, so it falls through to the 404 at the end.
    if (under(QLatin1String("/rest/v1/"), &rest) && !rest.isEmpty())
        return m_services.rest ? m_services.rest->handle(request, rest) : noRoute();
    if (under(QLatin1String("/functions/v1/"), &rest))
        return m_services.functions ? m_services.functions->handle(request, rest) : noRoute();
    return noRoute();
}

void GatewayServer::send(const QHttpServerRequest &request, QTcpSocket *socket, const HttpReply &reply)
{
    const bool close = request.value("connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;
    { // the responder finishes its writes when it ends, before the connection may close
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        // JSON and pgrst types get a charset, while "image/png" goes out unchanged. An empty type,
        // as HttpReply::empty sets, sends no Content-Type header.
        if (!reply.contentType.isEmpty())
            responder.writeHeader("Content-Type", reply.contentType + (reply.contentType.startsWith("application/json")
                                                                              || reply.contentType.contains("pgrst")
                                                                          ? QByteArray("; charset=utf-8")
                                                                          : QByteArray()));
        for (const auto &[name, value] : reply.headers)
            responder.writeHeader(name, value);
        if (close)
            responder.writeHeader("Connection", "close");
        responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder.writeBody(reply.body);
    }
    // disconnectFromHost waits for pending writes before it closes, so the reply still goes out in
    // full.
    if (close)
        socket->disconnectFromHost();
}
