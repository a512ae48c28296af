/*
 * Compares a wanted Mass time with a day's stored intentions and its list of Mass times.
 * checkCollision() answers blank times itself and submits the rest to the database, where check()
 * does the work; code that already has a connection can call check() directly.
 */
#include "features/intentions/data/datasources/intention_collision_detector.h"

#include "base/async/async_task.h"
#include "data/local/app_database.h"
#include "features/intentions/domain/entities/intention.h"

#include <QSet>

namespace intentions {

IntentionCollisionDetector::IntentionCollisionDetector(db::AppDatabase &database) : m_database(&database) {}

IntentionCollisionResult IntentionCollisionDetector::check(db::Connection &c, const QDateTime &date, const QString &parishId,
                                                           const QStringList &massTimes, const QString &time,
                                                           const QString &excludedId)
{
    IntentionCollisionResult r;
    const QString wanted = time.trimmed();
    if (wanted.isEmpty())
        return r;
    // An empty list means the day's Masses are not known here, so no time counts as outside.
    r.isOutsideSchedule = !massTimes.isEmpty() && !massTimes.contains(wanted);
    const auto rows = c.query(QStringLiteral("SELECT time, description FROM intentions WHERE parish_id = ? AND is_deleted = 0 "
                                             "AND intention_date BETWEEN ? AND ? AND id <> ?"),
                              {parishId, startOfLocalDay(date.date()), endOfLocalDay(date.date()), excludedId});
    QSet<QString> taken;
    for (const QVariantMap &row : rows) {
        // An intention without a time reads as empty text: it neither matches the wanted time nor
        // takes an hour.
        const QString t = row.value(QStringLiteral("time")).toString().trimmed();
        if (t == wanted)
            r.conflictingDescriptions << row.value(QStringLiteral("description")).toString();
        if (!t.isEmpty())
            taken.insert(t);
    }
    r.hasCollision = !r.conflictingDescriptions.isEmpty();
    // Filled whether or not there is a collision: Masses at 18:00, 07:00 and 09:00 with 09:00
    // taken give 07:00, 18:00.
    for (const QString &m : massTimes)
        if (!taken.contains(m))
            r.freeMassTimes << m;
    r.freeMassTimes.sort();
    return r;
}

QFuture<IntentionCollisionResult> IntentionCollisionDetector::checkCollision(const QDateTime &date, const QString &parishId,
                                                                             const QStringList &massTimes,
                                                                             const QString &time,
                                                                             const QString &excludedId) const
{
    // Tested before the database, so a blank time gets a clear result even when the database is
    // closed.
    if (time.trimmed().isEmpty())
        return async::ready(IntentionCollisionResult::clear());
    if (!m_database)
        return async::failed<IntentionCollisionResult>(std::make_exception_ptr(std::runtime_error("database closed")));
    // Captures copies and calls a static method, so the work does not need this detector to stay
    // alive.
    return m_database->submit(
        [date, parishId, massTimes, time, excludedId](db::Connection &c) {
            return check(c, date, parishId, massTimes, time, excludedId);
        });
}

} // namespace intentions
