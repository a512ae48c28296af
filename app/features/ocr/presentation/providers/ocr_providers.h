#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "features/ocr/data/datasources/ocr_remote_data_source.h"
#include "features/ocr/data/services/ocr_endpoint_resolver.h"
#include "features/ocr/domain/repositories/ocr_repository.h"
#include "features/ocr/domain/usecases/get_ocr_service_info.h"

#include <QFuture>
#include <QObject>

class QNetworkAccessManager;

// The saved custom address of the recognition service, mirrored from the preferences.
class OcrCustomUrlNotifier : public QObject {
    Q_OBJECT
public:
    explicit OcrCustomUrlNotifier(ProviderContainer &container);
    const std::optional<QString> &value() const { return m_value; }
    // Saves the address, publishes it and has the active address chosen again.
    void updateUrl(const std::optional<QString> &url);

Q_SIGNALS:
    void changed();

private:
    ProviderContainer &m_container;
    std::optional<QString> m_value;
};

using OcrRemoteDataSourceFuture = QFuture<std::shared_ptr<OcrRemoteDataSource>>;
using OcrRepositoryFuture = QFuture<std::shared_ptr<OcrRepository>>;

// The limits of the recognition client (tests shorten them).
extern const Provider<OcrTimeouts> ocrTimeoutsProvider;
extern const Provider<OcrEndpointResolver> ocrEndpointResolverProvider;
// The one HTTP client of every scan and status call.
extern const Provider<QNetworkAccessManager> ocrHttpClientProvider;
extern const Provider<OcrCustomUrlNotifier> ocrCustomUrlNotifierProvider;
// The base address in use: chosen on first read and again after the custom address changes.
extern const Provider<AsyncValue<QString>> ocrActiveUrlProvider;
extern const Provider<OcrRemoteDataSourceFuture> ocrRemoteDataSourceProvider;
extern const Provider<OcrRepositoryFuture> ocrRepositoryProvider;
extern const Provider<AsyncValue<bool>> ocrHealthProvider;
// A failure of the configuration call becomes the value's error (its message).
extern const Provider<AsyncValue<OcrServiceInfo>> ocrServiceInfoProvider;
