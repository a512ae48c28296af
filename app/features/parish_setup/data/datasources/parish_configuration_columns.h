#pragma once

#include "core/domain/parish_configuration.h"

#include <QJsonObject>
#include <QJsonValue>

#include <array>

// The columns of "parish_configurations" that the local store and the backend map alike.
namespace parish_configuration_columns {

struct TextColumn {
    const char *key;
    std::optional<QString> ParishConfiguration::*field;
};

// The plain text columns from the diocese to the account, in the order written rows list them.
inline constexpr std::array<TextColumn, 10> contactColumns{{
    {"diocese", &ParishConfiguration::diocese},
    {"deanery", &ParishConfiguration::deanery},
    {"address_street", &ParishConfiguration::addressStreet},
    {"address_city", &ParishConfiguration::addressCity},
    {"address_postal_code", &ParishConfiguration::addressPostalCode},
    {"address_country", &ParishConfiguration::addressCountry},
    {"phone_number", &ParishConfiguration::phoneNumber},
    {"email", &ParishConfiguration::email},
    {"website", &ParishConfiguration::website},
    {"account_number", &ParishConfiguration::accountNumber},
}};

// The module switches of a row: "modules_enabled_json", else the older "modules_enabled".
inline QJsonValue modulesValue(const QJsonObject &row)
{
    return row.contains(QLatin1String("modules_enabled_json")) ? row.value(QLatin1String("modules_enabled_json"))
                                                                : row.value(QLatin1String("modules_enabled"));
}

} // namespace parish_configuration_columns
