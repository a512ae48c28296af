#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/gregorian_day_entry.h"

#include <QFuture>
#include <QList>
#include <QPointer>

namespace db {
class AppDatabase;
}

namespace intentions {

// Plans thirty Masses on consecutive days for one deceased person and writes them as
// intentions. The rows stay unsynced: the sync engine's back-fill queues them at its next push.
class GregorianSeriesScheduler {
public:
    explicit GregorianSeriesScheduler(db::AppDatabase &database);

    QFuture<QList<GregorianDayEntry>> generate30DaysSchedule(const std::optional<QString> &priestId,
                                                             const std::optional<QString> &priestName,
                                                             const QString &sundayTime, const QString &weekdayTime,
                                                             const QString &parishId, const QDateTime &startDate);

    // The new intention ids, one per entry in entry order. All rows or none.
    QFuture<QStringList> saveGregorianSeries(const QString &deceasedName, bool isPaid, const QString &extraNotes,
                                             const QString &orderedBy, const QString &parishId, double totalAmount,
                                             const QList<GregorianDayEntry> &entries, const QString &seriesId);

    // The wizard's first times: the Mass hours the parish's schedule has on Sundays and on the
    // other days of the series' 30 days (the hour held on most days, the earlier on a tie);
    // none where the schedule has no such Mass.
    struct ScheduleTimes {
        std::optional<QString> sunday;
        std::optional<QString> weekday;
    };
    QFuture<ScheduleTimes> scheduleTimes(const QString &parishId, const QDateTime &startDate);

    static QString typeName() { return QStringLiteral("Gregoriańska"); }
    // Whether a time of a planned day has no Mass of the parish on that day.
    static bool outsideSchedule(const GregorianDayEntry &day, const QString &time, bool parishHasSchedule);

private:
    QPointer<db::AppDatabase> m_database;
};

extern const Provider<GregorianSeriesScheduler> gregorianSeriesSchedulerProvider;

} // namespace intentions
