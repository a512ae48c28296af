/*
 * Prepares the list printout: copies the printed fields of an intention and turns a period key
 * into its first and last moment.
 */
#include "features/intentions/domain/entities/intentions_list_data.h"

namespace intentions {

IntentionItemData IntentionItemData::from(const Intention &i)
{
    return {i.intentionDate, i.time.value_or(QString()), i.description, i.orderedBy, i.amount, i.isPaid, i.notes};
}

std::pair<QDateTime, QDateTime> printPeriod(const QString &key, const QDate &today,
                                            const std::optional<std::pair<QDate, QDate>> &custom)
{
    QDate first = today, last = today;
    if (key == QLatin1String("current_week") || key == QLatin1String("next_week")) {
        const QDate base = key == QLatin1String("next_week") ? today.addDays(7) : today;
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and
        // a Sunday 6, to the Monday of the same week.
        first = base.addDays(1 - base.dayOfWeek());
        last = first.addDays(6);
    } else if (key == QLatin1String("current_month")) {
        first = QDate(today.year(), today.month(), 1);
        last = QDate(today.year(), today.month(), today.daysInMonth());
    } else if (custom) {
        // Any key not handled above lands here, not just "custom".
        first = custom->first;
        last = custom->second;
    }
    return {startOfLocalDay(first), endOfLocalDay(last)};
}

} // namespace intentions
