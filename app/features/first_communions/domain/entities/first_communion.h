#pragma once

#include "data/local/date_time.h"
#include "features/sacraments/common/register_list_types.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

namespace first_communions {

// What copyWith may change: the register only moves an entry to a parish or marks it synced.
struct FirstCommunionPatch {
    std::optional<QString> parishId = std::nullopt;
    std::optional<bool> isSynced = std::nullopt;
};

// One entry of the book of first Holy Communion. Fields in the order of equality and hash.
struct FirstCommunion {
    QString id;
    QString parishId;
    QString firstName;
    QString lastName;
    std::optional<db::DateTime> birthDate;
    std::optional<QString> birthPlace;
    db::DateTime communionDate;
    std::optional<QString> placeOfCommunion;
    std::optional<QString> celebrantName;
    // As written in the book (free text such as 12/2024); may be empty.
    QString certificateNumber;
    std::optional<QString> bookNumber;
    std::optional<QString> pageNumber;
    std::optional<QString> entryNumberInBook;
    // Each parent's full name in one text.
    std::optional<QString> fatherName;
    std::optional<QString> motherName;
    std::optional<QString> motherMaidenName;
    std::optional<db::DateTime> baptismDate;
    std::optional<QString> baptismParish;
    std::optional<QString> baptismActNumber;
    std::optional<QString> schoolName;
    std::optional<QString> className;
    std::optional<QString> notes;
    db::DateTime createdAt;
    db::DateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    // First and last name with one blank, trimmed as a whole.
    QString fullName() const;
    FirstCommunion copyWith(const FirstCommunionPatch &patch = {}) const;

    bool operator==(const FirstCommunion &) const = default;
};

size_t qHash(const FirstCommunion &c, size_t seed = 0);

// The list's phase and state: the shared register list state over this record.
using FirstCommunionStatus = RegisterListStatus;
using FirstCommunionState = RegisterListState<FirstCommunion>;
// "FirstCommunionStatus." + the value's name.
QString firstCommunionStatusText(FirstCommunionStatus status);

// Reads one backend row strictly: throws std::runtime_error on a value of the wrong kind,
// a missing id, parish or date. A missing "is_synced" reads as synced.
FirstCommunion firstCommunionFromBackendRow(const QJsonObject &row);

} // namespace first_communions

Q_DECLARE_METATYPE(first_communions::FirstCommunion)
