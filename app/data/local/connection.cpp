/*
 * Runs SQL on one SQLite handle and reports which tables committed writes have touched. Calls
 * borrow a prepared statement through a lease, bind it, step it and give it back for reuse. While
 * a statement is compiled, the authorizer notes the tables it writes as bits of a mask; step()
 * adds that mask to the pending set inside a transaction, or to the committed set outside one. The
 * outermost commit merges pending into committed, the outermost rollback drops it, and
 * flushChanges() hands the committed set to the callback. Nested transactions are savepoints
 * counted by m_depth.
 */
#include "data/local/connection.h"

#include "data/local/schema.h"
#include "data/local/sql_values.h"
#include "data/local/table_impl.h"

#include <QUuid>

#include <sqlite3.h>

namespace db {

namespace {
// Statements kept prepared before the cache is trimmed.
constexpr qsizetype statementCacheLimit = 400;

// Text and blobs are copied, because SQLite's pointers die with the next step or reset. NULL takes
// the default branch and becomes an invalid QVariant.
QVariant valueOf(sqlite3_stmt *s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: return sqlite3_column_double(s, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
    default: return {};
    }
}

QString insertVerb(InsertMode mode)
{
    switch (mode) {
    case InsertMode::Insert: return QStringLiteral("INSERT INTO ");
    case InsertMode::InsertOrReplace: return QStringLiteral("INSERT OR REPLACE INTO ");
    case InsertMode::InsertOrIgnore: return QStringLiteral("INSERT OR IGNORE INTO ");
    case InsertMode::InsertOrAbort: return QStringLiteral("INSERT OR ABORT INTO ");
    case InsertMode::InsertOrFail: return QStringLiteral("INSERT OR FAIL INTO ");
    case InsertMode::InsertOrRollback: return QStringLiteral("INSERT OR ROLLBACK INTO ");
    }
    return {};
}

QString columnName(const TableDef &t, int i) { return quoteIdentifier(QString::fromLatin1(t.columns[i].sqlName)); }

QString tableName(const TableDef &t) { return quoteIdentifier(QString::fromLatin1(t.sqlName)); }

// Calls f with the index of each set bit, lowest first: 0b1010 gives 1, then 3. Column names and
// their question marks are built in this order, so parameter numbers follow it too.
template <typename F>
void forEachBit(quint64 mask, F &&f)
{
    while (mask) {
        const int i = std::countr_zero(mask);
        f(i);
        // Clears the lowest set bit.
        mask &= mask - 1;
    }
}

enum WriteKind { UpsertKind = 100 };
} // namespace

Connection::Connection(sqlite3 *handle, std::function<void(quint64)> onCommitted)
    : m_handle(handle), m_onCommitted(std::move(onCommitted))
{
    // Installed once: setting an authorizer expires every prepared statement.
    sqlite3_set_authorizer(m_handle, &Connection::authorize, this);
    // A double-quoted name that is no column must be an error, not a text: reading a column
    // that an older file lacks would otherwise yield its name as every row's value.
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
}

// The rollback comes first because it still runs statements. Statements are finalized before the
// handle closes, and m_writes is only cleared, as it points to the same entries that m_statements
// owns.
Connection::~Connection()
{
    rollbackAll();
    for (CachedStatement *s : std::as_const(m_statements)) {
        sqlite3_finalize(s->stmt);
        delete s;
    }
    m_statements.clear();
    m_writes.clear();
    sqlite3_close_v2(m_handle);
}

// SQLite calls this while it compiles a statement, trigger bodies included. m_collectWrites is set
// only around the prepare calls; SQLite may also recompile during a step, when it is null and
// nothing is noted. Tables outside the schema have a negative index and are left out.
int Connection::authorize(void *self, int action, const char *a1, const char *, const char *, const char *)
{
    auto *c = static_cast<Connection *>(self);
    if (c->m_collectWrites && (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)) {
        const int index = schemaTableIndex(a1);
        if (index >= 0)
            *c->m_collectWrites |= quint64(1) << index;
    }
    return SQLITE_OK;
}

// ---- statements -------------------------------------------------------------------------

Connection::Lease::~Lease()
{
    if (!m_statement)
        return;
    // The reset ends the read but keeps the bound values, so the next user of a cached statement
    // must bind every parameter again.
    sqlite3_reset(m_statement->stmt);
    if (m_statement->cached) {
        m_statement->inUse = false;
    } else {
        sqlite3_finalize(m_statement->stmt);
        delete m_statement;
    }
}

// Must run before another call on the handle replaces SQLite's error text. The low byte of rc is
// the primary result code.
void Connection::throwError(int rc, const QString &sql) const
{
    throw SqliteException(rc & 0xff, sqlite3_extended_errcode(m_handle), QString::fromUtf8(sqlite3_errmsg(m_handle)),
                          sql);
}

// Hands out the cached statement for this text if it is free. When it is in use, as when a row
// callback runs the same SQL again, a second statement is compiled outside the cache, and its
// lease finalizes it. So one running read never resets another.
Connection::Lease Connection::prepare(const QString &sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd() && !(*it)->inUse) {
        (*it)->inUse = true;
        return Lease(*this, *it);
    }
    // Taken before the trimming, since erasing entries makes the iterator invalid.
    const bool cache = it == m_statements.constEnd();
    if (cache && m_statements.size() >= statementCacheLimit) {
        // Keep what is in use; everything else is prepared again on demand.
        m_writes.clear();
        for (auto s = m_statements.begin(); s != m_statements.end();) {
            if ((*s)->inUse) {
                ++s;
                continue;
            }
            sqlite3_finalize((*s)->stmt);
            delete *s;
            s = m_statements.erase(s);
        }
    }
    auto *entry = new CachedStatement;
    entry->sql = sql;
    entry->cached = cache;
    entry->inUse = true;
    quint64 writes = 0;
    m_collectWrites = &writes;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_handle, utf8.constData(), static_cast<int>(utf8.size()),
                                      cache ? SQLITE_PREPARE_PERSISTENT : 0, &entry->stmt, nullptr);
    m_collectWrites = nullptr;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(entry->stmt);
        delete entry;
        throwError(rc, sql);
    }
    entry->writes = writes;
    if (cache)
        m_statements.insert(sql, entry);
    return Lease(*this, entry);
}

