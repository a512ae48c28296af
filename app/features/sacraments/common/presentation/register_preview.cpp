/*
 * Shows a built record card as a dialog and drops the dialog's result, so callers only learn that
 * it finished.
 */
#include "features/sacraments/common/presentation/register_preview.h"

#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"

#include <QPointer>

QFuture<void> showRecordPreview(QWidget *context, const std::function<RecordPreviewModal *(std::function<void()>)> &build,
                                std::function<void()> onEdit)
{
    // `build` needs the callback before the card exists, hence this shared slot, filled
    // afterwards; it reads null once the card is destroyed.
    auto closeThenEdit = std::make_shared<QPointer<RecordPreviewModal>>();
    RecordPreviewModal *card = build([closeThenEdit, onEdit] {
        if (*closeThenEdit)
            (*closeThenEdit)->closeDialog();
        if (onEdit)
            onEdit();
    });
    *closeThenEdit = card;
    return showPremiumDialog<bool>(context, card).then([](std::optional<bool>) {});
}
