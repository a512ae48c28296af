/*
 * Works out the Mass times of calendar days from the weekly schedule rows and the stored single
 * Masses. The day readers narrow the rows in SQL, and the schedule reader then checks validity and
 * weekday in code; massTimesOfDay joins both sources, and daysWithoutMassAt builds on it.
 * generateMassesFromSchedules applies the same validity and weekday rules to a span of days, from
 * schedule rows alone. Times are compared as text, so "7:30" and "07:30" count as two different
 * times.
 */
#include "features/intentions/data/datasources/mass_times.h"

#include "data/local/connection.h"
#include "data/local/converters.h"
#include "data/local/tables/mass_schedules.h"
#include "data/local/tables/masses.h"
#include "features/intentions/domain/entities/intention.h"

#include <QHash>

#include <algorithm>

namespace intentions::mass_times {

namespace {

const db::MassSchedulesTable &schedules()
{
    static const db::MassSchedulesTable t;
    return t;
}

QStringList sortedUnique(QStringList times)
{
    // Trimmed before sorting, because unique drops only equal neighbours: "18:00", " 07:00" and
    // "07:00" become "07:00" and "18:00".
    for (QString &t : times)
        t = t.trimmed();
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Qt counts Monday as 1 and Sunday as 7, so this gives 0 to 6, the numbering of the stored
// weekdays.
int weekdayIndex(const QDate &date) { return date.dayOfWeek() - 1; }

// Validity is a span of local calendar days, both ends included: a schedule valid from today
// holds today's Masses whatever the hour it was written at.
bool activeOn(const db::MassSchedule &row, const QDate &day)
{
    const QDate from = row.validFrom.toQDateTime().toLocalTime().date();
    // Hours are ignored: an end on the 10th at 00:00 still covers the 10th but not the 11th. A row
    // without an end stays valid.
    return from <= day && (!row.validTo || row.validTo->toQDateTime().toLocalTime().date() >= day);
}

} // namespace

QList<int> scheduleWeekdays(const QString &daysOfWeek)
{
    return db::DaysOfWeekConverter::fromSql(daysOfWeek).value_or(QList<int>());
}

std::optional<QList<int>> generatorWeekdays(const QString &daysOfWeek)
{
    // Brackets are optional and empty pieces are skipped, so "0, 2,,4" and "[0,2,4]" both reach
    // the reader as "[0,2,4]". "[1,x]" gives nothing at all, whereas empty text becomes "[]", a
    // list without days.
    QString text = daysOfWeek;
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    QStringList numbers;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString p = piece.trimmed();
        if (p.isEmpty())
            continue;
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok)
            return std::nullopt;
        numbers << QString::number(n);
    }
    // Normalised as the Mass-time reader does, so calendar and Mass times agree.
    return scheduleWeekdays(QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']'));
}

QStringList scheduleTimesForDate(db::Connection &c, const QString &parishId, const QDateTime &date)
{
    // The start is compared with the end of the day, so a schedule whose validity begins at 15:00
    // is found for that same day. The end of validity and the weekday are left to the loop below.
    const auto rows = c.select(schedules(), {QStringLiteral("parish_id = ? AND is_enabled = 1 AND is_deleted = 0 "
                                                            "AND valid_from <= ?"),
                                             {parishId, endOfLocalDay(date.date())}});
    const int weekday = weekdayIndex(date.date());
    QStringList times;
    for (const db::MassSchedule &row : rows)
        if (activeOn(row, date.date()) && scheduleWeekdays(row.daysOfWeek).contains(weekday))
            times << row.time;
    return sortedUnique(times);
}

QStringList storedTimesForDate(db::Connection &c, const QString &parishId, const QDateTime &date)
{
    const auto rows = c.query(QStringLiteral("SELECT mass_time FROM masses WHERE parish_id = ? AND is_deleted = 0 "
                                             "AND mass_date BETWEEN ? AND ?"),
                              {parishId, startOfLocalDay(date.date()), endOfLocalDay(date.date())});
    QStringList times;
    for (const QVariantMap &row : rows)
        times << row.value(QStringLiteral("mass_time")).toString();
    return sortedUnique(times);
}

QStringList combine(const QStringList &scheduleTimes, const QStringList &storedTimes)
{
    return sortedUnique(scheduleTimes + storedTimes);
}

QStringList massTimesOfDay(db::Connection &c, const QString &parishId, const QDate &day)
{
    // Both readers use only the date of the moment they are given, so midnight merely carries the
    // day.
    const QDateTime midnight = startOfLocalDay(day);
    return combine(scheduleTimesForDate(c, parishId, midnight), storedTimesForDate(c, parishId, midnight));
}

