/*
 * Implements the scan review's correction interface without state of its own; both calls answer
 * through a future, which holds nothing when the user closes the dialog without confirming.
 */
#pragma once

#include "kit/capture/scan_review_hooks.h"

// The scan review's corrections through their two dialogs.
class ScanReviewCorrectionDialogs : public ScanReviewCorrections {
public:
    QFuture<std::optional<ParishRecordDto>> editRecord(QWidget *context, const ParishRecordDto &entry) override;
    QFuture<std::optional<QList<ParishRecordDto>>> applyBulkFormulas(QWidget *context,
                                                                     const QList<ParishRecordDto> &selected,
                                                                     const QString &sacramentType) override;
};
