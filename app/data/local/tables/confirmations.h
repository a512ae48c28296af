#pragma once

#include "data/local/tables/syncable_table.h"

// The bishop is stored in bishop_performing under the field givenBy, the witness in
// witness_name under the field witness.
#define SORVIA_CONFIRMATIONS_COLUMNS(X)                                                                            \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(firstName, "first_name", Text, NotNull, noDefault, nullptr)                                                  \
    X(lastName, "last_name", Text, NotNull, noDefault, nullptr)                                                    \
    X(confirmationName, "confirmation_name", Text, Nullable, noDefault, nullptr)                                   \
    X(dateOfConfirmation, "date_of_confirmation", DateTime, NotNull, noDefault, nullptr)                           \
    X(birthDate, "birth_date", DateTime, Nullable, noDefault, nullptr)                                             \
    X(birthPlace, "birth_place", Text, Nullable, noDefault, nullptr)                                               \
    X(placeOfConfirmation, "place_of_confirmation", Text, Nullable, noDefault, nullptr)                            \
    X(certificateNumber, "certificate_number", Text, NotNull, constant("''"), nullptr)                             \
    X(bookNumber, "book_number", Text, Nullable, noDefault, nullptr)                                               \
    X(pageNumber, "page_number", Text, Nullable, noDefault, nullptr)                                               \
    X(entryNumberInBook, "entry_number_in_book", Text, Nullable, noDefault, nullptr)                               \
    X(givenBy, "bishop_performing", Text, Nullable, noDefault, nullptr)                                            \
    X(witness, "witness_name", Text, Nullable, noDefault, nullptr)                                                 \
    X(witnessOriginParish, "witness_origin_parish", Text, Nullable, noDefault, nullptr)                            \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(Confirmation, ConfirmationsCompanion, ConfirmationsTable, "confirmations",
                     SORVIA_CONFIRMATIONS_COLUMNS, id)
} // namespace db
