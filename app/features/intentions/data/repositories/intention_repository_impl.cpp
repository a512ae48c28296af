/*
 * Reads and writes intentions in the local database and hands each answer back through a future,
 * with exceptions turned into failures. List reads go through readList(), which settles the parish
 * id first and then submits the query as a database job. Adds, imports and updates share write(),
 * which stores the row, its outbox entry and its audit entry in one transaction and starts a push
 * once that job has succeeded; deletes take the same course in a job of their own. The parish id
 * is cached once found, and callers that arrive during a lookup share it. LocalMonthWatch repeats
 * monthRows() whenever the table changes and drops answers that a newer run has overtaken.
 */
#include "features/intentions/data/repositories/intention_repository_impl.h"

#include "core/data/mixins/audit_log_mixin.h"
#include "core/providers/sync_sources.h"
#include "base/error/error_guard.h"
#include "data/local/outbox_writer.h"
#include "base/utils/future_coroutine.h"
#include "data/local/app_database.h"

#include <QFutureWatcher>
#include <QUuid>

namespace intentions {

namespace {

// The same name selects the change notifications a month watch listens to and labels the outbox
// and audit entries, so these must stay in step.
const QString intentionsTable = QStringLiteral("intentions");

// Drops the id from a write's result for callers that only need success or failure. The future is
// taken by value, so the coroutine holds its own copy while it waits.
QFuture<Result<Unit>> unitOf(QFuture<Result<QString>> pending)
{
    const Result<QString> done = co_await pending;
    if (!done)
        co_return fail(done.error());
    co_return Unit{};
}

// Built on first use and then shared by the jobs; C++ guarantees that a local static is
// initialised once even when threads race for it.
const db::IntentionsTable &table()
{
    static const db::IntentionsTable t;
    return t;
}

// The stored record as the journal keeps it (the outgoing form), none when there is no row yet.
std::optional<QString> storedValues(db::Connection &c, const QString &id)
{
    // There is no is_deleted condition: a row marked deleted still counts as stored, so write()
    // logs an "update" when it lands on one.
    const auto row = c.selectOne(table(), {QStringLiteral("id = ?"), {id}});
    if (!row)
        return std::nullopt;
    return QString::fromUtf8(rowToSnakeMap(*row).toJson());
}

QList<Intention> toRecords(const QList<db::Intention> &rows)
{
    QList<Intention> out;
    out.reserve(rows.size());
    for (const db::Intention &row : rows)
        out << Intention::fromRow(row);
    return out;
}

// Rows matched by an upcoming or monthly read: the parish's, and those without a parish.
// The parish's rows and those of no parish whose date meets `dateCondition` (bound with
// `dateArgs`). The date is repeated in each branch: beside one shared date term, SQLite's index
// on (parish_id, intention_date) serves only the parish and every row of the parish is read.
std::pair<QString, QVariantList> parishOrNoneWithin(const QString &parishId, const QString &dateCondition,
                                                   const QVariantList &dateArgs)
{
    // The placeholders are positional, so the arguments must be appended in the order the branches
    // are written. For parish p1 and "intention_date >= ?" with day d, the three branches need p1,
    // d, d, d.
    QStringList branches;
    QVariantList args;
    for (const QString &parish : {QStringLiteral("parish_id = ?"), QStringLiteral("parish_id = ''"),
                                  QStringLiteral("parish_id IS NULL")}) {
        branches << QLatin1Char('(') + parish + QStringLiteral(" AND ") + dateCondition + QLatin1Char(')');
        // Only the first branch has a placeholder for the parish; the other two compare with fixed
        // values and take just the date arguments.
        if (parish.endsWith(QLatin1Char('?')))
            args << parishId;
        args << dateArgs;
    }
    // The outer parentheses let a caller put "is_deleted = 0 AND" in front; without them that
    // condition would bind to the first branch alone.
    return {QLatin1Char('(') + branches.join(QStringLiteral(" OR ")) + QLatin1Char(')'), args};
}

// Copies a parish_configurations row into parishes, renaming the address columns on the way. It is
// an upsert, so running it at each lookup refreshes the same row instead of adding another.
void writeParishRow(db::Connection &c, const QVariantMap &config)
{
    static const db::ParishesTable parishes;
    // A null or empty city or postal code is stored as "-", while the contact fields further down
    // are passed on as they are, null included.
    auto orDash = [](const QVariant &v) {
        return v.isNull() || v.toString().isEmpty() ? QStringLiteral("-") : v.toString();
    };
    QVariantMap row;
    row.insert(QStringLiteral("id"), config.value(QStringLiteral("id")));
    row.insert(QStringLiteral("name"), config.value(QStringLiteral("name")).toString());
    row.insert(QStringLiteral("city"), orDash(config.value(QStringLiteral("address_city"))));
    row.insert(QStringLiteral("postal_code"), orDash(config.value(QStringLiteral("address_postal_code"))));
    for (const char *key : {"phone_number", "email", "website"})
        row.insert(QLatin1String(key), config.value(QLatin1String(key)));
    row.insert(QStringLiteral("office_hours"), QString());
    // A local copy of the backend's own parish row: never pushed, so not left as unsent.
    row.insert(QStringLiteral("is_synced"), 1);
    c.upsert(parishes, row);
}

} // namespace

IntentionRepositoryImpl::IntentionRepositoryImpl(db::AppDatabase &database, Collaborators collaborators)
    : m_database(&database), m_collaborators(std::move(collaborators))
{
}

// Runs as a database job and also writes: when a configuration exists, its parishes row is
// refreshed before the id is returned. The fallback query has no ORDER BY, so with several
// parishes and no configuration SQLite decides which one comes first.
std::optional<QString> IntentionRepositoryImpl::loadCurrentParishId(db::Connection &c)
{
    const auto configs = c.query(QStringLiteral(
        "SELECT id, name, address_city, address_postal_code, phone_number, email, website FROM parish_configurations "
        "WHERE is_deleted = 0 ORDER BY updated_at DESC LIMIT 1"));
    if (!configs.isEmpty()) {
        writeParishRow(c, configs.first());
        return configs.first().value(QStringLiteral("id")).toString();
    }
    const QVariant first = c.queryValue(QStringLiteral("SELECT id FROM parishes LIMIT 1"));
    if (first.isValid() && !first.isNull())
        return first.toString();
    return std::nullopt;
}

// Must choose by the same rules as loadCurrentParishId(), or a month read queued behind that
// lookup would show another parish's rows. It leaves out the parishes upsert.
std::optional<QString> IntentionRepositoryImpl::peekCurrentParishId(db::Connection &c)
{
    const auto configs = c.query(QStringLiteral(
        "SELECT id FROM parish_configurations WHERE is_deleted = 0 ORDER BY updated_at DESC LIMIT 1"));
    if (!configs.isEmpty())
        return configs.first().value(QStringLiteral("id")).toString();
    const QVariant first = c.queryValue(QStringLiteral("SELECT id FROM parishes LIMIT 1"));
    if (first.isValid() && !first.isNull())
        return first.toString();
    return std::nullopt;
}

QFuture<std::optional<QString>> IntentionRepositoryImpl::currentParishId()
{
    // Holds the repository for the life of the coroutine, because the members are used again after
    // the wait.
    auto self = shared_from_this();
    // A cached id is returned without waiting, which is what lets LocalMonthWatch::start() find
    // the future already finished.
    if (m_parishId && !m_parishId->isEmpty())
        co_return m_parishId;
    // The first caller submits the lookup and later ones wait for the same future, so three reads
    // started together cause one parish query.
    if (!m_pending) {
        if (!m_database)
            throw std::runtime_error("database closed");
        // The future sits behind a shared pointer so that the lines after the wait can tell by
        // address whether m_pending is still the lookup they waited for.
        m_pending = std::make_shared<QFuture<std::optional<QString>>>(m_database->submit(&loadCurrentParishId));
    }
    const auto pending = m_pending;
    std::optional<QString> id;
    try {
        id = co_await *pending;
    } catch (...) {
        // Cleared on failure too, so the next call starts a new lookup instead of getting the old
        // error again. The comparison keeps a slower waiter from clearing a lookup begun since.
        if (self->m_pending == pending)
            self->m_pending.reset();
        throw;
    }
    if (self->m_pending == pending)
        self->m_pending.reset();
    // A missing or empty id is not cached: a parish that is stored later is found by the next
    // call. A lookup under way when resetParishCache() is called still fills the cache here.
    if (id && !id->isEmpty())
        self->m_parishId = id;
    co_return id;
}

// Common path of the list reads: settle the parish, run `read` as a database job with its id, and
// turn any exception into a DatabaseFailure that starts with failurePrefix. `read` runs inside the
// job, so it should use only its arguments and what it captured by value.
QFuture<Result<QList<Intention>>> IntentionRepositoryImpl::readList(
    QString failurePrefix, bool needsParish, std::function<QList<Intention>(db::Connection &, const QString &)> read)
{
    auto self = shared_from_this();
    try {
        const std::optional<QString> parish = co_await currentParishId();
        // Having no parish yet is an empty list, not an error. With needsParish false the read
        // goes on and receives an empty id, which it has to handle.
        if (needsParish && (!parish || parish->isEmpty()))
            co_return QList<Intention>();
        // Tested after the wait, since the database object may have been destroyed meanwhile and
        // the QPointer is then null.
        if (!self->m_database)
            throw std::runtime_error("database closed");
        const QString id = parish.value_or(QString());
        auto job = self->m_database->submit([read, id](db::Connection &c) { return read(c, id); });
        const QList<Intention> rows = co_await job;
        co_return rows;
    } catch (...) {
        co_return fail(DatabaseFailure(failurePrefix + describeException(std::current_exception())));
    }
}

// Rows of the current parish alone, past and future, with no order asked for.
QFuture<Result<QList<Intention>>> IntentionRepositoryImpl::getAllIntentions()
{
    return readList(QStringLiteral("Failed to get all intentions: "), true, [](db::Connection &c, const QString &parish) {
        return toRecords(c.select(table(), {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parish}}));
    });
}

