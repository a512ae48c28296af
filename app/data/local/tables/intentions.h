/*
 * Declares the intentions table and its row, companion and table types from a single column list.
 * An intention must name its type, while its priest and its mass may be null, so it can be stored
 * before either is known. Because the types share the list, a column is added or changed in one
 * place.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// An insert that leaves out is_paid or is_recorded gets 0, whereas amount has no default and must
// be given. mass_id is nullable, so step 49 of the upgrade ladder can add it to a filled table and
// leave old rows at null.
#define SORVIA_INTENTIONS_COLUMNS(X)                                                                               \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(intentionTypeId, "intention_type_id", Text, NotNull, noDefault, "REFERENCES intention_types (id)")           \
    X(priestId, "priest_id", Text, Nullable, noDefault, "REFERENCES priests (id)")                                 \
    X(intentionDate, "intention_date", DateTime, NotNull, noDefault, nullptr)                                      \
    X(time, "time", Text, Nullable, noDefault, nullptr)                                                            \
    X(description, "description", Text, NotNull, noDefault, nullptr)                                               \
    X(orderedBy, "ordered_by", Text, NotNull, noDefault, nullptr)                                                  \
    X(amount, "amount", Real, NotNull, noDefault, nullptr)                                                         \
    X(isPaid, "is_paid", Boolean, NotNull, constant("0"), nullptr)                                                 \
    X(isRecorded, "is_recorded", Boolean, NotNull, constant("0"), nullptr)                                         \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)                                                          \
    X(massId, "mass_id", Text, Nullable, noDefault, "REFERENCES masses (id)")

namespace db {
SORVIA_DECLARE_TABLE(Intention, IntentionsCompanion, IntentionsTable, "intentions", SORVIA_INTENTIONS_COLUMNS, id)
} // namespace db
