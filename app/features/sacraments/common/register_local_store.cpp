/*
 * Holds the non-template helpers behind a register's local writes and imports, and the live
 * re-reading of its lists. The write and import helpers work on the connection they are handed and
 * open no transaction themselves. Failures travel as exceptions, and the two rethrow functions
 * give them a text fit to report. ActNumberIndex answers lookups from memory after one read of the
 * table, while LiveQuery passes its start and each table change to the same serial loader.
 */
#include "features/sacraments/common/register_local_store.h"

#include "base/async/future_utils.h"
#include "base/utils/database_error_handler.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace register_store {

void checkActNumber(db::Connection &c, const QString &table, const QString &column, const RegisterTexts &texts,
                    const QString &parishId, const QString &actNumber, const QString &id)
{
    const QString trimmed = actNumber.trimmed();
    if (trimmed.isEmpty())
        return;
    // Any row found makes the value valid. `id <> ?` lets a record keep its own number when it is
    // updated.
    const QVariant taken = c.queryValue(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE parish_id = ? AND ")
                                            + column + QStringLiteral(" = ? AND is_deleted = 0 AND id <> ? LIMIT 1"),
                                        {parishId, trimmed, id});
    if (taken.isValid())
        throw CacheException(texts.duplicateNumberPrefix + QLatin1Char('"') + trimmed + QLatin1Char('"')
                             + texts.duplicateNumberSuffix);
}

QSet<QString> locallyChangedIds(db::Connection &c, const QString &table, const std::optional<db::DateTime> &since)
{
    // The bracket opened here keeps the later OR inside the table condition; without it `since`
    // would also match rows of other tables.
    QString sql = QStringLiteral("SELECT DISTINCT record_id FROM sync_outbox WHERE table_name = ? AND (status IN ('queued', 'error')");
    QVariantList args{table};
    if (since) {
        sql += QStringLiteral(" OR created_at >= ?");
        args << QVariant(since->storedSeconds());
    }
    sql += QLatin1Char(')');
    QSet<QString> ids;
    for (const QVariantMap &row : c.query(sql, args))
        ids.insert(row.value(QStringLiteral("record_id")).toString());
    return ids;
}

void rethrowFriendly(std::exception_ptr error, const QString &label)
{
    try {
        std::rethrow_exception(error);
    } catch (const CacheException &) {
        throw;
    } catch (const std::exception &e) {
        DatabaseErrorHandler::throwFriendlyError(e, label);
    } catch (...) {
        DatabaseErrorHandler::throwFriendlyError(QStringLiteral("unknown error"), label);
    }
}

// Whatever was caught leaves as a CacheException: its type is lost and only its text follows the
// prefix.
void rethrowWithPrefix(std::exception_ptr error, const QString &prefix)
{
    try {
        std::rethrow_exception(error);
    } catch (const SorviaException &e) {
        throw CacheException(prefix + e.message());
    } catch (const std::exception &e) {
        throw CacheException(prefix + QString::fromUtf8(e.what()));
    } catch (...) {
        throw CacheException(prefix + QStringLiteral("unknown error"));
    }
}

void printWriteNote(const QString &key, const QString &table, const QString &id, const QString &parishId)
{
    SecureLoggerImpl::write(QString::fromUtf8(
        db::JsonObject{{key, table}, {QStringLiteral("id"), id}, {QStringLiteral("parishId"), parishId}}.toJson()));
}

// The result holds only the columns to write. Stored "5" against incoming null gives a null entry,
// which clears the column, or no entry with `keepOnNull`.
QVariantMap differingColumns(const db::ColumnValues &stored, const db::ColumnValues &incoming, const QStringList &columns,
                             bool keepOnNull)
{
    QVariantMap changes;
    for (const QString &column : columns) {
        const QVariant before = stored.value(column);
        const QVariant after = incoming.value(column);
        const bool beforeNull = !before.isValid() || before.isNull();
        const bool afterNull = !after.isValid() || after.isNull();
        if ((beforeNull && afterNull) || (afterNull && keepOnNull))
            continue;
        // Nullness is compared first, so null against an empty text counts as a change whatever
        // QVariant's own comparison says.
        if (beforeNull != afterNull || before != after)
            changes.insert(column, afterNull ? QVariant() : after);
    }
    return changes;
}

std::optional<QString> ActNumberIndex::find(db::Connection &c, const QString &parishId, const QString &number)
{
    if (!m_built) {
        m_ids.clear();
        for (const QVariantMap &row : c.query(QStringLiteral("SELECT id, parish_id, ") + m_column + QStringLiteral(" AS n FROM ") + m_table))
            m_ids.insert(key(row.value(QStringLiteral("parish_id")).toString(), row.value(QStringLiteral("n")).toString()),
                         row.value(QStringLiteral("id")).toString());
        // Set only after the whole read, so a query that throws leaves the index unbuilt and the
        // next find tries again.
        m_built = true;
    }
    const auto it = m_ids.constFind(key(parishId, number));
    return it == m_ids.cend() ? std::nullopt : std::optional<QString>(*it);
}

void ActNumberIndex::add(const QString &parishId, const QString &number, const QString &id)
{
    // Before the first find nothing is noted, as that find reads the table itself. A number
    // already known keeps its id.
    if (m_built && !m_ids.contains(key(parishId, number)))
        m_ids.insert(key(parishId, number), id);
}

void ActNumberIndex::reset()
{
    m_built = false;
    m_ids.clear();
}

namespace {
// A read that takes this long is followed by a pause of three times its length before the next.
constexpr qint64 longReadMs = 20;
} // namespace

LiveQuery::LiveQuery(QObject *changes, Read read)
    : m_reads(std::move(read), [](qint64 took) {
          // A long read (a big register) is not repeated at once: while an import commits batch
          // after batch, the list follows at a pace that leaves the database most of its time.
          return took < longReadMs ? 0 : int(std::min<qint64>(took * 3, 3000));
      })
{
    if (changes)
        connect(changes, SIGNAL(changed()), this, SLOT(onChanged()));
}

// The constructor only connects, so without this call nothing is read until the table changes.
void LiveQuery::start() { m_reads.ask(); }

void LiveQuery::onChanged() { m_reads.ask(); }

} // namespace register_store