QFuture<Result<QList<Intention>>> IntentionRepositoryImpl::getIntentionsForDate(const QDateTime &date)
{
    // Only the calendar day counts: a date on the 10th at 14:30 reads from 00:00:00 to 23:59:59 of
    // the 10th, both ends included.
    const QDate day = date.date();
    return readList(QStringLiteral("Failed to get intentions for date: "), true, [day](db::Connection &c, const QString &parish) {
        return toRecords(c.select(table(), {QStringLiteral("parish_id = ? AND is_deleted = 0 AND intention_date BETWEEN ? AND ?"),
                                            {parish, startOfLocalDay(day), endOfLocalDay(day)}}));
    });
}

QFuture<Result<QList<Intention>>> IntentionRepositoryImpl::getIntentionsInRange(const QDateTime &start, const QDateTime &end)
{
    // The bounds are used to the instant, not widened to whole days, and BETWEEN includes both. A
    // start later than the end matches nothing.
    return readList(QStringLiteral("Failed to get intentions in range: "), true,
                    [start, end](db::Connection &c, const QString &parish) {
                        return toRecords(c.select(
                            table(), {QStringLiteral("parish_id = ? AND is_deleted = 0 AND intention_date BETWEEN ? AND ?"),
                                      {parish, start, end}}));
                    });
}

