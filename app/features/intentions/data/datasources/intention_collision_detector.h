#pragma once

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QStringList>

namespace db {
class AppDatabase;
class Connection;
}

namespace intentions {

struct IntentionCollisionResult {
    bool hasCollision = false;
    bool isOutsideSchedule = false;
    QStringList conflictingDescriptions;
    QStringList freeMassTimes;

    static IntentionCollisionResult clear() { return {}; }
    bool operator==(const IntentionCollisionResult &) const = default;
};

// Whether a live intention of the parish already holds a Mass time of a day, and whether the
// time is one of the day's Mass times at all. An edited intention is left out by its id, so it
// does not collide with itself.
class IntentionCollisionDetector {
public:
    explicit IntentionCollisionDetector(db::AppDatabase &database);
    QFuture<IntentionCollisionResult> checkCollision(const QDateTime &date, const QString &parishId,
                                                     const QStringList &massTimes, const QString &time,
                                                     const QString &excludedId = {}) const;
    static IntentionCollisionResult check(db::Connection &c, const QDateTime &date, const QString &parishId,
                                          const QStringList &massTimes, const QString &time,
                                          const QString &excludedId = {});

private:
    QPointer<db::AppDatabase> m_database;
};

} // namespace intentions
