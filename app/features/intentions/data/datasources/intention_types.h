#pragma once

#include "data/local/tables/intention_types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace intentions::intention_types {

// "Błagalna", "Dziękczynno-błagalna", "Dziękczynna", in this order.
const QStringList &standardNames();
// The same on every computer of a parish: a name-based UUID over the parish id and the name.
QString standardTypeId(const QString &parishId, const QString &name);

// The parish's types after inserting the standard ones it lacks (compared by trimmed name).
// No outbox row: the engine's back-fill queues the new rows.
QList<db::IntentionType> ensureStandardTypes(db::Connection &c, const QString &parishId);
// The id of the parish's type of that (trimmed) name, inserted when missing. Of several rows
// with the name, the oldest (created_at, then id).
QString findOrCreate(db::Connection &c, const QString &parishId, const QString &name);

} // namespace intentions::intention_types
