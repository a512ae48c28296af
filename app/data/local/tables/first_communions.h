#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FIRST_COMMUNIONS_COLUMNS(X)                                                                         \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(firstName, "first_name", Text, NotNull, noDefault, nullptr)                                                  \
    X(lastName, "last_name", Text, NotNull, noDefault, nullptr)                                                    \
    X(birthDate, "birth_date", DateTime, Nullable, noDefault, nullptr)                                             \
    X(birthPlace, "birth_place", Text, Nullable, noDefault, nullptr)                                               \
    X(communionDate, "communion_date", DateTime, NotNull, noDefault, nullptr)                                      \
    X(placeOfCommunion, "place_of_communion", Text, Nullable, noDefault, nullptr)                                  \
    X(celebrantName, "celebrant_name", Text, Nullable, noDefault, nullptr)                                         \
    X(certificateNumber, "certificate_number", Text, NotNull, constant("''"), nullptr)                             \
    X(bookNumber, "book_number", Text, Nullable, noDefault, nullptr)                                               \
    X(pageNumber, "page_number", Text, Nullable, noDefault, nullptr)                                               \
    X(entryNumberInBook, "entry_number_in_book", Text, Nullable, noDefault, nullptr)                               \
    X(fatherName, "father_name", Text, Nullable, noDefault, nullptr)                                               \
    X(motherName, "mother_name", Text, Nullable, noDefault, nullptr)                                               \
    X(motherMaidenName, "mother_maiden_name", Text, Nullable, noDefault, nullptr)                                  \
    X(baptismDate, "baptism_date", DateTime, Nullable, noDefault, nullptr)                                         \
    X(baptismParish, "baptism_parish", Text, Nullable, noDefault, nullptr)                                         \
    X(baptismActNumber, "baptism_act_number", Text, Nullable, noDefault, nullptr)                                  \
    X(schoolName, "school_name", Text, Nullable, noDefault, nullptr)                                               \
    X(className, "class_name", Text, Nullable, noDefault, nullptr)                                                 \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FirstCommunionEntry, FirstCommunionsCompanion, FirstCommunionsTable, "first_communions",
                     SORVIA_FIRST_COMMUNIONS_COLUMNS, id)
} // namespace db
