#pragma once

#include "base/async/async_task.h"
#include "data/remote/supabase/supabase_error.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPromise>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int timeoutMs = 15000;
    // Large transfers: the time-out counts from the last byte moved, not from the start.
    bool timeoutOnInactivity = false;

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.append(qMakePair(name, value)); }
};

struct HttpResponse {
    int status = 0; // 0: no HTTP answer
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QString transportError;
    bool timedOut = false;
    int timeoutMs = 0;

    bool answered() const { return status > 0; }
    bool success() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // The transport error as a value (timeout or network), for responses without an answer.
    SupabaseError transportFailure() const;
};

// The one place that talks to QNetworkAccessManager: time-outs, header collection, and
// nothing else. Every request runs on the thread that owns this object.
class SupabaseHttp : public QObject {
    Q_OBJECT
public:
    explicit SupabaseHttp(QObject *parent = nullptr);
    ~SupabaseHttp() override;

    void send(const HttpRequest &request, std::function<void(const HttpResponse &)> done);

    template <typename T, typename Map>
    QFuture<T> sendMapped(const HttpRequest &request, Map map)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> future = promise->future();
        send(request, [promise, map = std::move(map)](const HttpResponse &r) {
            promise->addResult(map(r));
            promise->finish();
        });
        return future;
    }

private:
    QNetworkAccessManager *m_nam;
};

// "a=1&b=x%26y": every reserved character of keys and values is percent-encoded.
QByteArray encodeQuery(const QList<QPair<QString, QString>> &items);
// One path segment, percent-encoded ("/" included).
QByteArray encodePathSegment(const QString &segment);

template <typename T>
QFuture<T> readyFuture(T value)
{
    return async::ready(std::move(value));
}
