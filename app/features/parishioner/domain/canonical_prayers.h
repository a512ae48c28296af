#pragma once

#include <QList>
#include <QString>

namespace parishioner {

// One prayer of the small prayer book; "text" separates its lines with "\n".
struct CanonicalPrayer {
    QString id;
    QString title;
    QString category;
    QString text;
    QString source;
    QString suggestedIntention;
    bool operator==(const CanonicalPrayer &) const = default;
};

// The nine prayers, in the book's order.
const QList<CanonicalPrayer> &canonicalPrayers();

} // namespace parishioner
