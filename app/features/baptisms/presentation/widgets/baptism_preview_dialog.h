#pragma once

#include "features/baptisms/domain/entities/baptism.h"

#include <QFuture>
#include <QString>

#include <functional>

class QWidget;
class RecordPreviewModal;

// One baptism shown read-only on the shared record card, with "Edytuj chrzest" running the
// opener's edit action.
class BaptismPreviewDialog {
public:
    static RecordPreviewModal *build(const baptisms::Baptism &baptism, std::function<void()> onEdit);
    // Shows the card over the context; the edit action closes it before it runs.
    static QFuture<void> open(QWidget *context, const baptisms::Baptism &baptism, std::function<void()> onEdit);

    // The texts of the card, for the card and for tests.
    static QString connectionText(const baptisms::Baptism &b);
    static QString ageAndReligion(const std::optional<int> &age, const QString &religion);
    static QString motherName(const baptisms::Parent &mother);
    static QString officiant(const baptisms::Priest &priest);
    static QString date(const db::DateTime &dt);
};
