/*
 * Gives the application asynchronous access to the offerings by submitting local_store functions
 * to the database and awaiting their futures. Parish-bound reads share parishRead, which resolves
 * the parish and turns exceptions into a DatabaseFailure; adding and updating share write, and
 * successful changes end by starting an outbox push. LocalRangeWatch keeps a list current: a table
 * change starts a new query, and its result is delivered by signal. The coroutines hold a shared
 * pointer to the repository, so the object has to be owned by a std::shared_ptr.
 */
#include "features/offerings/data/repositories/offering_repository_impl.h"

#include "core/providers/sync_sources.h"
#include "base/error/error_guard.h"
#include "base/utils/future_coroutine.h"
#include "data/local/app_database.h"
#include "features/offerings/data/datasources/offering_local_store.h"

#include <QFutureWatcher>

namespace offerings {

namespace {

const QString offeringsTable = QStringLiteral("offerings");

// Runs the range's query again after every committed change of the offerings table.
class LocalRangeWatch final : public OfferingsWatch {
public:
    LocalRangeWatch(std::shared_ptr<OfferingRepositoryImpl> repository, db::AppDatabase &database, QDateTime start,
                    QDateTime end)
        : m_repository(std::move(repository)), m_database(&database), m_start(std::move(start)), m_end(std::move(end))
    {
        // Connected before the parish is known, so no change slips between the first query and the
        // subscription. A change that comes earlier needs no query of its own, as the first one
        // runs later and sees it.
        if (auto *changes = database.changes(offeringsTable))
            connect(changes, &db::TableChanges::changed, this, [this] {
                if (m_parishId)
                    query();
            });
        QFuture<std::optional<QString>> resolving = m_repository->currentParishId();
        auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
        // The watcher is a child of this object and the connection is bound to it, so destroying
        // the watch also ends the callback. result() rethrows what the lookup threw, and that
        // becomes a failed signal.
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, resolving]() mutable {
            watcher->deleteLater();
            std::optional<QString> parish;
            try {
                parish = resolving.result();
            } catch (...) {
                Q_EMIT failed(describeException(std::current_exception()));
                return;
            }
            if (!parish) {
                // No parish: one empty list, and the watch is over.
                m_latest = QList<OfferingEntity>();
                Q_EMIT delivered(*m_latest);
                return;
            }
            m_parishId = parish;
            query();
        });
        // Set after connecting, so that a future already finished still reports through the slot.
        watcher->setFuture(resolving);
    }

    // Empty until the first delivery, and again after a failed read.
    std::optional<QList<OfferingEntity>> latest() const override { return m_latest; }

private:
    void query()
    {
        if (!m_database)
            return;
        // Numbers the reads so that just the newest one counts: if a change starts run 5 while run
        // 4 is under way, the result of run 4 is dropped, whichever finishes first.
        const quint64 run = ++m_runs;
        QFuture<QList<OfferingEntity>> rows =
            m_database->submit([parish = *m_parishId, start = m_start, end = m_end](db::Connection &c) {
                return local_store::offeringsInRange(c, parish, start, end);
            });
        auto *watcher = new QFutureWatcher<QList<OfferingEntity>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, rows, run]() mutable {
            watcher->deleteLater();
            if (run != m_runs)
                return; // a newer read is on its way
            try {
                // Stored before the signal, so a listener that calls latest() sees the list it was
                // just given.
                m_latest = rows.result();
                Q_EMIT delivered(*m_latest);
            } catch (...) {
                // An older list is not kept as the latest once a newer read has failed.
                m_latest.reset();
                Q_EMIT failed(describeException(std::current_exception()));
            }
        });
        watcher->setFuture(rows);
    }

    // Keeps the repository alive for as long as the watch exists.
    std::shared_ptr<OfferingRepositoryImpl> m_repository;
    QPointer<db::AppDatabase> m_database;
    QDateTime m_start, m_end;
    // Also the sign that queries may run: table changes are ignored while it is empty.
    std::optional<QString> m_parishId;
    std::optional<QList<OfferingEntity>> m_latest;
    quint64 m_runs = 0;
};

} // namespace

