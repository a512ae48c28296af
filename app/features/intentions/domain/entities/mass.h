#pragma once

#include "data/local/tables/masses.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace intentions {

// A Mass of a day: a stored single Mass, or one the weekly schedule generates (empty id).
struct Mass {
    QString id;
    std::optional<QString> parishId;
    std::optional<QString> priestId;
    QDateTime massDate;
    QString massTime;
    std::optional<QString> massType;
    std::optional<QString> notes;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool isSynced = false;
    bool isDeleted = false;

    bool operator==(const Mass &) const = default;

    static Mass fromRow(const db::Mass &row);
};

} // namespace intentions
