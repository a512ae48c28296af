/*
 * Sends HTTP requests through one QNetworkAccessManager and reports each outcome to a callback as
 * a plain response value. A timer owned by the reply enforces the time-out by aborting it, and a
 * flag shared with the finished handler tells that abort from other failures. Two helpers encode
 * query strings and path segments for the callers that build the URLs.
 */
#include "data/remote/supabase/supabase_http.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QTimer>

SupabaseError HttpResponse::transportFailure() const
{
    // Tested first because an aborted request also carries an error text and would otherwise look
    // like a network failure.
    if (timedOut)
        return SupabaseError::timeout(timeoutMs);
    return SupabaseError::network(transportError.isEmpty() ? QStringLiteral("no answer") : transportError);
}

SupabaseHttp::SupabaseHttp(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    // The backend is addressed directly; a system proxy has no business with it.
    m_nam->setProxy(QNetworkProxy::NoProxy);
}

SupabaseHttp::~SupabaseHttp() = default;

void SupabaseHttp::send(const HttpRequest &request, std::function<void(const HttpResponse &)> done)
{
    QNetworkRequest req(request.url);
    // Redirects are not followed: a 3xx reaches the caller as a status for which success() is
    // false.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);

    QNetworkReply *reply = nullptr;
    if (request.body.isEmpty() && (request.method == "GET" || request.method == "HEAD" || request.method == "DELETE"))
        reply = m_nam->sendCustomRequest(req, request.method);
    else
        reply = m_nam->sendCustomRequest(req, request.method, request.body);

    // Shared by the timer's handler and the finished handler, both of which outlive this call.
    auto timedOut = std::make_shared<bool>(false);
    if (request.timeoutMs > 0) {
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            // The flag must be set before this call, since abort() itself emits finished and the
            // handler reads the flag.
            reply->abort();
        });
        timer->start(request.timeoutMs);
        if (request.timeoutOnInactivity) {
            auto restart = [timer, ms = request.timeoutMs](qint64, qint64) { timer->start(ms); };
            // Each progress report starts the full interval again, so a slow transfer goes on as
            // long as bytes keep moving.
            connect(reply, &QNetworkReply::uploadProgress, timer, restart);
            connect(reply, &QNetworkReply::downloadProgress, timer, restart);
        }
    }

    // With this object as context, the callback no longer runs once the object is gone.
    connect(reply, &QNetworkReply::finished, this, [reply, timedOut, done = std::move(done), ms = request.timeoutMs] {
        HttpResponse r;
        r.timeoutMs = ms;
        r.timedOut = *timedOut;
        if (!r.timedOut) {
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.body = reply->readAll();
            for (const auto &[name, value] : reply->rawHeaderPairs())
                r.headers.insert(name.toLower(), value);
        }
        // An HTTP error such as 404 has a status and is an answer, so it gets no transport error.
        if (r.status == 0)
            r.transportError = reply->errorString();
        reply->deleteLater();
        done(r);
    });
}

QByteArray encodeQuery(const QList<QPair<QString, QString>> &items)
{
    QByteArray out;
    for (const auto &[key, value] : items) {
        if (!out.isEmpty())
            out += '&';
        // Key and value are encoded before joining, so an "&" or "=" inside them cannot split the
        // pair.
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QByteArray encodePathSegment(const QString &segment) { return QUrl::toPercentEncoding(segment); }
