#pragma once

#include "features/families/domain/entities/family.h"

#include <QList>

#include <optional>

namespace families {

enum class FamilyStatus { initial, loading, loaded, error };

// "FamilyStatus." and the member's name.
QString familyStatusText(FamilyStatus status);

// The family list of the current parish. The error message means something only while the
// status is error; a later copy keeps it unless given.
struct FamilyState {
    FamilyStatus status = FamilyStatus::initial;
    QList<Family> families;
    std::optional<QString> errorMessage;
    bool hasMore = false;

    bool operator==(const FamilyState &) const = default;

    struct Patch {
        std::optional<FamilyStatus> status{};
        std::optional<QList<Family>> families{};
        std::optional<QString> errorMessage{};
        std::optional<bool> hasMore{};
    };
    FamilyState copyWith(const Patch &patch) const;
};

// One member as the duplicate-person scan compares them.
struct ParishionerRecord {
    QString id;
    QString firstName;
    QString lastName;

    bool operator==(const ParishionerRecord &) const = default;
};

} // namespace families
