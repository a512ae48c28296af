/*
 * Hands each correction request to its dialog and passes the answer back as a future; bulk values
 * are applied to the selected entries only after the dialog has been confirmed.
 */
#include "features/dictation/presentation/scan_review_corrections_dialogs.h"

#include "features/dictation/presentation/review_corrections.h"

QFuture<std::optional<ParishRecordDto>> ScanReviewCorrectionDialogs::editRecord(QWidget *context,
                                                                                const ParishRecordDto &entry)
{
    return InlineEditRecordDialog::open(context, entry);
}

QFuture<std::optional<QList<ParishRecordDto>>>
ScanReviewCorrectionDialogs::applyBulkFormulas(QWidget *context, const QList<ParishRecordDto> &selected,
                                               const QString &sacramentType)
{
    // The list is captured by value because the continuation can run after this call has returned
    // and the caller's list is gone.
    return BulkFormulaDialog::open(context, int(selected.size()), sacramentType)
        .then([selected](const std::optional<BulkFormulaResult> &result) -> std::optional<QList<ParishRecordDto>> {
            if (!result)
                return std::nullopt;
            QList<ParishRecordDto> changed;
            changed.reserve(selected.size());
            for (const ParishRecordDto &entry : selected)
                changed << review_corrections::applyBulkFormula(entry, *result);
            return changed;
        });
}
