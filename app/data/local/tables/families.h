#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FAMILIES_COLUMNS(X)                                                                                 \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(addressStreet, "address_street", Text, Nullable, noDefault, nullptr)                                         \
    X(addressHouseNumber, "address_house_number", Text, Nullable, noDefault, nullptr)                              \
    X(addressApartmentNumber, "address_apartment_number", Text, Nullable, noDefault, nullptr)                      \
    X(addressPostalCode, "address_postal_code", Text, Nullable, noDefault, nullptr)                                \
    X(addressCity, "address_city", Text, Nullable, noDefault, nullptr)                                             \
    X(attentionRequired, "attention_required", Boolean, NotNull, constant("0"), nullptr)                           \
    X(attentionNotes, "attention_notes", Text, Nullable, noDefault, nullptr)                                       \
    X(financialNotes, "financial_notes", Text, Nullable, noDefault, nullptr)                                       \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)                                                          \
    X(familyName, "family_name", Text, Nullable, noDefault, nullptr)                                               \
    X(priestId, "priest_id", Text, Nullable, noDefault, "REFERENCES priests (id)")

namespace db {
SORVIA_DECLARE_TABLE(Family, FamiliesCompanion, FamiliesTable, "families", SORVIA_FAMILIES_COLUMNS, id)
} // namespace db
