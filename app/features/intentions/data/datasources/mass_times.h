#pragma once

#include "features/intentions/domain/entities/mass.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace intentions {

// The Mass times of one calendar day, read on the database worker. Times are text "HH:mm",
// trimmed, compared and sorted as text; a day runs from local 00:00:00 to 23:59:59.
namespace mass_times {

// The weekdays (0 = Monday) of a stored days_of_week as the schedule form wrote it: a JSON
// array, 1-based lists shifted. Not an array: no day.
QList<int> scheduleWeekdays(const QString &daysOfWeek);
// The same for the generator, which also takes a bare list ("0,2,4"); nothing when a piece is
// not a whole number.
std::optional<QList<int>> generatorWeekdays(const QString &daysOfWeek);

// The weekly schedule's times of the day (enabled, not deleted, valid on that date).
QStringList scheduleTimesForDate(db::Connection &c, const QString &parishId, const QDateTime &date);
// The times of the stored single Masses of the day.
QStringList storedTimesForDate(db::Connection &c, const QString &parishId, const QDateTime &date);
// Both lists joined, trimmed, without repeats, sorted as text.
QStringList combine(const QStringList &scheduleTimes, const QStringList &storedTimes);
// The day's Masses of the parish: the schedule's and the single ones, combined.
QStringList massTimesOfDay(db::Connection &c, const QString &parishId, const QDate &day);
// Whether the parish keeps a weekly Mass schedule at all (an enabled row).
bool keepsSchedule(db::Connection &c, const QString &parishId);
// Of the given days, those with no Mass of the parish at the time. Nothing when the parish keeps
// no schedule and none of the days has a Mass: there is nothing to compare with.
QList<QDate> daysWithoutMassAt(db::Connection &c, const QString &parishId, const QList<QDate> &days, const QString &time);
// The times already held by a live intention of the parish on that day; the intention being
// edited (`excludedId`) holds none of them.
QSet<QString> occupiedTimesForDate(db::Connection &c, const QString &parishId, const QDateTime &date,
                                   const QString &excludedId = {});

// The Masses the enabled, not deleted schedule rows of every parish give from `start` to
// `end`, stepping in calendar days; repeats of one date and time are dropped.
QList<Mass> generateMassesFromSchedules(db::Connection &c, const QDateTime &start, const QDateTime &end);

} // namespace mass_times
} // namespace intentions
