#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// A failed statement as PostgreSQL reports it.
struct PgError {
    QByteArray sqlstate;
    QString message;
    QString detail;
    QString hint;
};

using PgParams = QList<std::optional<QByteArray>>;

// The rows of one statement, values in text form.
class PgResult {
public:
    explicit PgResult(pg_result *result);
    PgResult(PgResult &&other) noexcept;
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;
    ~PgResult();

    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    QByteArray value(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(value(row, column)); }
    // The value's bytes without a copy (valid while the result lives).
    QByteArrayView view(int row, int column) const;
    // The PostgreSQL type of a column.
    unsigned type(int column) const;
    QByteArray columnName(int column) const;
    qint64 affected() const;
    const pg_result *raw() const { return m_result; }

private:
    pg_result *m_result = nullptr;
};

// One libpq connection used from a single thread.
class PgConnection {
public:
    static std::expected<std::unique_ptr<PgConnection>, QString> open(const QByteArray &conninfo);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    std::expected<PgResult, PgError> exec(const QByteArray &sql, const PgParams &params = {});
    struct Statement {
        QByteArray sql;
        PgParams params;
    };
    // Sends the statements together and waits once for all their results (one round trip);
    // after a failed one the rest are not run and answer its error.
    std::vector<std::expected<PgResult, PgError>> pipeline(const QList<Statement> &statements);
    // Runs SQL text that holds no request input (session settings, BEGIN, COMMIT).
    std::expected<void, PgError> command(const QByteArray &sql);
    bool healthy() const;
    pg_conn *raw() const { return m_conn; }

private:
    explicit PgConnection(pg_conn *conn) : m_conn(conn) {}
    PgError errorOf(pg_result *result) const;
    pg_conn *m_conn = nullptr;
};

// Connections kept for reuse; a lease returns its connection when it ends.
class PgPool {
public:
    explicit PgPool(QByteArray conninfo) : m_conninfo(std::move(conninfo)) {}

    class Lease {
    public:
        Lease(PgPool *pool, std::unique_ptr<PgConnection> conn) : m_pool(pool), m_conn(std::move(conn)) {}
        Lease(Lease &&) = default;
        ~Lease();
        PgConnection *operator->() const { return m_conn.get(); }
        PgConnection &operator*() const { return *m_conn; }

    private:
        PgPool *m_pool;
        std::unique_ptr<PgConnection> m_conn;
    };

    std::expected<Lease, QString> acquire();
    const QByteArray &conninfo() const { return m_conninfo; }

private:
    void giveBack(std::unique_ptr<PgConnection> conn);
    QByteArray m_conninfo;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
};

// One request's transaction: the caller's identity set locally, rolled back unless committed.
class PgTransaction {
public:
    // claimsJson empty: runs as the gateway itself (no role switch). oneSnapshot: every statement
    // of the transaction sees the same data (REPEATABLE READ). sessionId set: the caller's auth
    // session is checked in the same round trip (see sessionEnded()).
    static std::expected<PgTransaction, PgError> begin(PgPool::Lease &&lease, const QByteArray &claimsJson,
                                                       bool oneSnapshot = false, const QString &sessionId = {});
    // A read-only transaction whose setup (and session check) travels with its first statement.
    // When the session has ended that statement ran without the caller's claims: its answer is
    // an error and sessionEnded() is true.
    static PgTransaction beginReading(PgPool::Lease &&lease, const QByteArray &claimsJson, bool oneSnapshot,
                                      const QString &sessionId);
    PgTransaction(PgTransaction &&other) noexcept;
    ~PgTransaction();

    std::expected<PgResult, PgError> exec(const QByteArray &sql, const PgParams &params = {});
    std::expected<void, PgError> commit();
    // The last statement and the commit in one round trip.
    std::expected<PgResult, PgError> execAndCommit(const QByteArray &sql, const PgParams &params = {});
    // The checked auth session no longer exists: nothing of the caller may run.
    bool sessionEnded() const { return m_sessionEnded; }

private:
    explicit PgTransaction(PgPool::Lease &&lease) : m_lease(std::move(lease)) {}
    static QList<PgConnection::Statement> setup(const QByteArray &beginSql, const QByteArray &claimsJson,
                                                const QString &sessionId);
    // Runs the setup still to send and the statements in one round trip.
    std::vector<std::expected<PgResult, PgError>> send(QList<PgConnection::Statement> statements);
    PgPool::Lease m_lease;
    bool m_open = true;
    QList<PgConnection::Statement> m_pending;
    bool m_checksSession = false;
    bool m_sessionEnded = false;
};