QFuture<Result<QList<Intention>>> IntentionRepositoryImpl::getUpcomingIntentions(int limit)
{
    // The parish is optional here: without one, the upcoming rows of all parishes are returned.
    return readList(QStringLiteral("Failed to get upcoming intentions: "), false,
                    [limit](db::Connection &c, const QString &parish) {
                        const QString from = QStringLiteral("intention_date >= ?");
                        // Counted from today's midnight, so an intention from earlier today is
                        // still listed. The day is taken when the job runs, not when the method is
                        // called.
                        const QVariantList fromArgs{startOfLocalDay(QDate::currentDate())};
                        QString where = QStringLiteral("is_deleted = 0 AND ") + from;
                        QVariantList args = fromArgs;
                        if (!parish.isEmpty()) {
                            const auto [within, withinArgs] = parishOrNoneWithin(parish, from, fromArgs);
                            where = QStringLiteral("is_deleted = 0 AND ") + within;
                            // Replaces the arguments together with the condition, because the
                            // parish form repeats the date once per branch.
                            args = withinArgs;
                        }
                        return toRecords(c.select(table(), {where, args}, QStringLiteral("intention_date ASC, time ASC"), limit));
                    });
}

// Looks the id up in all parishes. An unknown id and a row marked deleted both give a successful
// result holding nothing; a failure means that the read itself went wrong.
QFuture<Result<std::optional<Intention>>> IntentionRepositoryImpl::getIntention(const QString &id)
{
    auto self = shared_from_this();
    try {
        if (!m_database)
            throw std::runtime_error("database closed");
        auto job = m_database->submit([id](db::Connection &c) -> std::optional<Intention> {
            const auto row = c.selectOne(table(), {QStringLiteral("id = ? AND is_deleted = 0"), {id}});
            return row ? std::optional<Intention>(Intention::fromRow(*row)) : std::nullopt;
        });
        const std::optional<Intention> found = co_await job;
        co_return found;
    } catch (...) {
        co_return fail(DatabaseFailure(QStringLiteral("Failed to get intention: ") + describeException(std::current_exception())));
    }
}