bool keepsSchedule(db::Connection &c, const QString &parishId)
{
    // Validity dates play no part here: an enabled schedule that has run out or not yet begun
    // still counts.
    return c.queryValue(QStringLiteral("SELECT COUNT(*) FROM mass_schedules WHERE parish_id = ? AND is_enabled = 1 "
                                       "AND is_deleted = 0"),
                        {parishId})
               .toInt()
           > 0;
}

QList<QDate> daysWithoutMassAt(db::Connection &c, const QString &parishId, const QList<QDate> &days, const QString &time)
{
    QList<QDate> without;
    // Starts true when a schedule exists, even if it gives none of these days a Mass.
    bool anyMass = keepsSchedule(c, parishId);
    for (const QDate &day : days) {
        const QStringList times = massTimesOfDay(c, parishId, day);
        anyMass = anyMass || !times.isEmpty();
        if (!times.contains(time.trimmed()))
            without << day;
    }
    // Without a schedule, and with one single Mass at "18:00" on the first of two days, asking for
    // "18:00" returns the second day. If neither day had a Mass, the result would be empty, so an
    // empty list does not prove that each day has one.
    return anyMass ? without : QList<QDate>();
}

QSet<QString> occupiedTimesForDate(db::Connection &c, const QString &parishId, const QDateTime &date,
                                   const QString &excludedId)
{
    QSet<QString> taken;
    // Without a parish no time counts as taken, and the table is not asked.
    if (parishId.isEmpty())
        return taken;
    const auto rows = c.query(QStringLiteral("SELECT time FROM intentions WHERE parish_id = ? AND is_deleted = 0 "
                                             "AND intention_date BETWEEN ? AND ? AND id <> ?"),
                              {parishId, startOfLocalDay(date.date()), endOfLocalDay(date.date()), excludedId});
    // An intention without a time holds no slot, so blank text stays out of the set.
    for (const QVariantMap &row : rows)
        if (const QString t = row.value(QStringLiteral("time")).toString().trimmed(); !t.isEmpty())
            taken.insert(t);
    return taken;
}

QList<Mass> generateMassesFromSchedules(db::Connection &c, const QDateTime &start, const QDateTime &end)
{
    const auto rows = c.select(schedules(), {QStringLiteral("is_enabled = 1 AND is_deleted = 0"), {}});
    const QDateTime now = QDateTime::currentDateTime();
    // The days and their midnights once for all rows: each local date-time made or converted
    // asks the C library for the zone again.
    struct Day {
        QDate date;
        QDateTime midnight;
        // The day's half of the key for repeats; the Mass time is appended to it.
        QString key;
    };
    QList<Day> span;
    // Each step keeps the time of day of start, so the last day counts only if end is not earlier
    // in its day. From the 1st at 10:00 to the 3rd at 09:00 gives the 1st and 2nd; a start after
    // end gives no days.
    for (QDateTime moment = start; moment <= end; moment = moment.addDays(1)) {
        const QDateTime midnight = startOfLocalDay(moment.date());
        span.append({moment.date(), midnight, db::DateTime(midnight).toIso8601() + QLatin1Char('_')});
    }
    QList<Mass> out;
    QSet<QString> seen;
    for (const db::MassSchedule &row : rows) {
        const auto days = generatorWeekdays(row.daysOfWeek);
        if (!days)
            continue; // an unreadable row gives no Masses, as for the Mass-time reader
        // Validity as activeOn takes it, its dates read once per row.
        const QDate from = row.validFrom.toQDateTime().toLocalTime().date();
        // Left empty for an open-ended row, which then passes the upper test on each day.
        const std::optional<QDate> to =
            row.validTo ? std::optional(row.validTo->toQDateTime().toLocalTime().date()) : std::nullopt;
        for (const Day &day : std::as_const(span)) {
            if (day.date < from || (to && *to < day.date) || !days->contains(weekdayIndex(day.date)))
                continue;
            Mass m;
            m.parishId = row.parishId;
            m.massDate = day.midnight;
            m.massTime = row.time;
            m.createdAt = now;
            m.updatedAt = now;
            // Nothing is written to the masses table here; the objects exist only in the returned
            // list.
            m.isSynced = true;
            const QString key = day.key + m.massTime;
            // The set spans all rows, so when two rows give the same key, the Mass of the row read
            // first is kept.
            if (seen.contains(key))
                continue;
            seen.insert(key);
            out << m;
        }
    }
    // Ordered by schedule row and by day within each row, so a caller that needs date order across
    // rows has to sort.
    return out;
}

} // namespace intentions::mass_times