// Finds a typed write by its key, which spares building the SQL text on a hit. The key must
// therefore cover everything that changes that text.
template <typename BuildSql>
Connection::Lease Connection::prepareWrite(const WriteKey &key, BuildSql &&buildSql)
{
    auto it = m_writes.find(key);
    if (it != m_writes.end() && !it->second->inUse) {
        it->second->inUse = true;
        return Lease(*this, it->second);
    }
    Lease lease = prepare(buildSql());
    // An uncached statement is deleted with its lease, so a stored pointer to it would dangle.
    if (lease.entry()->cached)
        m_writes[key] = lease.entry();
    return lease;
}

void Connection::bindArgs(sqlite3_stmt *stmt, const QVariantList &args, int firstParam)
{
    for (int i = 0; i < args.size(); ++i)
        sql::bindVariant(stmt, firstParam + i, args[i]);
}

// True while there is a row to read. A write is recorded only when the statement finishes and has
// changed at least one row, so an UPDATE that matches nothing notifies nobody.
bool Connection::step(Lease &lease)
{
    const int rc = sqlite3_step(lease.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        const quint64 writes = lease.entry()->writes;
        if (writes && sqlite3_changes64(m_handle) > 0) {
            // In autocommit mode the finished write is already final; otherwise it waits for the
            // outermost COMMIT.
            if (sqlite3_get_autocommit(m_handle))
                m_committed |= writes;
            else
                m_pending |= writes;
        }
        return false;
    }
    throwError(rc, lease.entry()->sql);
}

// ---- plain SQL --------------------------------------------------------------------------

qint64 Connection::execute(const QString &sql, const QVariantList &args)
{
    Lease lease = prepare(sql);
    bindArgs(lease.get(), args, 1);
    while (step(lease)) {
    }
    return sqlite3_changes64(m_handle);
}

