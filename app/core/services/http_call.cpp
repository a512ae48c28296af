#include "core/services/http_call.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QTimer>

void HttpCall::send(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                    const QByteArray &body, const HttpCallOptions &options, QObject *context,
                    std::function<void(const ServiceHttpResponse &)> done)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         options.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                 : QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = nullptr;
    if (!request.url().isValid() || request.url().scheme().isEmpty() || request.url().host().isEmpty()) {
        ServiceHttpResponse r;
        r.error = QStringLiteral("Invalid URL: %1").arg(request.url().toString());
        QTimer::singleShot(0, context, [done, r] { done(r); });
        return;
    }
    if (verb == "GET" && body.isEmpty())
        reply = nam.get(request);
    else
        reply = nam.sendCustomRequest(request, verb, body);

    auto timedOut = std::make_shared<bool>(false);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    deadline->start(options.timeoutMs);

    QPointer<QObject> guard(context);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, timedOut, done, guard] {
        ServiceHttpResponse r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isOpen())
            r.body = reply->readAll();
        r.timedOut = *timedOut;
        if (reply->error() != QNetworkReply::NoError)
            r.error = r.timedOut ? QStringLiteral("TimeoutException: no answer in time") : reply->errorString();
        if (r.timedOut)
            r.status = 0;
        reply->deleteLater();
        if (guard)
            done(r);
    });
}

QFuture<ServiceHttpResponse> HttpCall::fetch(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                                      const QByteArray &body, const HttpCallOptions &options)
{
    auto promise = std::make_shared<QPromise<ServiceHttpResponse>>();
    promise->start();
    send(nam, std::move(request), verb, body, options, &nam, [promise](const ServiceHttpResponse &r) {
        promise->addResult(r);
        promise->finish();
    });
    return promise->future();
}
