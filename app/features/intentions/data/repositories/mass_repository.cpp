/*
 * Reads stored Masses for a span of days and can also work out Masses from the schedules, both as
 * database jobs. GetMasses wraps the repository's future and turns an exception into a failure
 * result, whereas generateMassesFromSchedules() returns the job's future as it is.
 */
#include "features/intentions/data/repositories/mass_repository.h"

#include "base/utils/future_coroutine.h"
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/mass_times.h"
#include "features/intentions/domain/entities/intention.h"

namespace intentions {

MassRepositoryImpl::MassRepositoryImpl(db::AppDatabase &database) : m_database(&database) {}

QFuture<QList<Mass>> MassRepositoryImpl::getMassesBetween(const QDate &first, const QDate &last)
{
    // Reported through the future instead of thrown, so callers handle this like a failed query.
    if (!m_database)
        return async::failed<QList<Mass>>(std::make_exception_ptr(std::runtime_error("database closed")));
    // Both days count in full: the same day passed twice covers 00:00:00 to 23:59:59.
    return m_database->submit([from = startOfLocalDay(first), to = endOfLocalDay(last)](db::Connection &c) {
        static const db::MassesTable table;
        QList<Mass> out;
        for (const db::Mass &row : c.select(table, {QStringLiteral("is_deleted = 0 AND mass_date BETWEEN ? AND ?"), {from, to}}))
            out << Mass::fromRow(row);
        return out;
    });
}

QFuture<Result<QList<Mass>>> GetMasses::operator()(const QDate &first, const QDate &last) const
{
    // The coroutine keeps its own reference, as the GetMasses object may be gone before the read
    // ends.
    const auto repo = repository;
    try {
        QFuture<QList<Mass>> reading = repo->getMassesBetween(first, last);
        QList<Mass> masses = co_await reading;
        co_return masses;
    } catch (...) {
        co_return fail(ServerFailure(QStringLiteral("Server Failure")));
    }
}

QFuture<QList<Mass>> GetMasses::generateMassesFromSchedules(db::AppDatabase &database, const QDateTime &start,
                                                             const QDateTime &end)
{
    return database.submit(
        [start, end](db::Connection &c) { return mass_times::generateMassesFromSchedules(c, start, end); });
}

} // namespace intentions
