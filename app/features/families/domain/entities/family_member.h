#pragma once

#include "data/local/date_time.h"

#include <QString>

#include <optional>

namespace families {

// One person of a household. It carries no parish: the member belongs to its family's parish.
struct FamilyMember {
    QString id;
    QString familyId;
    QString firstName;
    QString lastName;
    std::optional<QString> confirmationName;
    // The person's place in the household as a Polish label, free text.
    QString function;
    std::optional<QString> marriageType;
    std::optional<QString> fatherMemberId;
    std::optional<QString> motherMemberId;
    std::optional<QString> spouseMemberId;
    std::optional<db::DateTime> dateOfBirth;
    std::optional<QString> contactInfo;
    std::optional<QString> placeOfBirth;
    bool isDeceased = false;
    std::optional<db::DateTime> dateOfDeath;
    std::optional<db::DateTime> weddingDate;
    // "parent", "child", "grandparent" or "other" as the member dialogs store it.
    std::optional<QString> memberRole;
    db::DateTime createdAt;
    db::DateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    bool operator==(const FamilyMember &) const = default;

    // As Family::Patch: unset members keep their value. The links, the confirmation name and
    // the marriage type are never replaced here.
    struct Patch {
        std::optional<QString> familyId{};
        std::optional<QString> firstName{};
        std::optional<QString> lastName{};
        std::optional<QString> function{};
        std::optional<db::DateTime> dateOfBirth{};
        std::optional<QString> contactInfo{};
        std::optional<QString> placeOfBirth{};
        std::optional<bool> isDeceased{};
        std::optional<db::DateTime> dateOfDeath{};
        std::optional<db::DateTime> weddingDate{};
        std::optional<QString> memberRole{};
        std::optional<db::DateTime> updatedAt{};
        std::optional<bool> isSynced{};
        std::optional<bool> isDeleted{};
    };
    FamilyMember copyWith(const Patch &patch) const;

    // A new member of the family: fresh id, empty names, function "Członek", living.
    static FamilyMember initial(const QString &familyId);
};

} // namespace families
