#pragma once

#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QJsonObject>
#include <QJsonValue>

#include <stdexcept>

namespace marriages {

// A backend row that cannot be read as a whole (banns not a list of dates, a flag that is
// not a boolean).
class MarriageFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The act with its mapping to and from the backend row of table "marriages". Reading is
// lenient: older and other clients wrote the same values under other keys.
struct MarriageModel : Marriage {
    MarriageModel() = default;
    static MarriageModel fromEntity(const Marriage &marriage) { return MarriageModel(marriage); }
    Marriage toEntity() const { return *this; }

    // Throws MarriageFormatError; every other malformed value falls back to the next key.
    static MarriageModel fromJson(const QJsonObject &json);
    // The backend keys in their documented order, every key present.
    db::JsonObject toJson() const;

    bool operator==(const MarriageModel &o) const { return toEntity() == o.toEntity(); }
    bool operator==(const Marriage &) const = delete;

    // The four readers of one raw value.
    static std::optional<QString> stringOrNull(const QJsonValue &v);
    static QString stringOrEmpty(const QJsonValue &v);
    static std::optional<db::DateTime> dateTimeOrNull(const QJsonValue &v);
    static db::DateTime requiredDateTime(const QJsonValue &first, const QJsonValue &second,
                                         const std::optional<db::DateTime> &fallback);

private:
    explicit MarriageModel(const Marriage &m) : Marriage(m) {}
};

} // namespace marriages
