#pragma once

#include "base/error/failures.h"
#include "features/intentions/domain/entities/intention.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace intentions {

// A live list of one month's intentions: every change of the table delivers the whole list
// again. Destroying it ends the watch.
class MonthlyIntentionsWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The last delivered list (nothing before the first event or after a failure).
    virtual std::optional<QList<Intention>> latest() const = 0;

Q_SIGNALS:
    void delivered(const QList<intentions::Intention> &intentions);
    void failed(const QString &message);
};

// The one gateway through which screens and services read and write Mass intentions: writes
// go to the local table and the outbox at once, reads come from the local table.
class IntentionRepository {
public:
    virtual ~IntentionRepository() = default;

    virtual QFuture<Result<QList<Intention>>> getAllIntentions() = 0;
    virtual QFuture<Result<std::optional<Intention>>> getIntention(const QString &id) = 0;
    virtual QFuture<Result<QList<Intention>>> getIntentionsForDate(const QDateTime &date) = 0;
    virtual QFuture<Result<QList<Intention>>> getIntentionsInRange(const QDateTime &start, const QDateTime &end) = 0;
    virtual QFuture<Result<QList<Intention>>> getUpcomingIntentions(int limit) = 0;
    // Starts watching at once; the caller owns the watch.
    virtual std::unique_ptr<MonthlyIntentionsWatch> watchMonthlyIntentions(int year, int month) = 0;
    virtual QFuture<Result<Unit>> addIntention(const Intention &intention) = 0;
    // A record read from a file, always as a new intention: when its id is already stored
    // (deleted ones too) it gets a new one, so the file never replaces what the office keeps.
    // Gives the id it was stored under.
    virtual QFuture<Result<QString>> addImportedIntention(const Intention &intention) = 0;
    virtual QFuture<Result<Unit>> updateIntention(const Intention &intention) = 0;
    virtual QFuture<Result<Unit>> deleteIntention(const QString &id) = 0;
    virtual QFuture<Result<Unit>> createCustomSeries(const QList<Intention> &intentions) = 0;
};

} // namespace intentions
