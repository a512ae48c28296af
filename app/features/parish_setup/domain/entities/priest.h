#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QString>

#include <optional>

namespace db {
struct PriestRow;
}

// One priest of the parish. At most one priest of a parish is its main priest (the pastor);
// the priest list keeps that rule, not the record.
struct Priest {
    QString id = {};
    QString parishId = {};
    QString firstName = {};
    QString lastName = {};
    // Written before the name, such as "Ks." or "O.".
    std::optional<QString> title = std::nullopt;
    // Only carried from the local row; the screens never set it.
    std::optional<QString> authUserId = std::nullopt;
    db::DateTime createdAt = {};
    db::DateTime updatedAt = {};
    bool isSynced = false;
    bool isDeleted = false;
    bool isMain = false;

    struct Patch {
        std::optional<QString> id = {};
        std::optional<QString> parishId = {};
        std::optional<QString> firstName = {};
        std::optional<QString> lastName = {};
        std::optional<std::optional<QString>> title = {};
        std::optional<std::optional<QString>> authUserId = {};
        std::optional<db::DateTime> createdAt = {};
        std::optional<db::DateTime> updatedAt = {};
        std::optional<bool> isSynced = {};
        std::optional<bool> isDeleted = {};
        std::optional<bool> isMain = {};
    };

    Priest copyWith(const Patch &patch) const;

    // "id", "parish_id", "first_name", "last_name", "title" (null when absent), "auth_user_id"
    // (only when present), "created_at", "updated_at", "is_deleted", "is_main".
    db::JsonObject toJson() const;
    static Priest fromModel(const db::PriestRow &row);
    QString toString() const;

    bool operator==(const Priest &) const = default;
};

size_t qHash(const Priest &priest, size_t seed = 0);