QList<QVariantMap> Connection::query(const QString &sql, const QVariantList &args)
{
    Lease lease = prepare(sql);
    bindArgs(lease.get(), args, 1);
    QList<QVariantMap> rows;
    const int columns = sqlite3_column_count(lease.get());
    QStringList labels;
    while (step(lease)) {
        if (labels.isEmpty()) // a lookup that finds nothing builds no labels
            for (int i = 0; i < columns; ++i)
                labels << QString::fromUtf8(sqlite3_column_name(lease.get(), i));
        QVariantMap row;
        // Columns with equal labels share one map key and the last one wins, so joins need
        // aliases.
        for (int i = 0; i < columns; ++i)
            row.insert(labels[i], valueOf(lease.get(), i));
        rows.append(row);
    }
    return rows;
}

void Connection::queryEach(const QString &sql, const QVariantList &args,
                           const std::function<void(const QVariantList &)> &onRow)
{
    Lease lease = prepare(sql);
    bindArgs(lease.get(), args, 1);
    const int columns = sqlite3_column_count(lease.get());
    QVariantList values;
    values.reserve(columns);
    while (step(lease)) {
        // One list is refilled for every row; onRow must copy what it wants to keep.
        values.clear();
        for (int i = 0; i < columns; ++i)
            values << valueOf(lease.get(), i);
        onRow(values);
    }
}

// Reads the first column of the first row. No row and a NULL both give an invalid QVariant.
QVariant Connection::queryValue(const QString &sql, const QVariantList &args)
{
    Lease lease = prepare(sql);
    bindArgs(lease.get(), args, 1);
    QVariant value;
    if (step(lease) && sqlite3_column_count(lease.get()) > 0)
        value = valueOf(lease.get(), 0);
    return value;
}

// Compiles and runs one statement at a time, since a later one may need a table that an earlier
// one creates. An error stops the script, and what ran before stays unless the caller has a
// transaction open.
void Connection::executeScript(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    while (tail && tail < end) {
        sqlite3_stmt *stmt = nullptr;
        quint64 writes = 0;
        m_collectWrites = &writes;
        // Moves tail just past the statement it compiled; tail points into utf8, which must live
        // through the loop.
        const int rc = sqlite3_prepare_v2(m_handle, tail, static_cast<int>(end - tail), &stmt, &tail);
        m_collectWrites = nullptr;
        if (rc != SQLITE_OK)
            throwError(rc, sql);
        if (!stmt)
            break; // only blanks or comments left
        auto *entry = new CachedStatement{stmt, sql, writes, true, false};
        Lease lease(*this, entry);
        while (step(lease)) {
        }
    }
}

// ---- typed writes -----------------------------------------------------------------------

