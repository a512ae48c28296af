#pragma once

#include "kit/capture/scan_ports.h"

// The forms' scan: one file through the shared scan notifier, progress and errors in the
// snack bar, the page's first entry to the form.
class OcrSingleScanCapture : public SingleScanCapture {
public:
    static inline const QString progressText = QStringLiteral("Automatyczne odczytywanie metryki (OCR)...");

    explicit OcrSingleScanCapture(ProviderContainer &container) : m_container(container) {}
    QFuture<void> pickAndProcessSingleRecordOcr(QWidget *context, std::function<void(const ParishRecordDto &)> onRecord,
                                                const QString &sacramentType) override;

private:
    ProviderContainer &m_container;
};
