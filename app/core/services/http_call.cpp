#include "core/services/http_call.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <algorithm>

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
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 maxBody = options.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, maxBody](qint64 received, qint64 total) {
        if (!*tooLarge && (received > maxBody || total > maxBody)) {
            *tooLarge = true;
            reply->abort();
        }
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    deadline->start(options.timeoutMs);

    QPointer<QObject> guard(context);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, timedOut, tooLarge, maxBody, done, guard] {
        ServiceHttpResponse r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isOpen() && !*tooLarge)
            r.body = reply->readAll();
        r.timedOut = *timedOut;
        if (*tooLarge)
            r.error = QStringLiteral("Odpowiedź usługi jest zbyt duża (ponad %1).").arg(sizeText(maxBody));
        else if (reply->error() != QNetworkReply::NoError)
            r.error = r.timedOut ? QStringLiteral("TimeoutException: no answer in time") : networkErrorText(reply->error());
        if (r.timedOut || *tooLarge)
            r.status = 0;
        reply->deleteLater();
        if (guard)
            done(r);
    });
}

QString HttpCall::sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 kB").arg(std::max<qint64>(1, bytes / 1024));
}

QString HttpCall::networkErrorText(int error)
{
    switch (QNetworkReply::NetworkError(error)) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Błąd sieci: serwer odrzucił połączenie.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Błąd sieci: serwer zerwał połączenie.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Błąd sieci: nie znaleziono serwera.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Błąd sieci: serwer nie odpowiedział w czasie.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Błąd sieci: nie udało się nawiązać bezpiecznego połączenia.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Błąd sieci: brak połączenia z siecią.");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Błąd sieci: połączenie zostało przerwane.");
    default:
        return QStringLiteral("Błąd sieci (kod %1).").arg(error);
    }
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
