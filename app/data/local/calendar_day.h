#pragma once

#include "data/local/date_time.h"

#include <QDate>
#include <QString>

namespace db {

// The calendar day of a value in its own time (UTC or local), without a look at the zone file.
QDate calendarDayOf(const DateTime &value);
// That day as "yyyy-MM-dd".
QString isoDayOf(const DateTime &value);

} // namespace db
