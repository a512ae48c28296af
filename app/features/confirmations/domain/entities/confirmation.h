#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"
#include "features/sacraments/common/register_list_types.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The register's own types. The local table's row class (db::Confirmation) is a namesake
// that lives with the tables.
namespace confirmations {

// What copyWith may change; an unset member keeps the current value, so no field can be
// cleared this way.
struct ConfirmationPatch {
    std::optional<QString> bishopPerforming;
    std::optional<QString> bookNumber;
    std::optional<db::DateTime> confirmationDate;
    std::optional<QString> confirmationPlace;
    std::optional<bool> isSynced;
    std::optional<QString> notes;
    std::optional<QString> pageNumber;
    std::optional<QString> parishId;
    std::optional<db::DateTime> updatedAt;
    std::optional<QString> witnessName;
};

// One act of the parish's book of confirmations. Fields in the order of equality and hash.
struct Confirmation {
    QString id;
    QString parishId;
    QString firstName;
    QString lastName;
    // The name taken at confirmation (patron).
    std::optional<QString> confirmationName;
    db::DateTime confirmationDate;
    std::optional<db::DateTime> birthDate;
    std::optional<QString> birthPlace;
    std::optional<QString> confirmationPlace;
    // The act number as written in the book; may be empty.
    QString certificateNumber;
    // Where the act stands in the paper book.
    std::optional<QString> bookNumber;
    std::optional<QString> pageNumber;
    std::optional<QString> entryNumberInBook;
    std::optional<QString> bishopPerforming;
    std::optional<QString> witnessName;
    std::optional<QString> witnessOriginParish;
    std::optional<QString> notes;
    db::DateTime createdAt;
    db::DateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    Confirmation copyWith(const ConfirmationPatch &patch) const;

    // A backend row to a record; none for a row marked deleted. `requestedParishId` stands in
    // for a missing "parish_id". A key that is absent or null leaves an optional field unset,
    // so that storing the record never clears what the device holds. Throws
    // std::runtime_error when "is_synced" or "is_deleted" is not a boolean.
    static std::optional<Confirmation> fromBackendRow(const QJsonObject &row, const QString &requestedParishId);
    // The row sent to the backend (26 keys, every name of the date, bishop and witness).
    db::JsonObject toBackendRow(const QString &deviceId) const;

    bool operator==(const Confirmation &) const = default;
};

size_t qHash(const Confirmation &c, size_t seed = 0);

// "firstName lastName", trimmed.
QString fullName(const Confirmation &c);

using ConfirmationStatus = RegisterListStatus;
// status, items (the confirmations shown), errorMessage, error, hasMore, isRefreshing, dataHash.
using ConfirmationState = RegisterListState<Confirmation>;

} // namespace confirmations

// Its members (texts, optional texts, instants) move as plain bytes: a growing list of a whole
// book is reallocated in place rather than moved act by act.
Q_DECLARE_TYPEINFO(confirmations::Confirmation, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(confirmations::Confirmation)
