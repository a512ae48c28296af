/*
 * Reads and writes the audit log through jobs submitted to the database. A filter becomes a
 * condition with its arguments on the calling side; the job gets a copy and turns each row into an
 * entry as it arrives. Paging and counting build that condition the same way, so a total fits the
 * pages shown beside it. For a custom event the acting user is determined first, then a row is
 * inserted, and logCustomEvent swallows a failure of either step.
 */
#include "features/audit_logs/data/audit_log_repository_impl.h"

#include "base/async/future_utils.h"
#include "data/local/app_database.h"
#include "data/local/sql_functions.h"

#include <QTime>
#include <QUuid>

namespace audit {

namespace {

const QString escapeClause = QStringLiteral(" ESCAPE '\\'");

// Placeholders are positional, so each condition must append its arguments in the same order as
// its text. Table "people" with the search "jan" gives two parts and six arguments: the table,
// then the pattern once for each of the five searched columns. An empty filter gives empty text
// and no arguments.
db::Where whereClause(const AuditLogFilter &f)
{
    QStringList parts;
    QVariantList args;
    if (f.parishId && !f.parishId->isEmpty()) {
        // Entries written without a parish show for every parish.
        parts << QStringLiteral("(parish_id = ? OR parish_id = '' OR parish_id IS NULL)");
        args << *f.parishId;
    }
    if (!f.table.isEmpty() && f.table != QLatin1String("all")) {
        parts << QStringLiteral("affected_table = ?");
        args << f.table;
    }
    if (!f.action.isEmpty() && f.action != QLatin1String("all")) {
        parts << QStringLiteral("action = ?");
        args << f.action;
    }
    // Only the calendar date counts: 5 March 14:30 starts the range at 5 March 00:00 local time,
    // so equal start and end dates cover that whole day.
    if (f.startDate) {
        const QDateTime from(QDate(f.startDate->year(), f.startDate->month(), f.startDate->day()), QTime(0, 0),
                             Qt::LocalTime);
        parts << QStringLiteral("created_at >= ?");
        args << QVariant::fromValue(db::DateTime(from));
    }
    if (f.endDate) {
        // Whole seconds are stored: the last second of the day closes the range.
        const QDateTime to(QDate(f.endDate->year(), f.endDate->month(), f.endDate->day()), QTime(23, 59, 59, 999),
                           Qt::LocalTime);
        parts << QStringLiteral("created_at <= ?");
        args << QVariant::fromValue(db::DateTime(to));
    }
    const QString search = f.search.trimmed();
    if (!search.isEmpty()) {
        const QString pattern = db::likeContainsPattern(search.toLower());
        QStringList any;
        for (const char *column : {"user_email", "record_id", "old_values", "new_values", "metadata"}) {
            any << QStringLiteral("unicode_lower(%1) LIKE ?").arg(QLatin1String(column)) + escapeClause;
            args << pattern;
        }
        // AND binds tighter than OR: without the brackets a hit in a later column would bypass the
        // other conditions.
        parts << QStringLiteral("(") + any.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    return {parts.join(QStringLiteral(" AND ")), args};
}

AuditLogEntry toEntry(db::AuditLogData &&row)
{
    // Filled by position: the order must follow the fields that fromDb takes. The strings are
    // moved out, so the row is spent afterwards.
    return AuditLogEntry::fromDb({std::move(row.action), std::move(row.affectedTable), row.createdAt.toLocal(),
                                  std::move(row.id), std::move(row.newValues), std::move(row.oldValues),
                                  std::move(row.parishId), std::move(row.recordId), std::move(row.userEmail),
                                  std::move(row.userId)});
}

// Each row becomes its entry as it is read, with no list of rows held beside the entries.
QList<AuditLogEntry> selectEntries(db::Connection &c, const db::Where &where, const QString &order, int expected,
                                   qint64 limit = -1)
{
    static const db::AuditLogsTable table;
    QList<AuditLogEntry> entries;
    entries.reserve(expected);
    c.selectEach(table, where, order, limit, [&](db::AuditLogData row) { entries << toEntry(std::move(row)); });
    return entries;
}

// The id breaks ties between entries of the same second; without it, such rows could repeat or go
// missing from one page to the next.
const QString newestFirst = QStringLiteral("created_at DESC, id DESC");

} // namespace

AuditLogRepositoryImpl::AuditLogRepositoryImpl(db::AppDatabase &database, UserReader currentUser)
    : m_database(database), m_currentUser(currentUser ? std::move(currentUser) : UserReader(&customEventUser))
{
}

QFuture<QList<AuditLogEntry>> AuditLogRepositoryImpl::getLogs(const AuditLogFilter &filter, int limit, int offset)
{
    const db::Where where = whereClause(filter);
    // Both numbers are ours, never the user's text.
    const QString order = newestFirst + QStringLiteral(" LIMIT %1 OFFSET %2").arg(qMax(0, limit)).arg(qMax(0, offset));
    // Room made ahead for a page; a longer read grows as it goes.
    const int expected = qBound(0, limit, 500);
    // No separate limit is passed, since the order text already carries LIMIT and OFFSET.
    return m_database.submit([where, order, expected](db::Connection &c) { return selectEntries(c, where, order, expected); });
}

QFuture<int> AuditLogRepositoryImpl::getTotalCount(const AuditLogFilter &filter)
{
    const db::Where where = whereClause(filter);
    return m_database.submit([where](db::Connection &c) {
        static const db::AuditLogsTable table;
        return static_cast<int>(c.count(table, where));
    });
}

QFuture<QList<AuditLogEntry>> AuditLogRepositoryImpl::getRecordHistory(const QString &recordId, const QString &table)
{
    // The arguments follow the placeholders, table first, though the parameters come the other way
    // round.
    const db::Where where{QStringLiteral("affected_table = ? AND record_id = ?"), {table, recordId}};
    // The limit serves twice, as reserved room and as the cap on rows.
    return m_database.submit([where](db::Connection &c) { return selectEntries(c, where, newestFirst, historyLimit, historyLimit); });
}

AuditUser AuditLogRepositoryImpl::customEventUser()
{
    // An unknown user is recorded as system, a failing lookup as local-user; neither carries an
    // email.
    try {
        AuditUser user = AuditUser::current();
        if (user.id == QLatin1String("unknown"))
            user = {QStringLiteral("system"), std::nullopt};
        return user;
    } catch (...) {
        return {QStringLiteral("local-user"), std::nullopt};
    }
}

void AuditLogRepositoryImpl::insertCustomEvent(db::Connection &c, const AuditUser &user, const QString &action,
                                               const QString &table, const db::JsonObject &metadata,
                                               const db::JsonObject &newValues, const QString &parishId,
                                               const QString &recordId)
{
    static const db::AuditLogsTable logs;
    auto row = db::AuditLogsCompanion::insert(QUuid::createUuid().toString(QUuid::WithoutBraces), parishId, user.id,
                                              action, table, db::DateTime::nowLocal());
    row.userEmail = user.email;
    row.recordId = std::optional<QString>(recordId);
    row.newValues = std::optional<QString>(QString::fromUtf8(newValues.toJson()));
    row.metadata = std::optional<QString>(QString::fromUtf8(metadata.toJson()));
    c.insert(logs, row);
}

QFuture<void> AuditLogRepositoryImpl::logCustomEvent(const QString &action, const QString &table,
                                                    const db::JsonObject &metadata, const db::JsonObject &newValues,
                                                    const QString &parishId, const QString &recordId)
{
    try {
        // Read before the job is submitted, so the entry names the user at the time of the call,
        // not of the write.
        const AuditUser user = m_currentUser();
        // The handler covers a job that fails later, the catch below a throw before the job is
        // under way: a failed log entry does not disturb the action being logged.
        return finishedHere(m_database.submit([=](db::Connection &c) {
                   insertCustomEvent(c, user, action, table, metadata, newValues, parishId, recordId);
               }))
            .onFailed([] {});
    } catch (...) {
        return QtFuture::makeReadyFuture();
    }
}

} // namespace audit
