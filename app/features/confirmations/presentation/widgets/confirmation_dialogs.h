#pragma once

#include "features/confirmations/domain/entities/confirmation.h"
#include "features/sacraments/common/presentation/register_bulk_edit_dialog.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <optional>

class QWidget;
class RecordPreviewModal;

// One confirmation shown read-only on the shared record card; "Edytuj bierzmowanie" runs the
// opener's edit action.
class ConfirmationPreviewDialog {
public:
    static RecordPreviewModal *build(const confirmations::Confirmation &c, std::function<void()> onEdit);
    // Shows the card over the context; the edit action closes it before it runs.
    static QFuture<void> open(QWidget *context, const confirmations::Confirmation &c, std::function<void()> onEdit);
};

// Changes the minister, date, place, book and page numbers, witness and notes of several
// confirmations at once; returns the changed copies (in the order given) or nothing.
class ConfirmationBulkEditDialog {
public:
    static RegisterBulkEditDialog *build(int count);
    static QFuture<std::optional<QList<confirmations::Confirmation>>> open(QWidget *context,
                                                                           const QList<confirmations::Confirmation> &selected);
    // The copies the ticked choices make, each unsynced with a new change time.
    static QList<confirmations::Confirmation> applied(const QList<confirmations::Confirmation> &selected,
                                                      const RegisterBulkEditDialog::Choices &choices);
    // "Zaznaczono: N wpis|wpisów. Zaznacz pola, które chcesz zaktualizować."
    static QString summary(qsizetype count);
};
