#pragma once

#include <QString>

#include <optional>

// The parish's own record; also the current-parish object everywhere.
struct ParishConfiguration {
    QString id = {};
    std::optional<QString> userId = std::nullopt;
    QString name = {};
    std::optional<QString> logoPath = std::nullopt;
    std::optional<QString> signaturePath = std::nullopt;

    bool operator==(const ParishConfiguration &) const = default;
};