qint64 Connection::insertValues(const WriteSource &values, InsertMode mode, bool upsert)
{
    values.verifyOrThrow(true);
    const TableDef &t = values.table();
    const quint64 present = values.presentMask();
    // Client defaults fill only the columns the caller left out. With present 0b0011 and
    // clientDefaultMask 0b1001, defaults is 0b1000 and columns is 0b1011, so column 3 becomes the
    // third parameter.
    const quint64 defaults = t.clientDefaultMask & ~present;
    const quint64 columns = present | defaults;
    const bool withRowid = values.rowid().has_value();
    // The present columns determine the whole statement (the client defaults are the rest).
    const WriteKey key{&t, present, (upsert ? int(UpsertKind) : int(mode)) * 2 + (withRowid ? 1 : 0)};
    Lease lease = prepareWrite(key, [&] {
        QStringList names;
        QStringList params;
        forEachBit(columns, [&](int i) {
            names << columnName(t, i);
            params << QStringLiteral("?");
        });
        if (withRowid) {
            names << QStringLiteral("\"rowid\"");
            params << QStringLiteral("?");
        }
        QString sql = insertVerb(upsert ? InsertMode::Insert : mode) + tableName(t);
        // SQL has no empty column list, so a row made wholly of defaults needs this form.
        if (names.isEmpty())
            sql += QStringLiteral(" DEFAULT VALUES");
        else
            sql += QStringLiteral(" (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
        if (upsert) {
            QStringList sets;
            // Only the caller's columns are updated on a conflict. A UUID or time generated for
            // the insert must not overwrite the one the existing row holds. With no such column
            // the conflict leaves the row alone.
            forEachBit(present, [&](int i) {
                sets << columnName(t, i) + QStringLiteral(" = \"excluded\".") + columnName(t, i);
            });
            // Covers a clash on the primary key only; a clash on another unique column still
            // fails.
            sql += QStringLiteral(" ON CONFLICT (%1) DO ").arg(columnName(t, t.primaryKeyColumn));
            sql += sets.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + sets.join(QStringLiteral(", "));
        }
        return sql;
    });
    sqlite3_stmt *stmt = lease.get();
    values.bind(stmt, columns, 1);
    // These values are new on each call, so they are bound and not written into the SQL, which is
    // cached and reused.
    forEachBit(defaults, [&](int i) {
        const int param = detail::paramIndex(columns, i, 1);
        if (t.columns[i].defaultValue.kind == DefaultKind::ClientUuid)
            sql::bindOwnedText(stmt, param, QUuid::createUuid().toString(QUuid::WithoutBraces));
        else
            sqlite3_bind_int64(stmt, param, DateTime::nowUtc().storedSeconds());
    });
    // The rowid was named last, so with three columns it is parameter 4.
    if (withRowid)
        sqlite3_bind_int64(stmt, std::popcount(columns) + 1, *values.rowid());
    while (step(lease)) {
    }
    // An insert that was ignored or became an update does not set this; the rowid is then that of
    // an earlier insert.
    return sqlite3_last_insert_rowid(m_handle);
}

// Returns the number of rows changed. An empty condition updates the whole table.
qint64 Connection::updateValues(const WriteSource &values, const Where &where)
{
    values.verifyOrThrow(false);
    const TableDef &t = values.table();
    const quint64 columns = values.presentMask();
    // An UPDATE without a single assignment is not valid SQL.
    if (!columns)
        return 0;
    QStringList sets;
    forEachBit(columns, [&](int i) { sets << columnName(t, i) + QStringLiteral(" = ?"); });
    QString sql = QStringLiteral("UPDATE ") + tableName(t) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    Lease lease = prepare(sql);
    values.bind(lease.get(), columns, 1);
    // Question marks count from left to right: after two SET columns the condition starts at
    // parameter 3.
    bindArgs(lease.get(), where.args, std::popcount(columns) + 1);
    while (step(lease)) {
    }
    return sqlite3_changes64(m_handle);
}

// Overwrites the row with the given key and inserts nothing. Absent columns with a database
// default go back to it; other absent columns, those with client defaults included, keep their
// value.
qint64 Connection::replaceValues(const WriteSource &values)
{
    values.verifyOrThrow(true);
    const TableDef &t = values.table();
    const quint64 pk = quint64(1) << t.primaryKeyColumn;
    if (!(values.presentMask() & pk) || (values.nullMask() & pk))
        throw DatabaseException(QStringLiteral("Nie można zastąpić rekordu tabeli \"%1\" bez klucza \"%2\".")
                                    .arg(QString::fromLatin1(t.sqlName), QString::fromLatin1(t.columns[t.primaryKeyColumn].fieldName)));
    const quint64 columns = values.presentMask() & ~pk;
    // The key is always present by now, so it is never among the resets. With the key in bit 0,
    // present 0b0011 and databaseDefaultMask 0b0110, column 1 is bound and column 2 reset.
    const quint64 resets = t.databaseDefaultMask & ~values.presentMask();
    QStringList sets;
    for (int i = 0; i < t.columnCount(); ++i) {
        const quint64 bit = quint64(1) << i;
        if (columns & bit) {
            sets << columnName(t, i) + QStringLiteral(" = ?");
        } else if (resets & bit) {
            // SQLite has no DEFAULT keyword in SET, so the declared default is written out; an
            // expression needs its parentheses.
            const ColumnDefault &d = t.columns[i].defaultValue;
            const QString value = QString::fromUtf8(d.sql);
            sets << columnName(t, i) + QStringLiteral(" = ")
                        + (d.kind == DefaultKind::Expression ? QLatin1Char('(') + value + QLatin1Char(')') : value);
        }
    }
    if (sets.isEmpty())
        return 0;
    const QString sql = QStringLiteral("UPDATE ") + tableName(t) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE ") + columnName(t, t.primaryKeyColumn) + QStringLiteral(" = ?");
    Lease lease = prepare(sql);
    values.bind(lease.get(), columns, 1);
    // The key's question mark stands after those of the SET list; resets use no parameter.
    values.bind(lease.get(), pk, std::popcount(columns) + 1);
    while (step(lease)) {
    }
    return sqlite3_changes64(m_handle);
}

// An empty condition deletes every row.
qint64 Connection::deleteWhere(const TableInfo &table, const Where &where)
{
    QString sql = QStringLiteral("DELETE FROM ") + tableName(table.def());
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    return execute(sql, where.args);
}

qint64 Connection::count(const TableInfo &table, const Where &where)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tableName(table.def());
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    return queryValue(sql, where.args).toLongLong();
}

