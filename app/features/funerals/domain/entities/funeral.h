#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace funerals {

// A backend row that cannot be read: a key read as text holds a number, a boolean, a list or
// an object.
class FuneralFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What copyWith may change; an unset member keeps the current value, so an optional field
// cannot be set back to absent this way.
struct FuneralPatch {
    std::optional<QString> parishId;
    std::optional<db::DateTime> funeralDate;
    std::optional<QString> burialPlace;
    std::optional<QString> priestPerforming;
    std::optional<QString> notes;
    std::optional<QString> cemeteryName;
    std::optional<db::DateTime> updatedAt;
    std::optional<bool> isSynced;
    std::optional<bool> isDeleted;
};

// One entry of the book of the deceased. Members in the order of equality, hash and the
// server JSON form.
struct Funeral {
    QString id;
    QString parishId;
    // Free text as written in the book; may be empty.
    QString funeralActNumber;
    QString deceasedFirstName;
    QString deceasedLastName;
    db::DateTime birthDate;
    QString birthPlace;
    QString deathPlace;
    QString causeOfDeath;
    QString priestTitle;
    QString diocese;
    db::DateTime deathDate;
    // The register's sort and paging key.
    db::DateTime funeralDate;
    std::optional<QString> burialPlace;
    // May begin with the title.
    std::optional<QString> priestPerforming;
    std::optional<QString> notes;
    std::optional<db::DateTime> rosaryDateTime;
    std::optional<db::DateTime> churchCeremonyDateTime;
    std::optional<QString> cemeteryName;
    std::optional<QString> cemeteryPlot;
    bool allowOnlineIntentions = true;
    bool isPublishedOnWeb = true;
    db::DateTime createdAt;
    db::DateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    Funeral copyWith(const FuneralPatch &patch) const;

    // The server JSON form: the 26 keys in member order; dates as ISO text, absent ones null.
    db::JsonObject toJson() const;
    // The lenient reader of the server JSON form: missing keys and unreadable dates fall back,
    // booleans are read from numbers and texts too. Throws FuneralFormatError only for a text
    // key holding a value of another kind.
    static Funeral fromJson(const QJsonObject &json);

    bool operator==(const Funeral &) const = default;
};

size_t qHash(const Funeral &f, size_t seed = 0);

// ISO text of a date-time as held: milliseconds (microseconds when not zero), "Z" for UTC.
QString isoText(const db::DateTime &dt);

// The birth date an act holds when the office gave none (the stored column takes a date):
// 1 January 1900, 00:00 local time, as an empty import cell gives. Shown and printed as none.
db::DateTime unknownBirthDate();
bool isUnknownBirthDate(const db::DateTime &birthDate);

} // namespace funerals

Q_DECLARE_METATYPE(funerals::Funeral)
