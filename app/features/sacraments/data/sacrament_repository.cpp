/*
 * Answers counts and recent entries of the sacrament registers from the local database, limited to
 * the current parish. Each query first awaits parishId(), which finds the id once and caches it,
 * then submits its SQL to the database and turns errors and cancellation into a failed Result. A
 * generation counter keeps a lookup begun before a cache reset from filling the cache afterwards.
 * The provider at the end builds the repository and resets that cache when the configured parish
 * id changes.
 */
#include "features/sacraments/data/sacrament_repository.h"

#include "core/providers/parish_sources.h"
#include "base/async/future_utils.h"
#include "base/error/error_guard.h"
#include "base/async/async_task.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"

#include <QDate>
#include <QTime>

namespace {

// The pointers refer to string literals, so copies of the struct stay valid. The texts are pasted
// into SQL unescaped and must therefore remain constants of the code, never input.
struct RegisterTable {
    const char *table;
    const char *dateColumn;
    // SQL of the title, over the row; UTF-8, as the titles hold Polish letters.
    const char *titleSql;
};

RegisterTable tableOf(SacramentType type)
{
    switch (type) {
    case SacramentType::baptism:
        return {"baptisms", "baptism_date", "'Chrzest - ' || baptized_first_name || ' ' || baptized_last_name"};
    case SacramentType::firstCommunion:
        return {"first_communions", "communion_date", "'Komunia - ' || first_name || ' ' || last_name"};
    case SacramentType::confirmation:
        return {"confirmations", "date_of_confirmation", "'Bierzmowanie - ' || first_name || ' ' || last_name"};
    case SacramentType::marriage:
        // In SQL a NULL operand makes the whole concatenation NULL; coalesce keeps the prefix when
        // no place is stored.
        return {"marriages", "date_of_marriage", "'Ślub - ' || coalesce(place_of_marriage, '')"};
    case SacramentType::funeral:
        return {"funerals", "funeral_date", "'Pogrzeb - ' || deceased_first_name || ' ' || deceased_last_name"};
    }
    // Reached when the value matches none of the enumerators above; the title is then an empty SQL
    // string.
    return {"baptisms", "baptism_date", "''"};
}

// Rows of the parish, or of no parish at all; every row without a parish id.
QString parishFilter(const std::optional<QString> &parishId, QVariantList &args)
{
    if (!parishId || parishId->isEmpty())
        return QStringLiteral("is_deleted = 0");
    // The id is bound by position: it has to be appended when its question mark comes next in the
    // statement, so a caller adds the arguments of later placeholders after this call.
    args << *parishId;
    return QStringLiteral("is_deleted = 0 AND (parish_id = ? OR parish_id = '' OR parish_id IS NULL)");
}

// A QDateTime made from a date and a time alone is in local time, so the period bounds follow the
// computer's time zone.
db::DateTime localMoment(const QDate &day, const QTime &time) { return db::DateTime(QDateTime(day, time)); }

} // namespace

SacramentRepositoryImpl::SacramentRepositoryImpl(db::AppDatabase &database) : m_database(&database) {}

void SacramentRepositoryImpl::clearCachedParishId()
{
    m_cachedParishId.reset();
    m_lookup.reset();
    // Dropping the cached values is not enough, as a lookup may still be running; the new number
    // makes its continuation leave the cache alone.
    ++m_generation;
}

