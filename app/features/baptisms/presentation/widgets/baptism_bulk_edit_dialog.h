#pragma once

#include "features/baptisms/domain/entities/baptism.h"
#include "features/sacraments/common/presentation/register_bulk_edit_dialog.h"

#include <QFuture>
#include <QList>

#include <optional>

// Changes the officiant, the baptism date, the birth place and the notes of several
// baptisms at once. It writes nothing: it returns the changed copies (in the order given),
// or nothing when closed or when no field is ticked.
class BaptismBulkEditDialog {
public:
    static RegisterBulkEditDialog *build(int count);
    static QFuture<std::optional<QList<baptisms::Baptism>>> open(QWidget *context,
                                                                 const QList<baptisms::Baptism> &selected);
    // The copies the choices make, each marked not synchronised.
    static QList<baptisms::Baptism> applied(const QList<baptisms::Baptism> &selected,
                                            const RegisterBulkEditDialog::Choices &choices);
    // "Zaznaczono: N chrzest|chrztów. Zaznacz pola do aktualizacji."
    static QString summary(qsizetype count);
};
