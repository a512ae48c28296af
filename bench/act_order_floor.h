#pragma once

#include "base/utils/act_number_sort_utils.h"
#include "data/local/calendar_day.h"
#include "data/local/date_time.h"

#include <QString>

namespace bench {

// An act's key in the act-number order from its fields as stored: the instant as it is, the
// date's year (asked only of a number without one) without a look at the zone file, as the
// program reads them. A local QDateTime per act would make a floor pay a zone lookup per row.
inline ActNumberSortUtils::SortKey storedSortKey(const QString &actNumber, const db::DateTime &at)
{
    return ActNumberSortUtils::keyOf(actNumber, at.msecsSinceEpoch(), [&at] { return db::calendarDayOf(at).year(); });
}

} // namespace bench
