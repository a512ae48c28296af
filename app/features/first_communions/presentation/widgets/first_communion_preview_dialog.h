#pragma once

#include "features/first_communions/domain/entities/first_communion.h"

#include <QFuture>
#include <QString>

#include <functional>

class QWidget;
class RecordPreviewModal;

// One first communion entry shown read-only on the shared record card, with "Edytuj wpis"
// and "Pamiątka / Zaświadczenie" running the opener's actions.
class FirstCommunionPreviewDialog {
public:
    static RecordPreviewModal *build(const first_communions::FirstCommunion &record, std::function<void()> onEdit,
                                     std::function<void()> onPrint);
    // Shows the card over the context; the edit action closes it first, the print action
    // leaves it open.
    static QFuture<void> open(QWidget *context, const first_communions::FirstCommunion &record,
                              std::function<void()> onEdit, std::function<void()> onPrint);

    // The texts of the card, for the card and for tests.
    static QString title(const first_communions::FirstCommunion &record);
    // The school badge ("" when the school name is blank) and the school field ("—" likewise).
    static QString schoolBadge(const first_communions::FirstCommunion &record);
    static QString schoolField(const first_communions::FirstCommunion &record);
};
