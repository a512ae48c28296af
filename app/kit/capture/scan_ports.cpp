/*
 * Supplies placeholder scanners behind both capture interfaces: a request shows a notice and
 * completes at once, and the record and save callbacks are never called. Forms and lists get them
 * through the two providers.
 */
#include "kit/capture/scan_ports.h"

#include "kit/widgets/sorvia_toast.h"

#include <QPointer>
#include <QWidget>

namespace {

// A null or hidden context gets no toast, and the request still completes normally.
void tellUnavailable(QWidget *context)
{
    if (context && context->window() && context->isVisible())
        SorviaToast::info(context, scanUnavailableMessage);
}

class UnavailableSingleScan : public SingleScanCapture {
public:
    QFuture<void> pickAndProcessSingleRecordOcr(QWidget *context, std::function<void(const ParishRecordDto &)>,
                                                const QString &) override
    {
        tellUnavailable(context);
        return QtFuture::makeReadyFuture();
    }
};

class UnavailableBatchScan : public BatchScanCapture {
public:
    QFuture<void> pickAndProcessBatchOcr(QWidget *context, OnSave, const QString &) override
    {
        tellUnavailable(context);
        return QtFuture::makeReadyFuture();
    }
};

} // namespace

// The lambda's shared pointer converts to the interface type, so callers depend only on
// SingleScanCapture and another implementation can be supplied here.
const Provider<SingleScanCapture> singleScanCaptureProvider{
    "singleScanCaptureProvider", [](ProviderContainer &) { return std::make_shared<UnavailableSingleScan>(); }};
const Provider<BatchScanCapture> batchScanCaptureProvider{
    "batchScanCaptureProvider", [](ProviderContainer &) { return std::make_shared<UnavailableBatchScan>(); }};