// Static and free of repository state, so the watch can call it inside its own database job.
// Without a parish id it returns the month's rows of all parishes. `month` counts from 1.
QList<Intention> IntentionRepositoryImpl::monthRows(db::Connection &c, const std::optional<QString> &parishId, int year,
                                                    int month)
{
    const QDate first(year, month, 1);
    const QDateTime start = startOfLocalDay(first);
    // The last day is the one before the next month's first, which settles month lengths and the
    // turn of the year: for December, 1 January less one day is 31 December.
    const QDateTime end(first.addMonths(1).addDays(-1), QTime(23, 59, 59, 999));
    QString where = QStringLiteral("is_deleted = 0 AND intention_date BETWEEN ? AND ?");
    QVariantList args{start, end};
    if (parishId && !parishId->isEmpty()) {
        // Found on the (parish_id, intention_date) index, handed out in the table's order as
        // before: an OR over the three kinds of parish makes SQLite scan the whole table.
        where = QStringLiteral("is_deleted = 0 AND rowid IN ("
                               "SELECT rowid FROM intentions WHERE parish_id IN (?, '') AND intention_date BETWEEN ? AND ? "
                               "UNION ALL "
                               "SELECT rowid FROM intentions WHERE parish_id IS NULL AND intention_date BETWEEN ? AND ?)");
        // Five values for five placeholders: the parish and the month's bounds for the first
        // subquery, the bounds again for the second. A parish_id is either NULL or not, so UNION
        // ALL cannot yield a row twice.
        args = {*parishId, start, end, start, end};
    }
    QList<Intention> out;
    // Each row is converted as it is handed over, without a list of raw rows in between.
    c.selectEach(table(), {where, args}, QStringLiteral("rowid"), -1,
                 [&](const db::Intention &row) { out << Intention::fromRow(row); });
    return out;
}

