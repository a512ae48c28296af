/*
 * Holds the one expansion of the MassSchedule and companion definitions.
 */
#include "data/local/tables/mass_schedules.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(MassSchedule, MassSchedulesCompanion)
} // namespace db
