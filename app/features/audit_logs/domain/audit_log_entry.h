#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QString>

#include <optional>

namespace audit {

// One row of the local change journal as the history screens read it.
struct AuditLogEntry {
    QString id;
    QString parishId;
    QString userId;
    std::optional<QString> userEmail;
    QString action;
    QString affectedTable;
    std::optional<QString> recordId;
    std::optional<QString> oldValuesRaw;
    std::optional<QString> newValuesRaw;
    db::DateTime createdAt;

    struct DbFields {
        QString action{};
        QString affectedTable{};
        db::DateTime createdAt{};
        QString id{};
        std::optional<QString> newValues{};
        std::optional<QString> oldValues{};
        QString parishId{};
        std::optional<QString> recordId{};
        std::optional<QString> userEmail{};
        QString userId{};
    };

    // Never fails: the value texts are kept as stored.
    static AuditLogEntry fromDb(DbFields fields);
    // The values read from their texts when asked: a list of entries shows none of them, only an
    // opened entry does. A text that is not a JSON object gives none.
    std::optional<db::JsonObject> oldValues() const { return tryParseJson(oldValuesRaw); }
    std::optional<db::JsonObject> newValues() const { return tryParseJson(newValuesRaw); }
    // A JSON object as an ordered map; none for anything else, blank or broken text.
    static std::optional<db::JsonObject> tryParseJson(const std::optional<QString> &text);

    QString tableLabel() const;
    QString actionLabel() const;
    // The e-mail when known, else the user id.
    QString userText() const;

    // Values compare member by member, whatever their texts' spacing or order.
    bool operator==(const AuditLogEntry &o) const;
};

} // namespace audit