// Runs inside a database task and touches no member, hence works from the connection alone. The
// most recently updated configuration that is not deleted wins and is also written to the parishes
// table; without one, an id already in parishes is taken, and with neither the result is nullopt.
std::optional<QString> SacramentRepositoryImpl::lookUpParishId(db::Connection &c)
{
    const QList<QVariantMap> configurations = c.query(QStringLiteral(
        "SELECT id, name, address_city, address_postal_code, phone_number, email, website FROM parish_configurations "
        "WHERE is_deleted = 0 ORDER BY updated_at DESC LIMIT 1"));
    if (!configurations.isEmpty()) {
        const QVariantMap &cfg = configurations.first();
        const QString id = cfg.value(QStringLiteral("id")).toString();
        SecureLoggerImpl::write(QStringLiteral("[SacramentRepository] parishIdSource=parishConfigurations id=") + id);
        // A missing or empty city or postal code is stored as a dash, while the other fields are
        // copied as they are.
        auto orDash = [&](const char *key) {
            const QString v = cfg.value(QLatin1String(key)).toString();
            return v.isEmpty() ? QStringLiteral("-") : v;
        };
        static const db::ParishesTable parishes(nullptr, {});
        c.upsert(parishes, QVariantMap{{QStringLiteral("id"), id},
                                       {QStringLiteral("name"), cfg.value(QStringLiteral("name"))},
                                       {QStringLiteral("city"), orDash("address_city")},
                                       {QStringLiteral("postal_code"), orDash("address_postal_code")},
                                       {QStringLiteral("phone_number"), cfg.value(QStringLiteral("phone_number"))},
                                       {QStringLiteral("email"), cfg.value(QStringLiteral("email"))},
                                       {QStringLiteral("website"), cfg.value(QStringLiteral("website"))},
                                       {QStringLiteral("office_hours"), QString()},
                                       // a local copy of the backend's own row, never pushed
                                       {QStringLiteral("is_synced"), 1}});
        return id;
    }
    const QVariant first = c.queryValue(QStringLiteral("SELECT id FROM parishes LIMIT 1"));
    if (first.isValid()) {
        SecureLoggerImpl::write(QStringLiteral("[SacramentRepository] parishIdSource=parishes id=") + first.toString()
                                + QStringLiteral(" (fallback)"));
        return first.toString();
    }
    return std::nullopt;
}

// Both bounds are inclusive. Without a parish id the rows of all parishes are counted; with one,
// its own rows and those that carry no parish.
int SacramentRepositoryImpl::countIn(db::Connection &c, SacramentType type, const db::DateTime &from,
                                     const db::DateTime &to, const std::optional<QString> &parishId)
{
    const RegisterTable t = tableOf(type);
    const QString table = QLatin1String(t.table), date = QLatin1String(t.dateColumn);
    QVariantList args{QVariant(from.storedSeconds()), QVariant(to.storedSeconds())};
    QString sql;
    if (!parishId || parishId->isEmpty()) {
        sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 >= ?1 AND %2 <= ?2 AND is_deleted = 0").arg(table, date);
    } else {
        // The parish's rows and those of none, counted apart: an OR over parish_id keeps SQLite off
        // the (parish_id, date) index, and a book without a date index would be read whole.
        args << *parishId;
        // The numbered parameters let both subqueries reuse the same three arguments. IN never
        // matches NULL, so no row is counted twice: 10 rows of the parish, 2 with an empty id and
        // 3 with NULL give 12 + 3 = 15.
        sql = QStringLiteral("SELECT (SELECT count(*) FROM %1 WHERE %2 >= ?1 AND %2 <= ?2 AND is_deleted = 0 "
                             "AND parish_id IN (?3, '')) + (SELECT count(*) FROM %1 WHERE %2 >= ?1 AND %2 <= ?2 "
                             "AND is_deleted = 0 AND parish_id IS NULL)")
                  .arg(table, date);
    }
    const QVariant n = c.queryValue(sql, args);
    return n.isValid() ? n.toInt() : 0;
}

