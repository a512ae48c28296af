#pragma once

#include <QDate>
#include <QStringList>

// The act number offered for a new register entry: one above the highest number of the
// current year, a slash and the year.
class SacramentNumberUtils {
public:
    static QString suggestNextNumber(const QStringList &existing, QDate today = QDate::currentDate());
    // Highest N among the numbers written "N/year"; 0 when there is none.
    static qint64 findMaxNumberForYear(const QStringList &numbers, int year);
};
