/*
 * Runs one form scan as a coroutine: pick a file, show progress, await the shared notifier, then
 * read the outcome from its state and hand over the first record or show an error. Recognition
 * errors arrive through that state, while exceptions from picking or from the callback end in the
 * catch block.
 */
#include "features/ocr/presentation/helpers/single_scan_capture.h"

#include "base/error/error_guard.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "features/ocr/presentation/helpers/scan_files.h"
#include "features/ocr/presentation/notifiers/parish_record_process_notifier.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

QFuture<void> OcrSingleScanCapture::pickAndProcessSingleRecordOcr(QWidget *context,
                                                                  std::function<void(const ParishRecordDto &)> onRecord,
                                                                  const QString &sacramentType)
{
    // The widget can be destroyed while the dialog is open or the scan runs, so this pointer is
    // tested again after both.
    QPointer<QWidget> screen(context);
    // Kept in the coroutine's frame so that nothing after the await has to go through this object.
    ProviderContainer *container = &m_container;
    QString failure;
    try {
        const std::optional<OcrRequest> request = scan_files::pickSingleScanFile();
        if (!request || !screen)
            co_return;
        SnackBarMessenger &bar = snackBarMessengerProvider(*container);
        bar.hideCurrent();
        bar.show(SnackBarMessenger::Message{progressText, std::chrono::seconds(8), SnackBarMessenger::Kind::Plain, {}, true});

        ParishRecordProcessNotifier &notifier = parishRecordProcessNotifierProvider(*container);
        QFuture<void> run = notifier.process(*request, sacramentType);
        co_await run;
        if (!screen)
            co_return;
        // A copy, so a later run that publishes over the shared state cannot change the record
        // while onRecord uses it.
        const ParishRecordProcessState state = notifier.state();
        bar.hideCurrent();
        if (state.response && !state.response->extraction.records.isEmpty()) {
            onRecord(state.response->extraction.records.first());
        } else if (state.error) {
            bar.showFailure(QStringLiteral("Błąd OCR: ") + *state.error);
        }
        co_return;
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (screen)
        snackBarMessengerProvider(*container)
            .showFailure(QStringLiteral("Nie udało się przetworzyć pliku: ") + failure);
}
