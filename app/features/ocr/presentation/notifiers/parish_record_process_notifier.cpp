/*
 * Drives one recognition run and publishes its stages as whole state values: waiting for the data
 * source, waiting for the answer, then done or failed. Exceptions end up as text in the state, so
 * callers await the future and then read state().
 */
#include "features/ocr/presentation/notifiers/parish_record_process_notifier.h"

#include "base/error/error_guard.h"
#include "base/utils/future_coroutine.h"
#include "features/ocr/presentation/providers/ocr_providers.h"

#include <QPointer>

void ParishRecordProcessNotifier::publish(ParishRecordProcessState state)
{
    // Stored before the signal, so a listener that calls state() sees the new value.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QFuture<void> ParishRecordProcessNotifier::process(OcrRequest request, QString sacramentType)
{
    // Either await may outlast the notifier; after each one this is tested before any member is
    // touched.
    QPointer<ParishRecordProcessNotifier> self(this);
    publish({true, stepScanning, std::nullopt, std::nullopt});
    std::exception_ptr error;
    try {
        OcrRemoteDataSourceFuture sourceFuture = ocrRemoteDataSourceProvider(m_container);
        const std::shared_ptr<OcrRemoteDataSource> source = co_await sourceFuture;
        if (!self)
            co_return;
        publish({true, stepRecognising, std::nullopt, std::nullopt});
        // The local shared pointer keeps the data source alive until the answer comes, even if its
        // provider is rebuilt meanwhile.
        QFuture<ProcessParishRecordResponseDto> scan = source->processParishRecord(request, sacramentType);
        ProcessParishRecordResponseDto response = co_await scan;
        if (!self)
            co_return;
        publish({false, stepDone, std::move(response), std::nullopt});
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (self)
        publish({false, QString(), std::nullopt, QStringLiteral("Błąd przetwarzania: ") + describeException(error)});
}

const Provider<ParishRecordProcessNotifier> parishRecordProcessNotifierProvider{
    "parishRecordProcessNotifierProvider",
    [](ProviderContainer &c) { return std::make_shared<ParishRecordProcessNotifier>(c); }};
