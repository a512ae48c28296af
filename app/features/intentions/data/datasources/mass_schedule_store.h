#pragma once

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace db {
class AppDatabase;
class Connection;
}

namespace intentions {

// The values of one weekly Mass hour as the schedule forms edit them.
struct MassScheduleForm {
    std::optional<QTime> time;
    QList<int> days; // 0 = Monday .. 6 = Sunday, ascending
    std::optional<QDateTime> validFrom;
    std::optional<QDateTime> validTo;
    bool isEnabled = true;
    QString name; // the dialog's only

    bool operator==(const MassScheduleForm &) const = default;
};

namespace mass_schedule_store {

// The form's reading of a stored days_of_week: an array of whole numbers, each clamped into
// 0..6; not an array gives none; a piece that is not a whole number ends the reading.
QList<int> formDays(const QString &daysOfWeek);

std::optional<MassScheduleForm> load(db::Connection &c, const QString &id);
// Inserts a new row (id absent) or updates the row of the id; an edit is marked
// unsynchronised with a new update time and revision, so the engine's back-fill pushes it.
// The forms queue no outbox row. `withName` false leaves the name column alone.
void save(db::Connection &c, const std::optional<QString> &id, const QString &parishId, const MassScheduleForm &form,
          bool withName);

// "Wyłącz"/"Włącz" and "Usuń" of the Masses list and the setup wizard: the row is marked
// unsynchronised with a new update time and revision (a delete also is_deleted and
// deleted_at) and queued in the outbox, so a sync run carries it to the backend and the other
// computers. False when there is no such row.
bool setEnabled(db::Connection &c, const QString &id, bool enabled);
bool markDeleted(db::Connection &c, const QString &id);

} // namespace mass_schedule_store
} // namespace intentions
