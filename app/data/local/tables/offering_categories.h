/*
 * Declares the offering_categories table and its row, companion and table types from one column
 * list.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// Beyond the shared columns only the name has to be given. A category inserted without the rest is
// active (1), not a system one (0), and has sort order 0.
#define SORVIA_OFFERING_CATEGORIES_COLUMNS(X)                                                                      \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(name, "name", Text, NotNull, noDefault, nullptr)                                                             \
    X(description, "description", Text, Nullable, noDefault, nullptr)                                             \
    X(icon, "icon", Text, Nullable, noDefault, nullptr)                                                            \
    X(isSystem, "is_system", Boolean, NotNull, constant("0"), nullptr)                                             \
    X(sortOrder, "sort_order", Integer, NotNull, constant("0"), nullptr)                                           \
    X(isActive, "is_active", Boolean, NotNull, constant("1"), nullptr)

namespace db {
// offerings.category_id refers to this table, so upgrade step 47 creates it first.
SORVIA_DECLARE_TABLE(OfferingCategory, OfferingCategoriesCompanion, OfferingCategoriesTable, "offering_categories",
                     SORVIA_OFFERING_CATEGORIES_COLUMNS, id)
} // namespace db
