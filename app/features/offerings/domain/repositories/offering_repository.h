#pragma once

#include "base/error/failures.h"
#include "features/offerings/domain/entities/offering.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>

#include <memory>
#include <optional>

namespace offerings {

// Sums by a key, in the order the query gives them.
using Totals = QList<QPair<QString, double>>;

// A live list of the offerings of a date range: every change of the table delivers the whole
// list again. Destroying it ends the watch.
class OfferingsWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<QList<OfferingEntity>> latest() const = 0;

Q_SIGNALS:
    void delivered(const QList<offerings::OfferingEntity> &offerings);
    void failed(const QString &message);
};

// The offerings register's one gateway: reads from the local tables, writes to the local table
// and the outbox together. Lists and totals match only the repository's own parish.
class OfferingRepository {
public:
    virtual ~OfferingRepository() = default;

    // Newest first; both ends included. Starts at once; the caller owns the watch.
    virtual std::unique_ptr<OfferingsWatch> watchOfferingsInRange(const QDateTime &start, const QDateTime &end) = 0;
    virtual QFuture<Result<std::optional<OfferingEntity>>> getOffering(const QString &id) = 0;
    virtual QFuture<Result<QList<OfferingCategoryEntity>>> getCategories() = 0;
    virtual QFuture<Result<Unit>> ensureSystemCategories() = 0;
    virtual QFuture<Result<double>> getTotalForDateRange(const QDateTime &start, const QDateTime &end) = 0;
    virtual QFuture<Result<Totals>> getTotalsByCategory(const QDateTime &start, const QDateTime &end) = 0;
    virtual QFuture<Result<Totals>> getTotalsByPaymentMethod(const QDateTime &start, const QDateTime &end) = 0;
    // Files the record under the current parish, whatever parish it carries.
    virtual QFuture<Result<Unit>> addOffering(const OfferingEntity &offering) = 0;
    virtual QFuture<Result<Unit>> updateOffering(const OfferingEntity &offering) = 0;
    virtual QFuture<Result<Unit>> deleteOffering(const QString &id) = 0;
};

} // namespace offerings
