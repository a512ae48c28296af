#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace intentions {

// Polish date texts of the intention printouts and messages: "sobota, 19 grudnia 2026"
// (weekday, day, month in the genitive, year) and "19.12.2026".
QString polishLongDate(const QDate &date);
QString polishShortDate(const QDate &date);
// "dd.MM.yyyy (EEEE)" with the Polish weekday name.
QString polishDateWithWeekday(const QDate &date);
// The Polish weekday name, lower case.
QString polishWeekday(const QDate &date);

} // namespace intentions
