#pragma once

#include "data/local/table.h"
#include "data/local/text_pool.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

enum class InsertMode { Insert, InsertOrReplace, InsertOrIgnore, InsertOrAbort, InsertOrFail, InsertOrRollback };

// A WHERE condition with "?" placeholders and its arguments.
struct Where {
    QString sql;
    QVariantList args;
};

// The SQLite connection of one database scope. Lives on the scope's worker thread; every
// method must be called there (the work handed to AppDatabase::submit/run receives it).
// Prepared statements are cached per SQL text; generated writes are cached per table, kind
// and set of columns, so a batch of like writes builds its SQL once.
class Connection {
public:
    // Takes ownership of an open handle. `onCommitted` receives, after each commit, the set of
    // schema tables written (bit i = table i of the creation order).
    Connection(sqlite3 *handle, std::function<void(quint64)> onCommitted = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *handle() const { return m_handle; }

    // ---- plain SQL ----
    // Runs one statement; returns the number of rows it changed.
    qint64 execute(const QString &sql, const QVariantList &args = {});
    // Rows keyed by result column label.
    QList<QVariantMap> query(const QString &sql, const QVariantList &args = {});
    // Each row in turn, its values in the order of the result's columns: a long result is never
    // held whole.
    void queryEach(const QString &sql, const QVariantList &args, const std::function<void(const QVariantList &)> &onRow);
    // The first column of the first row, or an invalid QVariant.
    QVariant queryValue(const QString &sql, const QVariantList &args = {});
    // Several statements without arguments, run one by one (not cached).
    void executeScript(const QString &sql);

    // ---- typed writes: rows, companions, raw column maps ----
    // Insert, verified first; absent client-default columns get their value (a new UUID, the
    // current time). Returns the row number.
    template <typename Row>
    qint64 insert(const Table<Row> &, const Row &row, InsertMode mode = InsertMode::Insert)
    {
        return insertValues(RowSource<Row>(row), mode, false);
    }
    template <typename Row, typename C>
        requires std::is_same_v<C, typename TableTraits<Row>::CompanionType>
    qint64 insert(const Table<Row> &, const C &companion, InsertMode mode = InsertMode::Insert)
    {
        return insertValues(CompanionSource<Row>(companion), mode, false);
    }
    qint64 insert(const TableInfo &table, const QVariantMap &values, InsertMode mode = InsertMode::Insert)
    {
        return insertValues(RawValuesSource(table.def(), values), mode, false);
    }

    // Insert, or on a clash of the primary key update every column that the instance holds.
    template <typename Row>
    qint64 upsert(const Table<Row> &, const Row &row)
    {
        return insertValues(RowSource<Row>(row), InsertMode::Insert, true);
    }
    template <typename Row, typename C>
        requires std::is_same_v<C, typename TableTraits<Row>::CompanionType>
    qint64 upsert(const Table<Row> &, const C &companion)
    {
        return insertValues(CompanionSource<Row>(companion), InsertMode::Insert, true);
    }
    qint64 upsert(const TableInfo &table, const QVariantMap &values)
    {
        return insertValues(RawValuesSource(table.def(), values), InsertMode::Insert, true);
    }

    // Partial update of the selected rows: only the present values, no default of either
    // kind. Returns the number of rows changed (0 without running anything when nothing is
    // present).
    template <typename Row, typename C>
        requires std::is_same_v<C, typename TableTraits<Row>::CompanionType>
    qint64 update(const Table<Row> &, const C &companion, const Where &where)
    {
        return updateValues(CompanionSource<Row>(companion), where);
    }
    qint64 update(const TableInfo &table, const QVariantMap &values, const Where &where)
    {
        return updateValues(RawValuesSource(table.def(), values), where);
    }
    template <typename Row, typename C>
        requires std::is_same_v<C, typename TableTraits<Row>::CompanionType>
    qint64 updateById(const Table<Row> &table, const C &companion, const QVariant &key)
    {
        return updateValues(CompanionSource<Row>(companion), keyCondition(table, key));
    }

    // Whole-row replacement of the row found by the instance's primary key: verified as an
    // insert; every present value is written and every absent column with a database default
    // goes back to it. Returns the number of rows changed.
    template <typename Row, typename C>
        requires std::is_same_v<C, typename TableTraits<Row>::CompanionType>
    qint64 replace(const Table<Row> &, const C &companion)
    {
        return replaceValues(CompanionSource<Row>(companion));
    }
    template <typename Row>
    qint64 replace(const Table<Row> &, const Row &row)
    {
        return replaceValues(RowSource<Row>(row));
    }

    qint64 deleteWhere(const TableInfo &table, const Where &where);
    qint64 deleteById(const TableInfo &table, const QVariant &key) { return deleteWhere(table, keyCondition(table, key)); }

    // ---- typed reads ----
    template <typename Row>
    QList<Row> select(const Table<Row> &table, const Where &where = {}, const QString &orderBy = {}, qint64 limit = -1)
    {
        QList<Row> rows;
        sql::TextPool texts;
        forEachRow(table, where, orderBy, limit,
                   [&](sqlite3_stmt *stmt) { rows.append(table.readStatement(stmt, 0, &texts)); });
        return rows;
    }
    // The same rows handed to `onRow` one at a time as they are read: a caller that maps them
    // to something else never holds the whole list of rows beside its own.
    template <typename Row, typename F>
    void selectEach(const Table<Row> &table, const Where &where, const QString &orderBy, qint64 limit, F &&onRow)
    {
        sql::TextPool texts;
        forEachRow(table, where, orderBy, limit, [&](sqlite3_stmt *stmt) { onRow(table.readStatement(stmt, 0, &texts)); });
    }
    template <typename Row>
    std::optional<Row> selectOne(const Table<Row> &table, const Where &where = {}, const QString &orderBy = {})
    {
        std::optional<Row> row;
        forEachRow(table, where, orderBy, 1, [&](sqlite3_stmt *stmt) { row = table.readStatement(stmt); });
        return row;
    }
    template <typename Row>
    std::optional<Row> selectById(const Table<Row> &table, const QVariant &key)
    {
        return selectOne(table, keyCondition(table, key));
    }
    qint64 count(const TableInfo &table, const Where &where = {});

    // ---- transactions ----
    // Runs `fn` (taking the connection or nothing) in a transaction; nested calls use
    // savepoints. An exception rolls back to where the call began and propagates.
    template <typename F>
    decltype(auto) transaction(F &&fn)
    {
        TransactionScope scope(*this);
        if constexpr (std::is_invocable_v<F, Connection &>) {
            if constexpr (std::is_void_v<std::invoke_result_t<F, Connection &>>) {
                fn(*this);
                scope.commit();
            } else {
                auto result = fn(*this);
                scope.commit();
                return result;
            }
        } else {
            if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                fn();
                scope.commit();
            } else {
                auto result = fn();
                scope.commit();
                return result;
            }
        }
    }
    int transactionDepth() const { return m_depth; }

