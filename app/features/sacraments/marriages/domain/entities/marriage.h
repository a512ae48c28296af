#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// The register's own types. The local table's row class (db::Marriage) is a namesake that
// lives elsewhere.
namespace marriages {

// What copyWith may change; an unset member keeps the current value, so an optional field
// cannot be cleared this way (build a new record for that).
struct MarriagePatch {
    std::optional<QString> parishId;
    std::optional<QString> husbandFirstName;
    std::optional<QString> husbandLastName;
    std::optional<QString> husbandReligion;
    std::optional<db::DateTime> husbandBirthDate;
    std::optional<QString> husbandBirthPlace;
    std::optional<QString> wifeFirstName;
    std::optional<QString> wifeLastName;
    std::optional<QString> wifeReligion;
    std::optional<db::DateTime> wifeBirthDate;
    std::optional<QString> wifeBirthPlace;
    std::optional<db::DateTime> marriageDate;
    std::optional<QString> marriagePlace;
    std::optional<QString> certificateNumber;
    std::optional<QString> priestPerforming;
    std::optional<QString> husbandWitnessName;
    std::optional<QString> wifeWitnessName;
    std::optional<QString> notes;
    std::optional<db::DateTime> updatedAt;
    std::optional<bool> isSynced;
};

// One act of the marriage register. Fields in the order of equality and hash.
struct Marriage {
    QString id;
    QString parishId;
    QString husbandFirstName;
    QString husbandLastName;
    std::optional<QString> husbandReligion;
    std::optional<db::DateTime> husbandBirthDate;
    std::optional<QString> husbandBirthPlace;
    QString wifeFirstName;
    QString wifeLastName;
    std::optional<QString> wifeReligion;
    std::optional<db::DateTime> wifeBirthDate;
    std::optional<QString> wifeBirthPlace;
    db::DateTime marriageDate;
    std::optional<QString> marriagePlace;
    // As written in the book (free text such as 12/2024); may be empty.
    QString certificateNumber;
    std::optional<QString> priestPerforming;
    std::optional<QString> husbandWitnessName;
    std::optional<QString> wifeWitnessName;
    // Kept on this device only; absent and empty both mean no banns recorded.
    std::optional<QList<db::DateTime>> bannsPublishedDates;
    std::optional<QString> notes;
    db::DateTime createdAt;
    db::DateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    // id, bannsPublishedDates, createdAt and isDeleted are always carried over.
    Marriage copyWith(const MarriagePatch &patch) const;

    // The 24 fields under their own names; dates as ISO texts, absent values as null.
    db::JsonObject toJson() const;

    bool operator==(const Marriage &) const = default;
};

size_t qHash(const Marriage &m, size_t seed = 0);

// The list item: one act with the couple's display names.
struct MarriageWithSpouses {
    Marriage marriage;

    // First and last name joined by one blank, blank parts dropped; "Brak danych" when none.
    QString husbandName() const;
    QString wifeName() const;
    // "<husband> i <wife>"
    QString fullNames() const;

    // {"marriage": the act's own JSON}
    db::JsonObject toJson() const;

    bool operator==(const MarriageWithSpouses &) const = default;
};

// ISO text of a date-time as held: milliseconds, "Z" only for UTC values.
QString isoText(const db::DateTime &dt);
db::JsonValue isoTextOrNull(const std::optional<db::DateTime> &dt);
db::JsonValue textOrNull(const std::optional<QString> &text);
db::JsonValue isoListOrNull(const std::optional<QList<db::DateTime>> &dates);

} // namespace marriages

Q_DECLARE_METATYPE(marriages::Marriage)
