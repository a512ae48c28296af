/*
 * Finds the highest number used in a year among texts such as "12/2024" and offers the one above
 * it, so gaps lower down stay unfilled.
 */
#include "base/utils/sacrament_number_utils.h"

#include "base/utils/whole_number.h"

qint64 SacramentNumberUtils::findMaxNumberForYear(const QStringList &numbers, int year)
{
    const QString suffix = QLatin1Char('/') + QString::number(year);
    qint64 max = 0;
    for (const QString &number : numbers) {
        if (!number.endsWith(suffix))
            continue;
        // "12/2024" counts as 12; "12a/2024" is passed over.
        if (auto n = parseWholeNumber(number.left(number.size() - suffix.size())); n && *n > max)
            max = *n;
    }
    return max;
}

QString SacramentNumberUtils::suggestNextNumber(const QStringList &existing, QDate today)
{
    const int year = today.year();
    return QString::number(findMaxNumberForYear(existing, year) + 1) + QLatin1Char('/') + QString::number(year);
}
