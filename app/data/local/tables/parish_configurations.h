/*
 * Declares the parish_configurations table and its row, companion and table types from one column
 * list. It opens with the optional form of parish_id, nullable and without a foreign key, so a
 * configuration can exist with no parishes row behind it. Name, country and finance access level
 * cannot be null; the last two default to Polska and pastor_only, so of the table's own columns an
 * insert must supply only the name. The two payment secrets are SecretText instead of Text, which
 * sets them apart from the publishable key beside them.
 */
#pragma once

#include "data/local/tables/syncable_table.h"

// The payment-provider secret key and webhook secret stay in the table for compatibility but
// never appear in a row's JSON or text form.
#define SORVIA_PARISH_CONFIGURATIONS_COLUMNS(X)                                                                    \
    SORVIA_SYNCABLE_TABLE_OPTIONAL_PARISH(X)                                                                       \
    X(userId, "user_id", Text, Nullable, noDefault, nullptr)                                                       \
    X(name, "name", Text, NotNull, noDefault, nullptr)                                                             \
    X(shortName, "short_name", Text, Nullable, noDefault, nullptr)                                                 \
    X(parishCode, "parish_code", Text, Nullable, noDefault, nullptr)                                               \
    X(diocese, "diocese", Text, Nullable, noDefault, nullptr)                                                      \
    X(deanery, "deanery", Text, Nullable, noDefault, nullptr)                                                      \
    X(addressStreet, "address_street", Text, Nullable, noDefault, nullptr)                                         \
    X(addressCity, "address_city", Text, Nullable, noDefault, nullptr)                                             \
    X(addressPostalCode, "address_postal_code", Text, Nullable, noDefault, nullptr)                                \
    X(addressCountry, "address_country", Text, NotNull, constant("'Polska'"), nullptr)                             \
    X(phoneNumber, "phone_number", Text, Nullable, noDefault, nullptr)                                             \
    X(email, "email", Text, Nullable, noDefault, nullptr)                                                          \
    X(website, "website", Text, Nullable, noDefault, nullptr)                                                      \
    X(accountNumber, "account_number", Text, Nullable, noDefault, nullptr)                                         \
    X(pdfStylePreference, "pdf_style_preference", Text, Nullable, noDefault, nullptr)                              \
    X(modulesEnabledJson, "modules_enabled_json", ModulesMap, Nullable, noDefault, nullptr)                        \
    X(logoPath, "logo_path", Text, Nullable, noDefault, nullptr)                                                   \
    X(logoMime, "logo_mime", Text, Nullable, noDefault, nullptr)                                                   \
    X(signaturePath, "signature_path", Text, Nullable, noDefault, nullptr)                                         \
    X(signatureMime, "signature_mime", Text, Nullable, noDefault, nullptr)                                         \
    X(stripePublishableKey, "stripe_publishable_key", Text, Nullable, noDefault, nullptr)                          \
    X(stripeSecretKey, "stripe_secret_key", SecretText, Nullable, noDefault, nullptr)                              \
    X(stripeWebhookSecret, "stripe_webhook_secret", SecretText, Nullable, noDefault, nullptr)                      \
    X(financeAccessLevel, "finance_access_level", Text, NotNull, constant("'pastor_only'"), nullptr)

namespace db {
// priests.parish_id refers to this table and not to parishes. Upgrade steps 33 and 35 add the logo
// and signature columns from the definitions here, while steps 47 and 54 spell out their own ALTER
// statements, so a change to finance_access_level, short_name or parish_code here does not change
// what those two steps execute.
SORVIA_DECLARE_TABLE(ParishConfigurationRow, ParishConfigurationsCompanion, ParishConfigurationsTable,
                     "parish_configurations", SORVIA_PARISH_CONFIGURATIONS_COLUMNS, id)
} // namespace db
