#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QString>

#include <optional>

// The families feature's own records. The local tables' row classes (db::Family,
// db::FamilyMember) are namesakes that live in the table layer.
namespace families {

// One household of the parish card file.
struct Family {
    QString id;
    QString parishId;
    std::optional<QString> addressStreet;
    // As written ("12A"); the visit route reads its leading digits.
    std::optional<QString> addressHouseNumber;
    std::optional<QString> addressApartmentNumber;
    std::optional<QString> addressPostalCode;
    std::optional<QString> addressCity;
    bool attentionRequired = false;
    std::optional<QString> attentionNotes;
    std::optional<QString> financialNotes;
    std::optional<QString> notes;
    std::optional<QString> familyName;
    std::optional<QString> priestId;
    db::DateTime createdAt;
    db::DateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    bool operator==(const Family &) const = default;

    // What copyWith may replace; an unset member keeps the current value, so copyWith never
    // clears a field. Dialogs that clear emptied fields assign them on a copy instead.
    struct Patch {
        std::optional<QString> parishId{};
        std::optional<QString> addressStreet{};
        std::optional<QString> addressHouseNumber{};
        std::optional<QString> addressApartmentNumber{};
        std::optional<QString> addressPostalCode{};
        std::optional<QString> addressCity{};
        std::optional<bool> attentionRequired{};
        std::optional<QString> notes{};
        std::optional<QString> familyName{};
        std::optional<db::DateTime> updatedAt{};
        std::optional<bool> isSynced{};
        std::optional<bool> isDeleted{};
    };
    Family copyWith(const Patch &patch) const;

    // A new, empty family of the parish: a fresh id, now (UTC) as both times, nothing synced.
    static Family initial(const QString &parishId);

    // The 17 fields under their snake_case names, in record order; absent values as null.
    db::JsonObject toJson() const;
};

} // namespace families
