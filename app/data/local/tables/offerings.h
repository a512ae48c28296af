/*
 * Declares the offerings table and its row, companion and table types from one column list. An
 * offering needs an amount and a date; its category, intention, campaign, donor and recorder may
 * all be null. Category and intention are declared as foreign keys, whereas campaign_id is plain
 * text that this table does not tie to another one.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// An insert that leaves out currency and payment method gets PLN and cash. The single quotes
// belong to the SQL literal and are not stored.
#define SORVIA_OFFERINGS_COLUMNS(X)                                                                                \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(categoryId, "category_id", Text, Nullable, noDefault, "REFERENCES offering_categories (id)")                 \
    X(intentionId, "intention_id", Text, Nullable, noDefault, "REFERENCES intentions (id)")                        \
    X(campaignId, "campaign_id", Text, Nullable, noDefault, nullptr)                                               \
    X(amount, "amount", Real, NotNull, noDefault, nullptr)                                                         \
    X(currency, "currency", Text, NotNull, constant("'PLN'"), nullptr)                                             \
    X(paymentMethod, "payment_method", Text, NotNull, constant("'cash'"), nullptr)                                 \
    X(paymentReference, "payment_reference", Text, Nullable, noDefault, nullptr)                                   \
    X(description, "description", Text, Nullable, noDefault, nullptr)                                             \
    X(donorName, "donor_name", Text, Nullable, noDefault, nullptr)                                                 \
    X(offeringDate, "offering_date", DateTime, NotNull, noDefault, nullptr)                                        \
    X(recordedBy, "recorded_by", Text, Nullable, noDefault, nullptr)

namespace db {
SORVIA_DECLARE_TABLE(OfferingRow, OfferingsCompanion, OfferingsTable, "offerings", SORVIA_OFFERINGS_COLUMNS, id)
} // namespace db
