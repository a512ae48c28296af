#pragma once

#include "features/offerings/domain/repositories/offering_repository.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace db {
class AppDatabase;
class Connection;
}

namespace offerings {

// Local-first offerings: a write is the row, its outbox row and its audit row in one
// transaction, then a prompt push of the outbox by the sync engine that nobody waits for (the
// engine marks a row synchronised only while it still holds what went up, and its pull keeps
// back rows with a pending change). Other computers' offerings arrive through the engine and
// show in the watch, which follows the local table.
class OfferingRepositoryImpl : public OfferingRepository, public std::enable_shared_from_this<OfferingRepositoryImpl> {
public:
    struct Collaborators {
        // Starts the engine's push of the queued outbox rows.
        std::function<QFuture<void>()> pushOutbox;
        // How long a background push may take before it is given up (the outbox keeps the change).
        int pushTimeoutMs = 10000;
    };

    OfferingRepositoryImpl(db::AppDatabase &database, Collaborators collaborators);

    std::unique_ptr<OfferingsWatch> watchOfferingsInRange(const QDateTime &start, const QDateTime &end) override;
    QFuture<Result<std::optional<OfferingEntity>>> getOffering(const QString &id) override;
    QFuture<Result<QList<OfferingCategoryEntity>>> getCategories() override;
    QFuture<Result<Unit>> ensureSystemCategories() override;
    QFuture<Result<double>> getTotalForDateRange(const QDateTime &start, const QDateTime &end) override;
    QFuture<Result<Totals>> getTotalsByCategory(const QDateTime &start, const QDateTime &end) override;
    QFuture<Result<Totals>> getTotalsByPaymentMethod(const QDateTime &start, const QDateTime &end) override;
    QFuture<Result<Unit>> addOffering(const OfferingEntity &offering) override;
    QFuture<Result<Unit>> updateOffering(const OfferingEntity &offering) override;
    QFuture<Result<Unit>> deleteOffering(const QString &id) override;

    // Forgets the cached parish id; the next call looks it up again.
    void resetParishCache() { m_parishId.reset(); }
    QFuture<std::optional<QString>> currentParishId();

private:
    template <typename T>
    QFuture<Result<T>> parishRead(QString failurePrefix, T noParish,
                                  std::function<T(db::Connection &, const QString &)> read);
    QFuture<Result<Unit>> write(OfferingEntity offering, bool add);
    void pushInBackground();

    QPointer<db::AppDatabase> m_database;
    Collaborators m_collaborators;
    std::optional<QString> m_parishId;
};

} // namespace offerings
