#pragma once

#include "data/local/converters.h"
#include "data/local/date_time.h"

#include <QString>

#include <optional>

// The names of the module switches that a new configuration turns on.
inline const QStringList allParishModules = {QStringLiteral("baptisms"),  QStringLiteral("confirmations"),
                                             QStringLiteral("marriages"), QStringLiteral("funerals"),
                                             QStringLiteral("intentions"), QStringLiteral("documents")};

// The six modules, each on.
db::ModulesEnabledMap allModulesEnabled();

// The parish's own record; also the current-parish object everywhere. A plain value: copies
// share nothing. Whether a parish counts as configured is decided where the name is used.
struct ParishConfiguration {
    QString id = {};
    std::optional<QString> userId = std::nullopt;
    QString name = {};
    std::optional<QString> shortName = std::nullopt;
    std::optional<QString> parishCode = std::nullopt;
    std::optional<QString> diocese = std::nullopt;
    std::optional<QString> deanery = std::nullopt;
    std::optional<QString> addressStreet = std::nullopt;
    std::optional<QString> addressCity = std::nullopt;
    std::optional<QString> addressPostalCode = std::nullopt;
    std::optional<QString> addressCountry = std::nullopt;
    std::optional<QString> phoneNumber = std::nullopt;
    std::optional<QString> email = std::nullopt;
    std::optional<QString> website = std::nullopt;
    std::optional<QString> accountNumber = std::nullopt;
    std::optional<QString> pdfStylePreference = std::nullopt;
    // Equal when the entries are, in any order; an empty map differs from none.
    std::optional<db::ModulesEnabledMap> modulesEnabled = std::nullopt;
    // A local file path, a "data:" URI, or a storage object path of "parish-assets".
    std::optional<QString> logoPath = std::nullopt;
    std::optional<QString> signaturePath = std::nullopt;
    // Carried but never filled by this program.
    std::optional<QString> stripePublishableKey = std::nullopt;
    std::optional<QString> stripeSecretKey = std::nullopt;
    std::optional<QString> stripeWebhookSecret = std::nullopt;
    // Timestamps keep their zone: a UTC value never equals a local one.
    db::DateTime createdAt = {};
    db::DateTime updatedAt = {};
    bool isSynced = false;
    bool isDeleted = false;
    QString financeAccessLevel = QStringLiteral("pastor_only");

    // The fields to change in copyWith: an unset member keeps the value; for an optional
    // field, a set member holding none clears it (use `cleared`).
    struct Patch {
        std::optional<QString> id = {};
        std::optional<std::optional<QString>> userId = {};
        std::optional<QString> name = {};
        std::optional<std::optional<QString>> shortName = {};
        std::optional<std::optional<QString>> parishCode = {};
        std::optional<std::optional<QString>> diocese = {};
        std::optional<std::optional<QString>> deanery = {};
        std::optional<std::optional<QString>> addressStreet = {};
        std::optional<std::optional<QString>> addressCity = {};
        std::optional<std::optional<QString>> addressPostalCode = {};
        std::optional<std::optional<QString>> addressCountry = {};
        std::optional<std::optional<QString>> phoneNumber = {};
        std::optional<std::optional<QString>> email = {};
        std::optional<std::optional<QString>> website = {};
        std::optional<std::optional<QString>> accountNumber = {};
        std::optional<std::optional<QString>> pdfStylePreference = {};
        std::optional<std::optional<db::ModulesEnabledMap>> modulesEnabled = {};
        std::optional<std::optional<QString>> logoPath = {};
        std::optional<std::optional<QString>> signaturePath = {};
        std::optional<std::optional<QString>> stripePublishableKey = {};
        std::optional<std::optional<QString>> stripeSecretKey = {};
        std::optional<std::optional<QString>> stripeWebhookSecret = {};
        std::optional<db::DateTime> createdAt = {};
        std::optional<db::DateTime> updatedAt = {};
        std::optional<bool> isSynced = {};
        std::optional<bool> isDeleted = {};
        std::optional<QString> financeAccessLevel = {};
    };

    ParishConfiguration copyWith(const Patch &patch) const;

    // "ParishConfiguration(id: …, userId: …, …, financeAccessLevel: …)"; set secrets are masked.
    QString toString() const;

    bool operator==(const ParishConfiguration &) const = default;
};

size_t qHash(const ParishConfiguration &configuration, size_t seed = 0);

// For a Patch member of an optional field: clears the field.
template <typename T>
std::optional<std::optional<T>> cleared()
{
    return std::optional<std::optional<T>>(std::in_place, std::nullopt);
}

// The text that stands for a set secret in text forms.
inline const QString maskedSecretText = QStringLiteral("********");