    // ---- change notification ----
    // For writes made through handle() directly: the table counts as written.
    void markChanged(const QString &tableName);
    // Hands the committed changes to the listener (after a job; inside a transaction nothing
    // is committed yet, so nothing is handed over).
    void flushChanges();
    // Ends a transaction left open by a job.
    void rollbackAll();

    // The core of the typed writes, usable with any WriteSource.
    qint64 insertValues(const WriteSource &values, InsertMode mode, bool upsert);
    qint64 updateValues(const WriteSource &values, const Where &where);
    qint64 replaceValues(const WriteSource &values);

private:
    struct CachedStatement {
        sqlite3_stmt *stmt = nullptr;
        QString sql;
        quint64 writes = 0; // schema tables this statement writes
        bool inUse = false;
        bool cached = true;
    };

    // Exclusive use of a prepared statement until destroyed (then reset).
    class Lease {
    public:
        Lease(Connection &c, CachedStatement *s) : m_connection(&c), m_statement(s) {}
        Lease(Lease &&o) noexcept : m_connection(o.m_connection), m_statement(std::exchange(o.m_statement, nullptr)) {}
        ~Lease();
        sqlite3_stmt *get() const { return m_statement->stmt; }
        CachedStatement *entry() const { return m_statement; }

    private:
        Connection *m_connection;
        CachedStatement *m_statement;
    };

    class TransactionScope {
    public:
        explicit TransactionScope(Connection &c);
        ~TransactionScope();
        void commit();

    private:
        Connection &m_connection;
        bool m_done = false;
    };
    friend class TransactionScope;

    struct WriteKey {
        const TableDef *table;
        quint64 columns;
        int kind;
        bool operator==(const WriteKey &) const = default;
    };
    struct WriteKeyHash {
        size_t operator()(const WriteKey &k) const noexcept
        {
            return std::hash<const void *>()(k.table) ^ (std::hash<quint64>()(k.columns) * 31) ^ (size_t(k.kind) << 7);
        }
    };

    Lease prepare(const QString &sql);
    template <typename BuildSql>
    Lease prepareWrite(const WriteKey &key, BuildSql &&buildSql);
    static int authorize(void *self, int action, const char *a1, const char *, const char *, const char *);
    void bindArgs(sqlite3_stmt *stmt, const QVariantList &args, int firstParam);
    // Steps once; true while rows come. Throws SqliteException.
    bool step(Lease &lease);
    [[noreturn]] void throwError(int rc, const QString &sql) const;
    void begin();
    void commitLevel();
    void rollbackLevel();
    void forEachRow(const TableInfo &table, const Where &where, const QString &orderBy, qint64 limit,
                    const std::function<void(sqlite3_stmt *)> &onRow);
    Where keyCondition(const TableInfo &table, const QVariant &key) const;
    const QString &selectColumns(const TableDef &table);

    sqlite3 *m_handle;
    std::function<void(quint64)> m_onCommitted;
    QHash<QString, CachedStatement *> m_statements;
    std::unordered_map<WriteKey, CachedStatement *, WriteKeyHash> m_writes;
    QHash<const TableDef *, QString> m_selectColumns;
    int m_depth = 0;
    quint64 *m_collectWrites = nullptr;
    quint64 m_committed = 0;
    quint64 m_pending = 0;
};

// One integer setting of the connection changed for the length of a job and set back after it.
// The settings only pace the job: one that cannot be changed leaves the job as it would have run.
class ScopedPragma {
public:
    ScopedPragma(Connection &c, const char *name, qint64 value);
    ~ScopedPragma();
    ScopedPragma(const ScopedPragma &) = delete;
    ScopedPragma &operator=(const ScopedPragma &) = delete;

private:
    Connection &m_connection;
    const char *m_name;
    QVariant m_before;
};

// For the length of one job that walks much of a large file (an import's batch, a push of a big
// outbox): the file is read through the page cache, whose size is bounded, not through its memory
// mapping, whose pages would all stay resident. The mapping is back after the job.
class UnmappedReads : public ScopedPragma {
public:
    explicit UnmappedReads(Connection &c) : ScopedPragma(c, "mmap_size", 0) {}
};

// For the length of a job that reads each page of a large table once (a whole book, a count over
// the outbox): the connection's large cache would only hold a second copy of what was read, and
// what an earlier job left there is let go as well.
class SmallPageCache : public ScopedPragma {
public:
    static constexpr int kib = 2048;
    explicit SmallPageCache(Connection &c) : ScopedPragma(c, "cache_size", -kib) {}
};

} // namespace db
