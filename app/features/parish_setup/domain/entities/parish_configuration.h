/*
 * Plain value record of one parish, handed between the local store, the backend and the
 * repository, with unset optionals standing for values not given.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The parish's own record; also the current-parish object everywhere.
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
    std::optional<QString> logoPath = std::nullopt;
    std::optional<QString> signaturePath = std::nullopt;
    std::optional<QString> financeAccessLevel = std::nullopt;
    std::optional<QDateTime> createdAt = std::nullopt;
    std::optional<QDateTime> updatedAt = std::nullopt;
    // A new record starts unsynced; the repository's reconcile leaves such a copy to the outbox
    // and does not read the backend for it.
    bool isSynced = false;
    bool isDeleted = false;

    // Compares every field, timestamps and sync flag included, so sameContent resets those on
    // copies before using it.
    bool operator==(const ParishConfiguration &) const = default;
};
