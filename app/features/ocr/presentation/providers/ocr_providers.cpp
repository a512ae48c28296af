/*
 * Wires the recognition client as a chain of providers: preferences feed the address resolver,
 * which feeds the active address, then the data source, the repository, and finally the health and
 * configuration values. Links from the address onwards are futures or asynchronous values, so
 * building a provider does not wait for the address. Each link watches the one before it, which is
 * how a new custom address reaches the end of the chain. OcrCustomUrlNotifier is where such a
 * change begins.
 */
#include "features/ocr/presentation/providers/ocr_providers.h"

#include "core/providers/preferences_provider.h"
#include "base/async/future_utils.h"
#include "features/ocr/data/repositories/ocr_repository_impl.h"

#include <QNetworkAccessManager>

namespace {

// Preferences are owned by the container; the resolver only borrows them.
std::shared_ptr<Preferences> borrowed(Preferences &preferences)
{
    // The empty deleter leaves ownership with the container, so the pointer must not be used after
    // the preferences are gone.
    return std::shared_ptr<Preferences>(&preferences, [](Preferences *) {});
}

} // namespace

OcrCustomUrlNotifier::OcrCustomUrlNotifier(ProviderContainer &container)
    : m_container(container), m_value(ocrEndpointResolverProvider(container).getSavedRuntimeUrl())
{
}

void OcrCustomUrlNotifier::updateUrl(const std::optional<QString> &url)
{
    // Saved before anything is announced, so both listeners and the new choice of address find the
    // stored value up to date. An empty optional is passed on in the same way as an address.
    ocrEndpointResolverProvider(m_container).saveRuntimeUrl(url);
    m_value = url;
    Q_EMIT changed();
    // Only the address is invalidated, not this notifier, so connections to changed() stay in
    // place.
    m_container.invalidate(ocrActiveUrlProvider);
}

const Provider<OcrTimeouts> ocrTimeoutsProvider{"ocrTimeoutsProvider",
                                                [](ProviderContainer &) { return std::make_shared<OcrTimeouts>(); }};

const Provider<OcrEndpointResolver> ocrEndpointResolverProvider{
    "ocrEndpointResolverProvider", [](ProviderContainer &c) {
        return std::make_shared<OcrEndpointResolver>(borrowed(preferencesProvider(c)),
                                                     OcrEndpointResolver::defaultHostedUrl,
                                                     OcrEndpointResolver::defaultLocalUrl);
    }};

const Provider<QNetworkAccessManager> ocrHttpClientProvider{
    "ocrHttpClientProvider", [](ProviderContainer &) { return std::make_shared<QNetworkAccessManager>(); }};

const Provider<OcrCustomUrlNotifier> ocrCustomUrlNotifierProvider{
    "ocrCustomUrlNotifierProvider", [](ProviderContainer &c) { return std::make_shared<OcrCustomUrlNotifier>(c); }};

const Provider<AsyncValue<QString>> ocrActiveUrlProvider{
    "ocrActiveUrlProvider", [](ProviderContainer &c) {
        // The result is not needed; the call only records the dependency on the custom address.
        c.watch(ocrCustomUrlNotifierProvider);
        OcrEndpointResolver &resolver = c.watch(ocrEndpointResolverProvider);
        // The resolver is captured by reference and has to outlive this value and its probe.
        return std::make_shared<AsyncValue<QString>>([&resolver] { return resolver.resolveWithProbe(); });
    }};

const Provider<OcrRemoteDataSourceFuture> ocrRemoteDataSourceProvider{
    "ocrRemoteDataSourceProvider", [](ProviderContainer &c) {
        QFuture<QString> url = c.watch(ocrActiveUrlProvider).future();
        // The continuation may run much later; if the client has been destroyed by then, data()
        // gives null instead of a dangling pointer. The timeouts are copied for the same reason.
        QPointer<QNetworkAccessManager> client(&c.watch(ocrHttpClientProvider));
        const OcrTimeouts timeouts = c.watch(ocrTimeoutsProvider);
        return std::make_shared<OcrRemoteDataSourceFuture>(
            finishedHere(url).then([client, timeouts](const QString &base) -> std::shared_ptr<OcrRemoteDataSource> {
                return std::make_shared<OcrRemoteDataSourceImpl>(base, client.data(), timeouts);
            }));
    }};

const Provider<OcrRepositoryFuture> ocrRepositoryProvider{
    "ocrRepositoryProvider", [](ProviderContainer &c) {
        // A copy of the future, sharing its result, so the repository wraps the very data source
        // that scans use.
        OcrRemoteDataSourceFuture remote = c.watch(ocrRemoteDataSourceProvider);
        return std::make_shared<OcrRepositoryFuture>(
            finishedHere(remote).then([](const std::shared_ptr<OcrRemoteDataSource> &source) -> std::shared_ptr<OcrRepository> {
                return std::make_shared<OcrRepositoryImpl>(source);
            }));
    }};

const Provider<AsyncValue<bool>> ocrHealthProvider{
    "ocrHealthProvider", [](ProviderContainer &c) {
        OcrRepositoryFuture repository = c.watch(ocrRepositoryProvider);
        return std::make_shared<AsyncValue<bool>>([repository]() mutable {
            // The health call is itself asynchronous, so then() yields a future inside a future,
            // which is flattened here into one that finishes with the answer.
            return unwrappedHere(finishedHere(repository).then([](const std::shared_ptr<OcrRepository> &r) { return r->isHealthy(); }));
        });
    }};

const Provider<AsyncValue<OcrServiceInfo>> ocrServiceInfoProvider{
    "ocrServiceInfoProvider", [](ProviderContainer &c) {
        OcrRepositoryFuture repository = c.watch(ocrRepositoryProvider);
        return std::make_shared<AsyncValue<OcrServiceInfo>>([repository]() mutable {
            return unwrappedHere(finishedHere(repository)
                .then([](const std::shared_ptr<OcrRepository> &r) { return GetOcrServiceInfo(r)(); })
                )
                .then([](const Result<OcrServiceInfo> &result) {
                    // The use case reports failure as a Result, but a future signals it by
                    // exception; throwing here turns one into the other, so failures of the
                    // earlier steps and of the call itself arrive the same way.
                    if (!result)
                        throw SorviaException(result.error().message());
                    return *result;
                });
        });
    }};