// Answers from the cache, else from the lookup under way, else from a new one. A missing or empty
// id is not cached, so a later call asks the database again.
QFuture<std::optional<QString>> SacramentRepositoryImpl::parishId()
{
    if (m_cachedParishId && !m_cachedParishId->isEmpty())
        return async::ready(m_cachedParishId);
    // Callers that arrive while a lookup runs get its future and start no second query.
    if (m_lookup)
        return *m_lookup;
    if (!m_database)
        return async::failed<std::optional<QString>>(std::make_exception_ptr(std::runtime_error("database closed")));
    // Taken before the lookup starts, for comparison at its end. If it starts at generation 4 and
    // a reset makes that 5, its caller still receives the id, but neither m_cachedParishId nor
    // m_lookup is touched.
    const quint64 generation = m_generation;
    auto lookup = m_database->submit([](db::Connection &c) { return lookUpParishId(c); });
    m_lookup = lookup;
    // The repository lives as long as its provider; the continuation runs on the UI thread.
    auto *self = this;
    QPointer<db::AppDatabase> guard = m_database;
    return finishedHere(lookup)
        .then(m_database.data(),
              [self, generation, guard](const std::optional<QString> &id) {
                  // The guard is tested first, so self is not read once the database is gone.
                  if (guard && self->m_generation == generation) {
                      if (id && !id->isEmpty())
                          self->m_cachedParishId = id;
                      self->m_lookup.reset();
                  }
                  return id;
              })
        .onFailed(m_database.data(), [self, generation, guard](const std::exception &) -> std::optional<QString> {
            if (guard && self->m_generation == generation)
                self->m_lookup.reset();
            // Rethrown so that the failure reaches the caller's own onFailed; this handler just
            // clears the finished lookup, which lets the next call try again.
            throw;
        });
}

QFuture<Result<SacramentCounts>> SacramentRepositoryImpl::getYearlySacramentCounts(int year)
{
    using R = Result<SacramentCounts>;
    QPointer<db::AppDatabase> database = m_database;
    // For 2024 the period runs from 1 January 00:00 to 31 December 23:59:59.999.
    const db::DateTime from = localMoment(QDate(year, 1, 1), QTime(0, 0));
    const db::DateTime to = localMoment(QDate(year, 12, 31), QTime(23, 59, 59, 999));
    return unwrappedHere(finishedHere(parishId())
        .then(QtFuture::Launch::Inherit,
              [database, from, to](const std::optional<QString> &parish) -> QFuture<R> {
                  // An exception thrown in a continuation becomes a failed future, so it ends up
                  // in the onFailed below as a Result.
                  if (!database)
                      throw std::runtime_error("database closed");
                  // The task runs later on the database's side, so it captures copies and not
                  // this. All five registers are counted within one task.
                  return database->submit([from, to, parish](db::Connection &c) {
                      SacramentCounts counts;
                      for (SacramentType type : {SacramentType::baptism, SacramentType::confirmation, SacramentType::marriage,
                                                 SacramentType::funeral, SacramentType::firstCommunion})
                          counts.insert(type, countIn(c, type, from, to, parish));
                      return R(counts);
                  });
              })
        )
        // A database closed meanwhile cancels the read: that is a failure too, not a missing value.
        .onCanceled([] { return R(fail(ServerFailure(QStringLiteral("Failed to get yearly sacrament counts: database closed")))); })
        .onFailed([](const std::exception &) {
            return R(fail(ServerFailure(QStringLiteral("Failed to get yearly sacrament counts: ") + describeException(std::current_exception()))));
        });
}

QFuture<Result<int>> SacramentRepositoryImpl::getMonthlySacramentCount(SacramentType type, int year, int month)
{
    using R = Result<int>;
    QPointer<db::AppDatabase> database = m_database;
    const QDate first(year, month, 1);
    const db::DateTime from = localMoment(first, QTime(0, 0));
    // Going to the first of the next month and one day back gives the month's last day whatever
    // its length: February 2024 goes to 1 March, then 29 February; December passes through 1
    // January of the next year.
    const db::DateTime to = localMoment(first.addMonths(1).addDays(-1), QTime(23, 59, 59, 999));
    return unwrappedHere(finishedHere(parishId())
        .then(QtFuture::Launch::Inherit,
              [database, type, from, to](const std::optional<QString> &parish) -> QFuture<R> {
                  if (!database)
                      throw std::runtime_error("database closed");
                  return database->submit([type, from, to, parish](db::Connection &c) { return R(countIn(c, type, from, to, parish)); });
              })
        )
        // A database closed meanwhile cancels the read: that is a failure too, not a missing value.
        .onCanceled([] { return R(fail(DatabaseFailure(QStringLiteral("Failed to get monthly sacrament count: database closed")))); })
        .onFailed([](const std::exception &) {
            return R(fail(DatabaseFailure(QStringLiteral("Failed to get monthly sacrament count: ") + describeException(std::current_exception()))));
        });
}

