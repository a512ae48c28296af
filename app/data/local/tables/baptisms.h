#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_BAPTISMS_COLUMNS(X)                                                                                 \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(baptismNumber, "baptism_number", Text, NotNull, noDefault, nullptr)                                          \
    X(baptizedFirstName, "baptized_first_name", Text, NotNull, noDefault, nullptr)                                 \
    X(baptizedLastName, "baptized_last_name", Text, NotNull, noDefault, nullptr)                                   \
    X(baptismDate, "baptism_date", DateTime, NotNull, noDefault, nullptr)                                          \
    X(birthDate, "birth_date", DateTime, Nullable, noDefault, nullptr)                                             \
    X(birthCertificateNumber, "birth_certificate_number", Text, NotNull, noDefault, nullptr)                       \
    X(birthPlace, "birth_place", Text, NotNull, noDefault, nullptr)                                                \
    X(priestTitle, "priest_title", Text, Nullable, noDefault, nullptr)                                             \
    X(priestFirstName, "priest_first_name", Text, NotNull, noDefault, nullptr)                                     \
    X(priestLastName, "priest_last_name", Text, NotNull, noDefault, nullptr)                                       \
    X(fatherFirstName, "father_first_name", Text, NotNull, noDefault, nullptr)                                     \
    X(fatherLastName, "father_last_name", Text, NotNull, noDefault, nullptr)                                       \
    X(fatherAge, "father_age", Integer, Nullable, noDefault, nullptr)                                              \
    X(fatherReligion, "father_religion", Text, NotNull, noDefault, nullptr)                                        \
    X(fatherAddress, "father_address", Text, NotNull, noDefault, nullptr)                                          \
    X(fatherOccupation, "father_occupation", Text, Nullable, noDefault, nullptr)                                   \
    X(motherFirstName, "mother_first_name", Text, NotNull, noDefault, nullptr)                                     \
    X(motherLastName, "mother_last_name", Text, NotNull, noDefault, nullptr)                                       \
    X(motherMaidenName, "mother_maiden_name", Text, Nullable, noDefault, nullptr)                                  \
    X(motherAge, "mother_age", Integer, Nullable, noDefault, nullptr)                                              \
    X(motherReligion, "mother_religion", Text, NotNull, noDefault, nullptr)                                        \
    X(motherAddress, "mother_address", Text, NotNull, noDefault, nullptr)                                          \
    X(motherOccupation, "mother_occupation", Text, Nullable, noDefault, nullptr)                                   \
    X(parentsConnectionType, "parents_connection_type", Text, NotNull, noDefault, nullptr)                         \
    X(godfatherFirstName, "godfather_first_name", Text, NotNull, noDefault, nullptr)                               \
    X(godfatherLastName, "godfather_last_name", Text, NotNull, noDefault, nullptr)                                 \
    X(godfatherAge, "godfather_age", Integer, Nullable, noDefault, nullptr)                                        \
    X(godfatherReligion, "godfather_religion", Text, NotNull, noDefault, nullptr)                                  \
    X(godfatherAddress, "godfather_address", Text, NotNull, noDefault, nullptr)                                    \
    X(godfatherOccupation, "godfather_occupation", Text, Nullable, noDefault, nullptr)                             \
    X(godmotherFirstName, "godmother_first_name", Text, NotNull, noDefault, nullptr)                               \
    X(godmotherLastName, "godmother_last_name", Text, NotNull, noDefault, nullptr)                                 \
    X(godmotherAge, "godmother_age", Integer, Nullable, noDefault, nullptr)                                        \
    X(godmotherReligion, "godmother_religion", Text, NotNull, noDefault, nullptr)                                  \
    X(godmotherAddress, "godmother_address", Text, NotNull, noDefault, nullptr)                                    \
    X(godmotherOccupation, "godmother_occupation", Text, Nullable, noDefault, nullptr)                             \
    X(priestEntries, "priest_entries", Text, Nullable, noDefault, nullptr)                                         \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(Baptism, BaptismsCompanion, BaptismsTable, "baptisms", SORVIA_BAPTISMS_COLUMNS, id)
} // namespace db
