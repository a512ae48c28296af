#pragma once

#include "features/sacraments/common/presentation/register_bulk_edit_dialog.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QFuture>
#include <QList>

// Sets the officiant, the marriage date, the place and the notes of several acts at once and
// returns the changed copies (in the order given), or nothing.
class MarriageBulkEditDialog {
public:
    static RegisterBulkEditDialog *build(int count);
    static QFuture<std::optional<QList<marriages::Marriage>>> open(QWidget *context,
                                                                   const QList<marriages::Marriage> &selected);
    // The copies the ticked choices make, each marked not synchronised and stamped now; a
    // blank officiant or place leaves that field as it was.
    static QList<marriages::Marriage> applied(const QList<marriages::Marriage> &selected,
                                             const RegisterBulkEditDialog::Choices &choices);
    // "Zaznaczono N rekord|rekordów. Wybierz pola do zmiany."
    static QString summary(qsizetype count);
};
