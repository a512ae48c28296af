#pragma once

#include <QByteArray>
#include <QFuture>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;

// What came back from one HTTP call: status 0 when no answer arrived.
struct ServiceHttpResponse {
    int status = 0;
    QByteArray body;
    QString error;
    bool timedOut = false;
    bool isSuccess() const { return status >= 200 && status < 300; }
};

struct HttpCallOptions {
    int timeoutMs = 10000; // the whole call, not only the silence between bytes
    bool followRedirects = false;
};

// One request with a hard deadline, answered on the context's thread.
class HttpCall {
public:
    static void send(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                     const QByteArray &body, const HttpCallOptions &options, QObject *context,
                     std::function<void(const ServiceHttpResponse &)> done);
    static QFuture<ServiceHttpResponse> fetch(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                                       const QByteArray &body, const HttpCallOptions &options);
};
