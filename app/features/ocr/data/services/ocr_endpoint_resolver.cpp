/*
 * Picks the address of the recognition service and keeps the user's own choice in the preferences.
 * resolveWithProbe decides which address to use, while testEndpoint checks a given one on demand.
 * Both send their request through getOnce, which builds a network client for each call.
 */
#include "features/ocr/data/services/ocr_endpoint_resolver.h"

#include "base/async/future_utils.h"
#include "core/services/http_call.h"
#include "base/storage/preferences.h"

#include <QNetworkAccessManager>

namespace {

// A short-lived client of its own, closed once the answer has arrived.
QFuture<ServiceHttpResponse> getOnce(const QString &address, std::chrono::milliseconds timeout)
{
    // Created on the heap because the request is still running when this function returns.
    auto *nam = new QNetworkAccessManager();
    HttpCallOptions options;
    options.timeoutMs = int(timeout.count());
    return finishedHere(HttpCall::fetch(*nam, QNetworkRequest(QUrl(address)), "GET", {}, options))
        .then([nam](const ServiceHttpResponse &r) {
            nam->deleteLater();
            return r;
        });
}

} // namespace

OcrEndpointResolver::OcrEndpointResolver(std::shared_ptr<Preferences> preferences, QString hostedUrl, QString localUrl,
                                         std::chrono::milliseconds probeTimeout)
    : m_preferences(std::move(preferences)), m_hostedUrl(std::move(hostedUrl)), m_localUrl(std::move(localUrl)),
      m_probeTimeout(probeTimeout)
{
}

std::optional<QString> OcrEndpointResolver::getSavedRuntimeUrl() const
{
    if (!m_preferences)
        return std::nullopt;
    try {
        const std::optional<QString> saved = m_preferences->getString(preferenceKey);
        if (!saved || saved->trimmed().isEmpty())
            return std::nullopt;
        return saved->trimmed();
    } catch (...) {
        return std::nullopt;
    }
}

void OcrEndpointResolver::saveRuntimeUrl(const std::optional<QString> &url)
{
    if (!m_preferences)
        return;
    if (url && !url->trimmed().isEmpty())
        m_preferences->setString(preferenceKey, url->trimmed());
    else
        m_preferences->remove(preferenceKey);
}

QFuture<bool> OcrEndpointResolver::testEndpoint(const QString &url, std::chrono::milliseconds timeout)
{
    // Avoids a double slash: "host" and "host/" both lead to "host/health".
    const QString address = url + (url.endsWith(QLatin1Char('/')) ? QStringLiteral("health") : QStringLiteral("/health"));
    return finishedHere(getOnce(address, timeout)).then([](const ServiceHttpResponse &r) { return r.isSuccess(); });
}

QFuture<QString> OcrEndpointResolver::resolveWithProbe() const
{
    // A saved address is returned without a probe, so it is used even when nothing answers there.
    if (auto saved = getSavedRuntimeUrl())
        return QtFuture::makeReadyFuture(*saved);
    if (!isDesktop)
        return QtFuture::makeReadyFuture(m_hostedUrl);
    // Copies for the continuation, which therefore does not need this resolver to be alive when
    // the answer arrives.
    const QString local = m_localUrl;
    const QString hosted = m_hostedUrl;
    return finishedHere(getOnce(local + QStringLiteral("/health"), m_probeTimeout)).then([local, hosted](const ServiceHttpResponse &r) {
        // Only 200 will do here, while testEndpoint takes any success status: an answer of 204
        // passes there but leads to the hosted address here.
        return r.status == 200 ? local : hosted;
    });
}
