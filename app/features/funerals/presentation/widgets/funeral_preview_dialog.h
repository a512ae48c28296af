#pragma once

#include "features/funerals/domain/entities/funeral.h"

#include <QFuture>
#include <QString>

#include <functional>

class QWidget;
class RecordPreviewModal;

// One funeral shown read-only on the shared record card, with "Edytuj pogrzeb" running the
// opener's edit action.
class FuneralPreviewDialog {
public:
    static RecordPreviewModal *build(const funerals::Funeral &funeral, std::function<void()> onEdit);
    // Shows the card over the context; the edit action closes it before it runs.
    static QFuture<void> open(QWidget *context, const funerals::Funeral &funeral, std::function<void()> onEdit);

    // Whole years from birth to death with " lat", or "—" for a death before the birth.
    static QString formatAge(const db::DateTime &birth, const db::DateTime &death);
};