OfferingRepositoryImpl::OfferingRepositoryImpl(db::AppDatabase &database, Collaborators collaborators)
    : m_database(&database), m_collaborators(std::move(collaborators))
{
}

// A parish that was found is remembered and spares later calls the database. An empty answer is
// not remembered, so a parish set up afterwards is found by the next call. Exceptions travel
// through the future to whoever awaits it.
QFuture<std::optional<QString>> OfferingRepositoryImpl::currentParishId()
{
    auto self = shared_from_this();
    if (m_parishId)
        co_return m_parishId;
    if (!m_database)
        throw std::runtime_error("database closed");
    QFuture<std::optional<QString>> lookup = m_database->submit(&local_store::currentParishId);
    const std::optional<QString> id = co_await lookup;
    if (id)
        self->m_parishId = id;
    co_return id;
}

// Returns a null pointer when the database is gone, so callers have to test it.
std::unique_ptr<OfferingsWatch> OfferingRepositoryImpl::watchOfferingsInRange(const QDateTime &start, const QDateTime &end)
{
    if (!m_database)
        return nullptr;
    return std::make_unique<LocalRangeWatch>(shared_from_this(), *m_database, start, end);
}

// Resolves the parish, runs read with its id as a database job, and puts failurePrefix before the
// text of any exception. Having no parish is a success that yields noParish. The parameters are
// taken by value because the coroutine uses them after suspending, when a caller's temporaries may
// no longer exist.
template <typename T>
QFuture<Result<T>> OfferingRepositoryImpl::parishRead(QString failurePrefix, T noParish,
                                                      std::function<T(db::Connection &, const QString &)> read)
{
    auto self = shared_from_this();
    try {
        QFuture<std::optional<QString>> resolving = currentParishId();
        const std::optional<QString> parish = co_await resolving;
        if (!parish)
            co_return noParish;
        // Tested after the await, since the database may have closed while the parish was being
        // looked up.
        if (!self->m_database)
            throw std::runtime_error("database closed");
        QFuture<T> job = self->m_database->submit([read, id = *parish](db::Connection &c) { return read(c, id); });
        const T value = co_await job;
        co_return value;
    } catch (...) {
        co_return fail(DatabaseFailure(failurePrefix + describeException(std::current_exception())));
    }
}

QFuture<Result<std::optional<OfferingEntity>>> OfferingRepositoryImpl::getOffering(const QString &id)
{
    auto self = shared_from_this();
    try {
        if (!m_database)
            throw std::runtime_error("database closed");
        // id is a reference, so the job takes a copy; the coroutine does not read it again after
        // the await.
        QFuture<std::optional<OfferingEntity>> job = m_database->submit([id](db::Connection &c) {
            std::optional<OfferingEntity> found = local_store::offeringById(c, id);
            // offeringById returns deleted rows too. Here a deleted offering becomes an empty
            // success, the same as an unknown id.
            return found && !found->isDeleted ? found : std::nullopt;
        });
        const std::optional<OfferingEntity> found = co_await job;
        co_return found;
    } catch (...) {
        co_return fail(DatabaseFailure(QStringLiteral("Failed to get offering: ") + describeException(std::current_exception())));
    }
}

QFuture<Result<QList<OfferingCategoryEntity>>> OfferingRepositoryImpl::getCategories()
{
    // T is spelled out because it cannot be deduced from empty braces and a function pointer.
    // local_store::categories already has the signature read expects, so it needs no lambda.
    return parishRead<QList<OfferingCategoryEntity>>(QStringLiteral("Failed to get categories: "), {},
                                                     &local_store::categories);
}

// Uses parishRead although the job writes, for the same parish lookup and error handling. Without
// a parish it succeeds and inserts nothing.
QFuture<Result<Unit>> OfferingRepositoryImpl::ensureSystemCategories()
{
    return parishRead<Unit>(QStringLiteral("Failed to ensure system categories: "), Unit{},
                            [](db::Connection &c, const QString &parish) {
                                local_store::ensureSystemCategories(c, parish);
                                return Unit{};
                            });
}

