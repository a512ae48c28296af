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
    // A larger answer is cut off and fails: an outside service never fills the memory.
    qint64 maxBodyBytes = 8 * 1024 * 1024;
};

// One request with a hard deadline, answered on the context's thread.
class HttpCall {
public:
    static void send(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                     const QByteArray &body, const HttpCallOptions &options, QObject *context,
                     std::function<void(const ServiceHttpResponse &)> done);
    // A size as the limits are told to the user: "8 MB", "512 kB".
    static QString sizeText(qint64 bytes);
    // The Polish text of a transport error of Qt's network layer (QNetworkReply::NetworkError).
    static QString networkErrorText(int error);
    static QFuture<ServiceHttpResponse> fetch(QNetworkAccessManager &nam, QNetworkRequest request, const QByteArray &verb,
                                       const QByteArray &body, const HttpCallOptions &options);
};