namespace {

// Runs the month's query again after every committed change of the intentions table.
class LocalMonthWatch final : public MonthlyIntentionsWatch {
public:
    LocalMonthWatch(std::shared_ptr<IntentionRepositoryImpl> repository, db::AppDatabase &database, int year, int month,
                    std::function<void(const QString &)> ensureRealtime)
        : m_repository(std::move(repository)), m_database(&database), m_year(year), m_month(month),
          m_ensureRealtime(std::move(ensureRealtime))
    {
        // If the database offers no change object for the table, the watch still makes its first
        // read but does not refresh. Passing `this` as context ends the connection with the watch.
        if (auto *changes = database.changes(intentionsTable))
            connect(changes, &db::TableChanges::changed, this, [this] {
                // Changes are ignored until start() has set things going, and again after the
                // parish lookup has failed.
                if (m_started)
                    query();
            });
        start();
    }

    // Empty until the first delivery, and again after a failed read.
    std::optional<QList<Intention>> latest() const override { return m_latest; }

private:
    void start()
    {
        // Takes one of two ways. A known parish is stored first and the month read with it;
        // otherwise both jobs are queued back to back and the month's job looks the id up itself.
        QFuture<std::optional<QString>> resolving = m_repository->currentParishId();
        // A parish known already: the month's read goes to the database at once, not after
        // whatever the event loop has queued before it. Its answer comes through the loop, as
        // does a failure (no one listens to the watch while it is being made).
        if (resolving.isFinished() && !resolving.isCanceled()) {
            bool known = true;
            try {
                m_parishId = resolving.result();
            } catch (...) {
                // A lookup that has finished with an error falls through to the second way, whose
                // watcher reports it later through the event loop.
                known = false;
            }
            if (known) {
                resolvedParish();
                m_started = true;
                query();
                return;
            }
        }
        // Otherwise the month is read right behind the parish on the database's thread, not
        // after the page's first layout has let the parish's answer through the event loop.
        m_started = true;
        query();
        // This watcher matters for failure only. On success the id arrives together with the
        // month's rows, in the handler set up by query().
        auto *watcher = new QFutureWatcher<std::optional<QString>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, resolving] {
            watcher->deleteLater();
            try {
                (void)resolving.result();
            } catch (...) {
                // No month without its parish: the read behind it is dropped.
                m_started = false;
                // Moving the counter on makes the month read already queued look outdated, so its
                // handler returns without delivering rows.
                ++m_runs;
                m_latest.reset();
                Q_EMIT failed(describeException(std::current_exception()));
            }
        });
        // Set after connecting, so that the finished signal of a future that is already done is
        // not missed.
        watcher->setFuture(resolving);
    }

    // Runs at most once per watch, as both callers reach it only while m_parishKnown is false.
    // Known may also mean "there is none": the watch then keeps reading all parishes and realtime
    // is not started.
    void resolvedParish()
    {
        m_parishKnown = true;
        if (m_parishId && !m_parishId->isEmpty() && m_ensureRealtime)
            m_ensureRealtime(*m_parishId);
    }

    // The id travels with the rows it selected, so the watch keeps exactly the parish its first
    // list was read for.
    struct MonthRead {
        std::optional<QString> parishId;
        QList<Intention> rows;
    };

    // Submits one read of the month and delivers its answer if no later read was started
    // meanwhile. It is used for the first load and for each table change.
    void query()
    {
        if (!m_database)
            return;
        // Numbers the reads: if changes start runs 2 and 3 in quick succession, the answer to run
        // 2 finds m_runs at 3 and is dropped.
        const quint64 run = ++m_runs;
        // The outer optional says whether the parish has been settled, the inner one holds the id,
        // which may be none. Merging them would make "none" look like "not yet looked up".
        std::optional<std::optional<QString>> parish;
        if (m_parishKnown)
            parish.emplace(m_parishId);
        // The job gets copies and no `this`, because the watch may be destroyed before the job
        // runs.
        const int year = m_year, month = m_month;
        QFuture<MonthRead> rows = m_database->submit([parish, year, month](db::Connection &c) {
            MonthRead read;
            // The parish's own read is queued before this one and has run by now.
            read.parishId = parish ? *parish : IntentionRepositoryImpl::peekCurrentParishId(c);
            read.rows = IntentionRepositoryImpl::monthRows(c, read.parishId, year, month);
            return read;
        });
        auto *watcher = new QFutureWatcher<MonthRead>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, rows, run]() mutable {
            watcher->deleteLater();
            if (run != m_runs)
                return; // a newer read is on its way
            try {
                MonthRead read = rows.result();
                if (!m_parishKnown) {
                    m_parishId = read.parishId;
                    resolvedParish();
                }
                // Stored before the signal goes out, so a slot that calls latest() sees the list
                // it is being given.
                m_latest = std::move(read.rows);
                Q_EMIT delivered(*m_latest);
            } catch (...) {
                // The old list is dropped instead of being shown as current. m_started stays true,
                // so the next table change tries again.
                m_latest.reset();
                Q_EMIT failed(describeException(std::current_exception()));
            }
        });
        watcher->setFuture(rows);
    }

    // Keeps the repository alive for as long as the watch exists.
    std::shared_ptr<IntentionRepositoryImpl> m_repository;
    QPointer<db::AppDatabase> m_database;
    int m_year, m_month;
    std::function<void(const QString &)> m_ensureRealtime;
    std::optional<QString> m_parishId;
    bool m_parishKnown = false;
    std::optional<QList<Intention>> m_latest;
    bool m_started = false;
    quint64 m_runs = 0;
};

} // namespace