QFuture<Result<double>> OfferingRepositoryImpl::getTotalForDateRange(const QDateTime &start, const QDateTime &end)
{
    return parishRead<double>(QStringLiteral("Failed to get total: "), 0.0,
                              [start, end](db::Connection &c, const QString &parish) {
                                  return local_store::totalForRange(c, parish, start, end);
                              });
}

QFuture<Result<Totals>> OfferingRepositoryImpl::getTotalsByCategory(const QDateTime &start, const QDateTime &end)
{
    return parishRead<Totals>(QStringLiteral("Failed to get totals by category: "), {},
                              [start, end](db::Connection &c, const QString &parish) {
                                  return local_store::totalsByCategory(c, parish, start, end);
                              });
}

QFuture<Result<Totals>> OfferingRepositoryImpl::getTotalsByPaymentMethod(const QDateTime &start, const QDateTime &end)
{
    return parishRead<Totals>(QStringLiteral("Failed to get totals by payment method: "), {},
                              [start, end](db::Connection &c, const QString &parish) {
                                  return local_store::totalsByPaymentMethod(c, parish, start, end);
                              });
}

// An added offering gets the current parish whatever the caller set, and fails if there is none;
// an update keeps the parish id it came with. isSynced is cleared in both cases, so a value loaded
// as synced is stored as changed.
QFuture<Result<Unit>> OfferingRepositoryImpl::write(OfferingEntity offering, bool add)
{
    auto self = shared_from_this();
    const QString prefix = add ? QStringLiteral("Failed to add offering: ") : QStringLiteral("Failed to update offering: ");
    try {
        if (add) {
            QFuture<std::optional<QString>> resolving = currentParishId();
            const std::optional<QString> parish = co_await resolving;
            if (!parish)
                co_return fail(DatabaseFailure(QStringLiteral("No parish configured")));
            offering.parishId = *parish;
        }
        if (!self->m_database)
            throw std::runtime_error("database closed");
        offering.isSynced = false;
        // Read before the job is submitted, so the audit entry names the user at the time of the
        // request.
        const AuditUser user = AuditUser::current();
        QFuture<void> job = self->m_database->submit(
            [offering, user](db::Connection &c) { local_store::upsertOffering(c, user, offering); });
        co_await job;
    } catch (...) {
        co_return fail(DatabaseFailure(prefix + describeException(std::current_exception())));
    }
    // Reached after the awaited job has finished without an exception, so the outbox row is there
    // to be pushed. The caller's success means stored locally; it does not wait for the push.
    self->pushInBackground();
    co_return Unit{};
}

QFuture<Result<Unit>> OfferingRepositoryImpl::addOffering(const OfferingEntity &offering)
{
    return write(offering, true);
}

QFuture<Result<Unit>> OfferingRepositoryImpl::updateOffering(const OfferingEntity &offering)
{
    return write(offering, false);
}

// An unknown id is also a success: the store returns without writing, and the push is started all
// the same.
QFuture<Result<Unit>> OfferingRepositoryImpl::deleteOffering(const QString &id)
{
    auto self = shared_from_this();
    try {
        if (!m_database)
            throw std::runtime_error("database closed");
        const AuditUser user = AuditUser::current();
        QFuture<void> job =
            m_database->submit([id, user](db::Connection &c) { local_store::deleteOffering(c, user, id); });
        co_await job;
    } catch (...) {
        co_return fail(DatabaseFailure(QStringLiteral("Failed to delete offering: ") + describeException(std::current_exception())));
    }
    self->pushInBackground();
    co_return Unit{};
}

// The push function and its time limit come from the collaborators given to the constructor.
void OfferingRepositoryImpl::pushInBackground()
{
    pushOutboxInBackground(m_collaborators.pushOutbox, m_collaborators.pushTimeoutMs);
}

} // namespace offerings
