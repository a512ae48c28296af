/*
 * Declares the marriages table and its row, companion and table types from one column list. Both
 * spouses' names, both witnesses and the date are required, while religion, birth data, place and
 * banns dates may be null. The certificate number cannot be null but has a default, so an insert
 * that leaves it out still succeeds. The upgrade ladder looks columns up by their SQL names, so
 * those have to match the strings used there, such as husband_witness_name.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// The witnesses are stored in husband_witness_name and wife_witness_name under the fields
// husbandWitness and wifeWitness.
#define SORVIA_MARRIAGES_COLUMNS(X)                                                                                \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(dateOfMarriage, "date_of_marriage", DateTime, NotNull, noDefault, nullptr)                                   \
    X(placeOfMarriage, "place_of_marriage", Text, Nullable, noDefault, nullptr)                                    \
    X(givenBy, "given_by", Text, Nullable, noDefault, nullptr)                                                     \
    X(husbandWitness, "husband_witness_name", Text, NotNull, noDefault, nullptr)                                   \
    X(wifeWitness, "wife_witness_name", Text, NotNull, noDefault, nullptr)                                         \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)                                                          \
    X(husbandFirstName, "husband_first_name", Text, NotNull, noDefault, nullptr)                                   \
    X(husbandLastName, "husband_last_name", Text, NotNull, noDefault, nullptr)                                     \
    X(husbandReligion, "husband_religion", Text, Nullable, noDefault, nullptr)                                     \
    X(husbandBirthDate, "husband_birth_date", DateTime, Nullable, noDefault, nullptr)                              \
    X(husbandBirthPlace, "husband_birth_place", Text, Nullable, noDefault, nullptr)                                \
    X(wifeFirstName, "wife_first_name", Text, NotNull, noDefault, nullptr)                                         \
    X(wifeLastName, "wife_last_name", Text, NotNull, noDefault, nullptr)                                           \
    X(wifeReligion, "wife_religion", Text, Nullable, noDefault, nullptr)                                           \
    X(wifeBirthDate, "wife_birth_date", DateTime, Nullable, noDefault, nullptr)                                    \
    X(wifeBirthPlace, "wife_birth_place", Text, Nullable, noDefault, nullptr)                                      \
    X(bannsPublishedDates, "banns_published_dates", DateTimeList, Nullable, noDefault, nullptr)                    \
    X(certificateNumber, "certificate_number", Text, NotNull, constant("''"), nullptr)

namespace db {
// Upgrade step 42 copies old rows into this shape, so a column made NotNull here needs its old
// nulls filled first, as that step does for the six name and witness columns. Both types must
// match those given to SORVIA_DEFINE_TABLE in marriages.cpp.
SORVIA_DECLARE_TABLE(Marriage, MarriagesCompanion, MarriagesTable, "marriages", SORVIA_MARRIAGES_COLUMNS, id)
} // namespace db
