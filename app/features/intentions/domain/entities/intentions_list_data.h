#pragma once

#include "features/intentions/domain/entities/intention.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace intentions {

// One intention of the printed list.
struct IntentionItemData {
    QDateTime date;
    QString time; // "" without one
    QString description;
    QString orderedBy;
    double amount = 0;
    bool isPaid = false;
    std::optional<QString> notes;

    static IntentionItemData from(const Intention &intention);
    bool operator==(const IntentionItemData &) const = default;
};

// The intentions of a period, as the list printout takes them.
struct IntentionsListData {
    QDateTime startDate;
    QDateTime endDate;
    QString parishName;
    QString diocese;
    QList<IntentionItemData> items;
    QDateTime generatedAt;

    bool operator==(const IntentionsListData &) const = default;
};

// The periods of the list dialog: "current_week", "next_week", "current_month", "custom".
// Days from the first at 00:00:00 to the last at 23:59:59, counted in calendar days. "custom"
// keeps the range chosen so far (today alone without one).
std::pair<QDateTime, QDateTime> printPeriod(const QString &key, const QDate &today,
                                            const std::optional<std::pair<QDate, QDate>> &custom = std::nullopt);

} // namespace intentions
