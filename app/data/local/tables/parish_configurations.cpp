/*
 * Expands the ParishConfigurationRow and companion definitions in one place.
 */
#include "data/local/tables/parish_configurations.h"

#include "data/local/table_impl.h"

namespace db {
SORVIA_DEFINE_TABLE(ParishConfigurationRow, ParishConfigurationsCompanion)
} // namespace db
