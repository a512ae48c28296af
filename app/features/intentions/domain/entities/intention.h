#pragma once

#include "data/local/ordered_json.h"
#include "data/local/tables/intentions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace intentions {

// One Mass offered for a purpose somebody ordered, with its offering.
struct Intention {
    QString id;
    QString parishId;
    std::optional<QString> intentionTypeId;
    std::optional<QString> priestId;
    // The day of the Mass, by convention local midnight.
    QDateTime intentionDate;
    // "HH:mm" as in the Mass schedule.
    std::optional<QString> time;
    QString description;
    QString orderedBy;
    double amount = 0;
    bool isPaid = false;
    bool isRecorded = false;
    std::optional<QString> notes;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    bool operator==(const Intention &) const = default;

    // Every field but notes and isDeleted can be replaced; those two always come from the
    // record copied (an optional field cannot be cleared this way either).
    struct Patch {
        std::optional<QString> id{};
        std::optional<QString> parishId{};
        std::optional<QString> intentionTypeId{};
        std::optional<QString> priestId{};
        std::optional<QDateTime> intentionDate{};
        std::optional<QString> time{};
        std::optional<QString> description{};
        std::optional<QString> orderedBy{};
        std::optional<double> amount{};
        std::optional<bool> isPaid{};
        std::optional<bool> isRecorded{};
        std::optional<QDateTime> createdAt{};
        std::optional<QDateTime> updatedAt{};
        std::optional<bool> isSynced{};
    };
    Intention copyWith(const Patch &patch) const;

    // The local row and back. Absent optional texts are written as "" (never NULL), and a type or
    // priest of "" reads back as none; mass_id, revision, updated_by and deleted_at are left to
    // the table.
    static Intention fromRow(const db::Intention &row);
    db::IntentionsCompanion toCompanion() const;

    // The object queued in the outbox with every local add and update.
    db::JsonObject toOutboxPayload() const;
    // The row as the backend table holds it; `deviceId` becomes "updated_by".
    QJsonObject toBackendJson(const QString &deviceId) const;
    // A row of the backend's realtime list: nothing for a deleted row; throws
    // std::runtime_error for a value of the wrong kind.
    static std::optional<Intention> fromBackendJson(const QJsonObject &json);
    // A whole delivered list; one bad row fails the batch.
    static QList<Intention> fromBackendList(const QJsonArray &rows);
};

size_t qHash(const Intention &intention, size_t seed = 0);

// Local midnight and the last moment (23:59:59) of a date's calendar day.
QDateTime startOfLocalDay(const QDate &date);
QDateTime endOfLocalDay(const QDate &date);

} // namespace intentions
