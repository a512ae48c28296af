/*
 * Fetches storage objects, signed addresses and web bodies as futures with a deadline. The storage
 * calls turn an error result into a thrown exception, which the awaiting caller receives through
 * the future. httpGet() goes to fetch(), which completes a promise by hand from Qt Network
 * signals. download() and createSignedUrl() use the client without testing it, so ensureStorage()
 * has to succeed first.
 */
#include "features/printouts/presentation/services/printout_image_source.h"

#include "base/utils/future_coroutine.h"
#include "base/utils/parish_asset_path.h"
#include "data/remote/supabase/supabase_client.h"
#include "data/remote/supabase/storage_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>

#include <stdexcept>

namespace {

QNetworkAccessManager &network()
{
    // A QNetworkAccessManager may be used only from the thread it lives in, so each thread gets
    // its own. Replies arrive through that thread's event loop, which must be running.
    thread_local QNetworkAccessManager nam;
    return nam;
}

std::runtime_error tooLarge() { return std::runtime_error("obraz przekracza 10 MB"); }

} // namespace

BackendPrintoutImageSource::BackendPrintoutImageSource(std::function<std::shared_ptr<SupabaseClient>()> client,
                                                       Limits limits)
    : m_client(std::move(client)), m_limits(limits)
{
}

void BackendPrintoutImageSource::ensureStorage()
{
    std::shared_ptr<SupabaseClient> client = m_client();
    if (!client || !client->isInitialized())
        throw std::logic_error("klient serwera nie został zainicjowany");
}

QFuture<QByteArray> BackendPrintoutImageSource::download(const QString &key)
{
    std::shared_ptr<SupabaseClient> client = m_client();
    auto request = withTimeout(client->storage().from(parish_asset_path::bucket).download(key), m_limits.timeoutMs);
    SupabaseResult<QByteArray> bytes = co_await request;
    if (!bytes)
        throw std::runtime_error(bytes.error().toString().toStdString());
    // Here the size is checked once the whole object has arrived, while fetch() stops during the
    // transfer.
    if (bytes->size() > m_limits.maxBytes)
        throw tooLarge();
    co_return *bytes;
}

QFuture<QString> BackendPrintoutImageSource::createSignedUrl(const QString &key, int expiresInSeconds)
{
    std::shared_ptr<SupabaseClient> client = m_client();
    auto request = withTimeout(client->storage().from(parish_asset_path::bucket).createSignedUrl(key, expiresInSeconds),
                               m_limits.timeoutMs);
    SupabaseResult<QString> url = co_await request;
    if (!url)
        throw std::runtime_error(url.error().toString().toStdString());
    co_return *url;
}

QFuture<QByteArray> BackendPrintoutImageSource::httpGet(const QString &url)
{
    return fetch(url, m_limits.timeoutMs, m_limits.maxBytes);
}

QFuture<QByteArray> BackendPrintoutImageSource::fetch(const QString &url, int timeoutMs, qint64 maxBytes)
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QNetworkRequest request{QUrl(url)};
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network().get(request);
    auto finished = std::make_shared<bool>(false);
    // The flag is set before abort(), because abort() emits finished() at once, and that handler
    // would otherwise complete the promise a second time. The handler still runs and schedules the
    // reply for deletion.
    auto fail = [promise, finished, reply](const std::runtime_error &error) {
        if (*finished)
            return;
        *finished = true;
        promise->setException(std::make_exception_ptr(error));
        promise->finish();
        reply->abort();
    };
    // The timer belongs to the reply and is deleted with it. It is never restarted, so the
    // deadline covers the whole transfer, not a pause in it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [fail] { fail(std::runtime_error("przekroczono czas oczekiwania")); });
    timer->start(timeoutMs);
    // A body that announces or reaches more than the cap is cut off at once.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [fail, maxBytes](qint64 received, qint64 total) {
        // total is -1 when the server announces no length; the received count alone then enforces
        // the cap.
        if (received > maxBytes || total > maxBytes)
            fail(tooLarge());
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [promise, finished, reply] {
        reply->deleteLater();
        if (*finished)
            return;
        *finished = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Qt reports an error for a 404 as well, so the status is tested too: 0 means no HTTP
        // answer came and Qt's own text is used, otherwise the message is "HTTP 404".
        if (reply->error() != QNetworkReply::NoError && status == 0) {
            promise->setException(std::make_exception_ptr(std::runtime_error(reply->errorString().toStdString())));
        } else if (status != 200) {
            promise->setException(
                std::make_exception_ptr(std::runtime_error(QStringLiteral("HTTP %1").arg(status).toStdString())));
        } else {
            promise->addResult(reply->readAll());
        }
        promise->finish();
    });
    return promise->future();
}
