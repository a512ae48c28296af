#pragma once

#include "data/local/ordered_json.h"

#include <QString>

// Polish labels for the field names found in the journal's JSON texts (camelCase or
// snake_case), and the display text of a logged value. Also names dictated form fields.
class AuditFieldTranslator {
public:
    // The known label, else the name split into words with its first letter in capitals.
    static QString translate(const QString &fieldName);
    // "—" for none, null or a blank text; "Tak"/"Nie"; a text unchanged; numbers plainly.
    static QString formatValue(const db::JsonValue &value);
    // formatValue, except that a date field ("birthDate", "created_at" …) written as a number
    // (milliseconds or seconds since 1970) or as ISO text reads as a Polish date:
    // "dd.MM.yyyy", with " HH:mm" for a moment ("…At", "…DateTime").
    static QString formatField(const QString &fieldName, const db::JsonValue &value);
};