Where Connection::keyCondition(const TableInfo &table, const QVariant &key) const
{
    return {columnName(table.def(), table.def().primaryKeyColumn) + QStringLiteral(" = ?"), {key}};
}

// ---- reads ------------------------------------------------------------------------------

const QString &Connection::selectColumns(const TableDef &table)
{
    auto it = m_selectColumns.find(&table);
    if (it == m_selectColumns.end()) {
        QStringList names;
        // Naming the columns instead of using * fixes their order: result column i is declared
        // column i, whatever the order in the file.
        for (int i = 0; i < table.columnCount(); ++i)
            names << columnName(table, i);
        it = m_selectColumns.insert(&table, QStringLiteral("SELECT ") + names.join(QStringLiteral(", "))
                                                + QStringLiteral(" FROM ") + tableName(table));
    }
    return *it;
}

// A negative limit means no limit, while 0 gives no rows. The statement belongs to the lease, so
// onRow may read it only during the call.
void Connection::forEachRow(const TableInfo &table, const Where &where, const QString &orderBy, qint64 limit,
                            const std::function<void(sqlite3_stmt *)> &onRow)
{
    QString sql = selectColumns(table.def());
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    Lease lease = prepare(sql);
    bindArgs(lease.get(), where.args, 1);
    while (step(lease))
        onRow(lease.get());
}

// ---- transactions -----------------------------------------------------------------------

Connection::TransactionScope::TransactionScope(Connection &c) : m_connection(c) { c.begin(); }

// Leaving the scope without commit() undoes its level. Nothing may escape, since an exception out
// of a destructor ends the program.
Connection::TransactionScope::~TransactionScope()
{
    if (m_done)
        return;
    try {
        m_connection.rollbackLevel();
    } catch (...) {
        // The rollback of a failed transaction must not hide the failure itself.
    }
}

void Connection::TransactionScope::commit()
{
    // Set first: when the outermost COMMIT fails, commitLevel() has already rolled back, and the
    // destructor must not try again.
    m_done = true;
    m_connection.commitLevel();
}

namespace {
// The savepoint statements of the first levels, made once: imports open one per record.
const QString &savepointSql(int kind, int depth)
{
    // The patterns stand in the order of SavepointKind, whose values index this array.
    static const auto make = [](const char *pattern) {
        QList<QString> texts;
        for (int i = 0; i < 16; ++i)
            texts << QString::fromLatin1(pattern).arg(i);
        return texts;
    };
    static const QList<QString> texts[3] = {make("SAVEPOINT sorvia_%1"), make("RELEASE sorvia_%1"),
                                            make("ROLLBACK TO sorvia_%1")};
    // Deeper levels build their text here: for depth 20, "RELEASE sorvia_0" loses its last digit
    // and gains "20". The next such call on the thread overwrites it, so the caller must use it at
    // once.
    static thread_local QString other;
    if (depth < 16)
        return texts[kind][depth];
    other = texts[kind][0];
    other.chop(1);
    other += QString::number(depth);
    return other;
}
enum SavepointKind { Open, Release, RollbackTo };
} // namespace