// Returns null when the database is gone, so the caller has to test the pointer before connecting
// to it. The first read is under way by the time the watch is returned.
std::unique_ptr<MonthlyIntentionsWatch> IntentionRepositoryImpl::watchMonthlyIntentions(int year, int month)
{
    if (!m_database)
        return nullptr;
    return std::make_unique<LocalMonthWatch>(shared_from_this(), *m_database, year, month, m_collaborators.ensureRealtime);
}

// Stores one intention and yields the id it was stored under. The argument is a copy because its
// sync flag, and for an import its id, are changed on the way.
QFuture<Result<QString>> IntentionRepositoryImpl::write(Intention intention, Write kind)
{
    auto self = shared_from_this();
    const QString prefix = kind == Write::Update ? QStringLiteral("Failed to update intention: ")
                                                 : QStringLiteral("Failed to add intention: ");
    QString storedId;
    try {
        if (!m_database)
            throw std::runtime_error("database closed");
        // Set whatever the caller passed in: the local row now holds something that has not been
        // pushed.
        intention.isSynced = false;
        // Read before the job is submitted, so the audit entry names the user of the moment of the
        // call even if the job runs later.
        const AuditUser user = AuditUser::current();
        auto job = m_database->submit([intention, kind, user](db::Connection &c) mutable {
            // Row, outbox entry and audit entry belong to one transaction, so that a change is not
            // kept without the entry that sends it.
            c.transaction([&] {
                // Checked in the write's own transaction: no other write can take the id between.
                if (kind == Write::Import && (intention.id.trimmed().isEmpty()
                                              || c.queryValue(QStringLiteral("SELECT 1 FROM intentions WHERE id = ?"),
                                                              {intention.id}).isValid()))
                    intention.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                // Must come after an import's id is settled and before the row is written,
                // otherwise the audit entry would hold the new values as the old ones.
                const std::optional<QString> before = storedValues(c, intention.id);
                const db::IntentionsCompanion values = intention.toCompanion();
                // Add overwrites a row that has the same id. Import can use a plain insert,
                // because the check above has just made sure that the id is free.
                if (kind == Write::Add)
                    c.upsert(table(), values);
                else if (kind == Write::Import)
                    c.insert(table(), values);
                else
                    c.updateById(table(), values, intention.id);
                const db::JsonObject payload = intention.toOutboxPayload();
                OutboxWriter::enqueueOutbox(c, payload, intention.id, intentionsTable);
                // The action follows from what was stored, not from `kind`: an Add with an id that
                // already exists is logged as "update", along with the former values.
                AuditLogMixin::logAudit(c, user, intentionsTable,
                                        before ? QStringLiteral("update") : QStringLiteral("create"), intention.parishId,
                                        intention.id, before, QString::fromUtf8(payload.toJson()));
            });
            return intention.id;
        });
        storedId = co_await job;
    } catch (...) {
        co_return fail(DatabaseFailure(prefix + describeException(std::current_exception())));
    }
    // Reached only after the job has succeeded. The result returned next does not depend on how
    // the push ends.
    self->pushInBackground();
    co_return storedId;
}

