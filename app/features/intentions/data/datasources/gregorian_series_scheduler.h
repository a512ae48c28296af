#pragma once

#include "core/providers/provider_container.h"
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

    static QString typeName() { return QStringLiteral("Gregoriańska"); }
    static double amountPerMass(double total);

private:
    QPointer<db::AppDatabase> m_database;
};

extern const Provider<GregorianSeriesScheduler> gregorianSeriesSchedulerProvider;

} // namespace intentions