// IMMEDIATE takes the write lock at the start, so a busy database shows here and not halfway
// through the work.
void Connection::begin()
{
    if (m_depth == 0)
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    else
        execute(savepointSql(Open, m_depth));
    // Raised only after the statement succeeded; a failed begin leaves the depth as it was.
    ++m_depth;
}

void Connection::commitLevel()
{
    if (m_depth == 1) {
        try {
            execute(QStringLiteral("COMMIT"));
        } catch (...) {
            // A failed COMMIT can leave the transaction open, so it is ended here. This ROLLBACK
            // may fail in turn if SQLite has ended it already; the caller should see the COMMIT
            // error.
            try {
                execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            m_depth = 0;
            m_pending = 0;
            throw;
        }
        m_depth = 0;
        // Only now are the writes of all levels final and fit to be reported.
        m_committed |= m_pending;
        m_pending = 0;
        return;
    }
    // The savepoint bears the depth at which it was opened: begin() at depth 1 made sorvia_1 and
    // went to 2, so 2 - 1 finds it again.
    execute(savepointSql(Release, m_depth - 1));
    --m_depth;
}

void Connection::rollbackLevel()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1) {
        // State is reset before the SQL runs, so it holds even if ROLLBACK throws.
        m_depth = 0;
        m_pending = 0;
        // SQLite ends a transaction by itself on some errors, and a ROLLBACK without one would
        // fail.
        if (!sqlite3_get_autocommit(m_handle))
            execute(QStringLiteral("ROLLBACK"));
        return;
    }
    --m_depth;
    // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes it.
    // m_pending stays, because its bits may come from outer levels.
    execute(savepointSql(RollbackTo, m_depth));
    execute(savepointSql(Release, m_depth));
}

void Connection::rollbackAll()
{
    // Ends in any case: each pass lowers the depth before it runs SQL, and an error sets it to 0.
    while (m_depth > 0) {
        try {
            rollbackLevel();
        } catch (...) {
            m_depth = 0;
        }
    }
}

// ---- change notification ----------------------------------------------------------------

void Connection::markChanged(const QString &tableName)
{
    // Follows the same rule as step(), for a table named by the caller; names outside the schema
    // are ignored.
    const int index = schemaTableIndex(tableName.toLatin1().constData());
    if (index < 0)
        return;
    if (sqlite3_get_autocommit(m_handle))
        m_committed |= quint64(1) << index;
    else
        m_pending |= quint64(1) << index;
}

void Connection::flushChanges()
{
    if (!m_committed || !m_onCommitted)
        return;
    // Emptied before the callback runs, so writes made inside it gather for the next flush and are
    // not lost or reported twice.
    const quint64 changed = std::exchange(m_committed, 0);
    m_onCommitted(changed);
}

// ---- settings for the length of a job ---------------------------------------------------

ScopedPragma::ScopedPragma(Connection &c, const char *name, qint64 value) : m_connection(c), m_name(name)
{
    const QString pragma = QStringLiteral("PRAGMA ") + QLatin1String(name);
    try {
        // The old value must be read before the new one is set. If either statement fails,
        // m_before is invalid and the destructor restores nothing.
        m_before = c.queryValue(pragma);
        c.execute(pragma + QStringLiteral(" = ") + QString::number(value));
    } catch (...) {
        m_before = QVariant();
    }
}

ScopedPragma::~ScopedPragma()
{
    try {
        if (m_before.isValid())
            m_connection.execute(QStringLiteral("PRAGMA ") + QLatin1String(m_name) + QStringLiteral(" = ")
                                 + QString::number(m_before.toLongLong()));
    } catch (...) {
    }
}

} // namespace db