// Returns at most count entries of one register, latest date first, including rows that carry no
// parish.
QFuture<Result<QList<SacramentInfo>>> SacramentRepositoryImpl::getRecentSacraments(SacramentType type, int count)
{
    using R = Result<QList<SacramentInfo>>;
    QPointer<db::AppDatabase> database = m_database;
    return unwrappedHere(finishedHere(parishId())
        .then(QtFuture::Launch::Inherit,
              [database, type, count](const std::optional<QString> &parish) -> QFuture<R> {
                  if (!database)
                      throw std::runtime_error("database closed");
                  return database->submit([type, count, parish](db::Connection &c) {
                      const RegisterTable t = tableOf(type);
                      QVariantList args;
                      const QString filter = parishFilter(parish, args);
                      // The LIMIT placeholder is the last in the statement, so count goes in after
                      // whatever parishFilter has added: second with a parish id, first without.
                      args << count;
                      QList<SacramentInfo> out;
                      // The column is aliased as d and title so that one loop reads any register.
                      // Dates are stored in seconds and fromMSecs takes milliseconds, hence the
                      // factor: 1700000000 becomes 1700000000000.
                      for (const QVariantMap &row :
                           c.query(QStringLiteral("SELECT id, %1 AS d, %2 AS title FROM %3 WHERE %4 ORDER BY %1 DESC LIMIT ?")
                                       .arg(QLatin1String(t.dateColumn), QString::fromUtf8(t.titleSql), QLatin1String(t.table), filter),
                                   args))
                          out.append(SacramentInfo{row.value(QStringLiteral("id")).toString(), type,
                                                   db::DateTime::fromMSecs(row.value(QStringLiteral("d")).toLongLong() * 1000, false),
                                                   row.value(QStringLiteral("title")).toString()});
                      return R(out);
                  });
              })
        )
        // A database closed meanwhile cancels the read: that is a failure too, not a missing value.
        .onCanceled([] { return R(fail(DatabaseFailure(QStringLiteral("Failed to get recent sacraments: database closed")))); })
        .onFailed([](const std::exception &) {
            return R(fail(DatabaseFailure(QStringLiteral("Failed to get recent sacraments: ") + describeException(std::current_exception()))));
        });
}

const Provider<std::shared_ptr<SacramentRepository>> sacramentRepositoryProvider{
    "sacramentRepositoryProvider", [](ProviderContainer &c) {
        auto repository = std::make_shared<SacramentRepositoryImpl>(c.watch(appDatabaseProvider));
        auto &setup = c.read(parishSetupSourceProvider);
        // Remembers the id last seen, shared with the handler below, so a state change that leaves
        // the parish id as it was does not drop the cache.
        auto lastId = std::make_shared<QString>(setup.parishConfiguration() ? setup.parishConfiguration()->id : QString());
        // The handler holds a weak pointer, as a shared one stored in the connection would keep
        // the repository alive as long as the connection.
        std::weak_ptr<SacramentRepositoryImpl> weak = repository;
        const auto link = QObject::connect(&setup, &ParishSetupSource::stateChanged, &setup, [&setup, lastId, weak] {
            const QString id = setup.parishConfiguration() ? setup.parishConfiguration()->id : QString();
            if (id == *lastId)
                return;
            *lastId = id;
            if (auto r = weak.lock())
                r->clearCachedParishId();
        });
        // A second shared pointer with its own deleter ties the connection to the repository's
        // use: when the last holder lets go, the signal is disconnected first, then the captured
        // owner is released. The deleter ignores its raw argument because the captured pointer
        // owns the object.
        std::shared_ptr<SacramentRepository> held(repository.get(), [repository, link](SacramentRepository *) mutable {
            QObject::disconnect(link);
            repository.reset();
        });
        return std::make_shared<std::shared_ptr<SacramentRepository>>(held);
    }};
