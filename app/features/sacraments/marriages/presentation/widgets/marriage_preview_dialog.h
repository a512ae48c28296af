#pragma once

#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QFuture>
#include <QString>

#include <functional>

class QWidget;
class RecordPreviewModal;

// One marriage act shown read-only on the shared record card, with "Edytuj małżeństwo"
// running the opener's edit action.
class MarriagePreviewDialog {
public:
    static RecordPreviewModal *build(const marriages::Marriage &marriage, std::function<void()> onEdit);
    // Shows the card over the context; the edit action closes it before it runs.
    static QFuture<void> open(QWidget *context, const marriages::Marriage &marriage, std::function<void()> onEdit);
    static QFuture<void> withSpouses(QWidget *context, const marriages::MarriageWithSpouses &item,
                                     std::function<void()> onEdit)
    {
        return open(context, item.marriage, std::move(onEdit));
    }

    // The texts of the card, for the card and for tests.
    static QString title(const marriages::Marriage &m);
    static QString bannsText(const marriages::Marriage &m);
    static QString date(const db::DateTime &dt);
};
