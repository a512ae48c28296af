#pragma once

#include "features/funerals/domain/entities/funeral.h"
#include "features/sacraments/common/presentation/register_bulk_edit_dialog.h"

#include <QFuture>
#include <QList>

#include <optional>

// Sets the priest, the funeral date, the burial place, the cemetery and the notes of several
// funerals at once. It writes nothing: it returns the changed copies (in the order given), or
// nothing when closed or when no field is ticked. An empty input leaves a field as it was.
class FuneralBulkEditDialog {
public:
    static RegisterBulkEditDialog *build(int count);
    static QFuture<std::optional<QList<funerals::Funeral>>> open(QWidget *context, const QList<funerals::Funeral> &selected);
    // The copies the choices make, each unsynced and changed `now`.
    static QList<funerals::Funeral> applied(const QList<funerals::Funeral> &selected,
                                            const RegisterBulkEditDialog::Choices &choices, const db::DateTime &now);
    // "Zaznaczono N rekord|rekordów. Wybierz pola do zmiany."
    static QString summary(qsizetype count);
};