QFuture<Result<Unit>> IntentionRepositoryImpl::addIntention(const Intention &intention)
{
    return unitOf(write(intention, Write::Add));
}

// Returns the id because it may differ from the one passed in: a blank or taken id is replaced by
// a new UUID.
QFuture<Result<QString>> IntentionRepositoryImpl::addImportedIntention(const Intention &intention)
{
    return write(intention, Write::Import);
}

QFuture<Result<Unit>> IntentionRepositoryImpl::updateIntention(const Intention &intention)
{
    return unitOf(write(intention, Write::Update));
}

// Marks the row as deleted instead of removing it; the reads in this class leave such rows out.
QFuture<Result<Unit>> IntentionRepositoryImpl::deleteIntention(const QString &id)
{
    auto self = shared_from_this();
    try {
        if (!m_database)
            throw std::runtime_error("database closed");
        const AuditUser user = AuditUser::current();
        auto job = m_database->submit([id, user](db::Connection &c) {
            c.transaction([&] {
                // Read before the update, so the audit entry shows the row as it was.
                const std::optional<db::Intention> found = c.selectOne(table(), {QStringLiteral("id = ?"), {id}});
                db::IntentionsCompanion values;
                values.isDeleted = true;
                values.isSynced = false;
                c.updateById(table(), values, id);
                // The outbox entry carries just the id and the flags, unlike the full payload of
                // write(), and is queued as a delete operation.
                db::JsonObject payload;
                payload.insert(QStringLiteral("id"), id);
                payload.insert(QStringLiteral("is_deleted"), true);
                payload.insert(QStringLiteral("is_synced"), false);
                OutboxWriter::enqueueOutbox(c, payload, id, intentionsTable, OutboxWriter::deleteOperation);
                // An unknown id has no parish or old values to log, so the audit entry is skipped,
                // while the outbox entry is still queued.
                if (found)
                    AuditLogMixin::logAudit(c, user, intentionsTable, QStringLiteral("delete"), found->parishId, id,
                                            QString::fromUtf8(rowToSnakeMap(*found).toJson()));
            });
        });
        co_await job;
    } catch (...) {
        co_return fail(DatabaseFailure(QStringLiteral("Failed to delete intention: ")
                                       + describeException(std::current_exception())));
    }
    self->pushInBackground();
    co_return Unit{};
}

// Adds the intentions one after another, each in its own transaction, and stops at the first
// failure. If the third of five fails, the first two stay stored and the last two are not tried.
// An empty list succeeds without a write.
QFuture<Result<Unit>> IntentionRepositoryImpl::createCustomSeries(const QList<Intention> &list)
{
    auto self = shared_from_this();
    const QList<Intention> intentions = list; // the caller's list may be gone after the first add
    const QString prefix = QStringLiteral("Błąd tworzenia serii intencji: ");
    try {
        for (const Intention &intention : intentions) {
            QFuture<Result<Unit>> adding = self->addIntention(intention);
            const Result<Unit> added = co_await adding;
            if (!added)
                co_return fail(DatabaseFailure(prefix + added.error().message()));
        }
    } catch (...) {
        co_return fail(DatabaseFailure(prefix + describeException(std::current_exception())));
    }
    co_return Unit{};
}

void IntentionRepositoryImpl::pushInBackground()
{
    pushOutboxInBackground(m_collaborators.pushOutbox, m_collaborators.pushTimeoutMs);
}

} // namespace intentions
