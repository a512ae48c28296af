/*
 * Declares the mass_schedules table and its row, companion and table types from one column list. A
 * schedule needs a time, its weekdays and a start date; valid_to may be null, and is_enabled
 * becomes 1 when an insert leaves it out.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// days_of_week holds a compact JSON array of weekday numbers, 0 = Monday .. 6 = Sunday
// (DaysOfWeekConverter writes and reads it).
#define SORVIA_MASS_SCHEDULES_COLUMNS(X)                                                                           \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(time, "time", Text, NotNull, noDefault, nullptr)                                                             \
    X(name, "name", Text, Nullable, noDefault, nullptr)                                                            \
    X(daysOfWeek, "days_of_week", Text, NotNull, noDefault, nullptr)                                               \
    X(validFrom, "valid_from", DateTime, NotNull, noDefault, nullptr)                                              \
    X(validTo, "valid_to", DateTime, Nullable, noDefault, nullptr)                                                 \
    X(isEnabled, "is_enabled", Boolean, NotNull, constant("1"), nullptr)

namespace db {
// The name is nullable, which lets upgrade step 50 add it to a table that already has rows.
SORVIA_DECLARE_TABLE(MassSchedule, MassSchedulesCompanion, MassSchedulesTable, "mass_schedules",
                     SORVIA_MASS_SCHEDULES_COLUMNS, id)
} // namespace db
