/*
 * Runs parameterised SQL over libpq and hands each answer back as a value or a PgError, reusing
 * connections between requests. A request takes a lease from the pool and moves it into a
 * transaction, which sends its setup steps and statements through the leased connection. Setup
 * that still waits in m_pending travels with the next statements in one pipeline, and send() cuts
 * the setup's results off before it answers. A transaction that ends without a commit sends
 * ROLLBACK first; then its lease returns the connection, which the pool keeps only when it is
 * idle.
 */
#include "pg_client.h"

#include <libpq-fe.h>

PgResult::PgResult(pg_result *result) : m_result(result) {}

PgResult::PgResult(PgResult &&other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}

PgResult &PgResult::operator=(PgResult &&other) noexcept
{
    // Without this check a self-assignment would clear the result and then keep the pointer to it.
    if (this != &other) {
        if (m_result)
            PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

PgResult::~PgResult()
{
    if (m_result)
        PQclear(m_result);
}

int PgResult::rows() const { return m_result ? PQntuples(m_result) : 0; }
int PgResult::columns() const { return m_result ? PQnfields(m_result) : 0; }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

QByteArray PgResult::value(int row, int column) const
{
    // SQL null comes out as an empty array, the same as an empty string; isNull() tells the two
    // apart.
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

QByteArrayView PgResult::view(int row, int column) const
{
    return QByteArrayView(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

unsigned PgResult::type(int column) const { return PQftype(m_result, column); }

QByteArray PgResult::columnName(int column) const { return QByteArray(PQfname(m_result, column)); }

qint64 PgResult::affected() const
{
    // PQcmdTuples gives the count as text, and empty text for a command that has no count, which
    // becomes 0.
    const char *text = m_result ? PQcmdTuples(m_result) : "";
    return text && *text ? QByteArray(text).toLongLong() : 0;
}

std::expected<std::unique_ptr<PgConnection>, QString> PgConnection::open(const QByteArray &conninfo)
{
    // libpq returns a handle for a failed attempt too, and its message has to be read before
    // PQfinish frees it.
    PGconn *conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        return std::unexpected(message);
    }
    // From here the unique_ptr owns the handle, so a failing SET closes the connection on return.
    std::unique_ptr<PgConnection> result(new PgConnection(conn));
    // Every session speaks UTC; request statements never wait longer than the program does.
    auto set = result->command("SET TimeZone = 'UTC'; SET DateStyle = 'ISO, YMD'; SET statement_timeout = '30s';"
                               "SET application_name = 'sorvia_standin'");
    if (!set)
        return std::unexpected(set.error().message);
    return result;
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

// Reads the client's own state without asking the server, so a connection dropped while idle can
// look healthy until its next use.
bool PgConnection::healthy() const { return PQstatus(m_conn) == CONNECTION_OK; }

// The result's own fields come first. Without them the message is taken from the connection, and
// the code becomes 08006 for a lost connection or XX000 for a live one, so an error always carries
// a code.
PgError PgConnection::errorOf(pg_result *result) const
{
    auto field = [result](int code) {
        const char *v = result ? PQresultErrorField(result, code) : nullptr;
        return v ? QString::fromUtf8(v) : QString();
    };
    PgError error;
    error.sqlstate = field(PG_DIAG_SQLSTATE).toLatin1();
    error.message = field(PG_DIAG_MESSAGE_PRIMARY);
    error.detail = field(PG_DIAG_MESSAGE_DETAIL);
    error.hint = field(PG_DIAG_MESSAGE_HINT);
    if (error.message.isEmpty())
        error.message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    if (error.sqlstate.isEmpty())
        error.sqlstate = healthy() ? "XX000" : "08006";
    return error;
}

std::expected<PgResult, PgError> PgConnection::exec(const QByteArray &sql, const PgParams &params)
{
    // The pointers lead into params, which must outlive the call. A null pointer stands for SQL
    // null, so a missing value and an empty one stay different.
    std::vector<const char *> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const auto &p : params) {
        values.push_back(p ? p->constData() : nullptr);
        lengths.push_back(p ? int(p->size()) : 0);
    }
    // The server infers the parameter types, and values travel as text both ways. The call accepts
    // a single statement; command() is the way to run several at once.
    PGresult *result = PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr, values.data(),
                                    lengths.data(), nullptr, 0);
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return PgResult(result);
    PgError error = errorOf(result);
    if (result)
        PQclear(result);
    return std::unexpected(error);
}

// The answers stand in the order of the statements, one for each, also when sending fails; send()
// relies on this when it indexes them.
std::vector<std::expected<PgResult, PgError>> PgConnection::pipeline(const QList<Statement> &statements)
{
    std::vector<std::expected<PgResult, PgError>> results;
    auto failAll = [&] {
        const PgError error = errorOf(nullptr);
        while (results.size() < size_t(statements.size()))
            results.emplace_back(std::unexpected(error));
    };
    if (PQenterPipelineMode(m_conn) != 1) {
        failAll();
        return results;
    }
    bool sent = true;
    for (const Statement &s : statements) {
        std::vector<const char *> values;
        std::vector<int> lengths;
        for (const auto &p : s.params) {
            values.push_back(p ? p->constData() : nullptr);
            lengths.push_back(p ? int(p->size()) : 0);
        }
        if (PQsendQueryParams(m_conn, s.sql.constData(), int(values.size()), nullptr, values.data(), lengths.data(),
                              nullptr, 0) != 1) {
            sent = false;
            break;
        }
    }
    if (!sent || PQpipelineSync(m_conn) != 1) {
        // The connection is left in an unknown state: the pool drops it (not idle).
        PQexitPipelineMode(m_conn);
        failAll();
        return results;
    }
    std::optional<PgError> aborted;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        PGresult *result = PQgetResult(m_conn);
        // Each statement's result is followed by a null that ends it.
        while (PGresult *extra = result ? PQgetResult(m_conn) : nullptr)
            PQclear(extra);
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            results.emplace_back(PgResult(result));
            continue;
        }
        // Keeps the error that broke the pipeline, because the statements after it report only
        // that they were aborted. With three statements and a failing second one, the answers are
        // a result, the error, and the same error again.
        if (status != PGRES_PIPELINE_ABORTED || !aborted)
            aborted = errorOf(status == PGRES_PIPELINE_ABORTED ? nullptr : result);
        results.emplace_back(std::unexpected(*aborted));
        if (result)
            PQclear(result);
    }
    // The sync's own result, then back to one statement at a time.
    while (PGresult *rest = PQgetResult(m_conn)) {
        const bool synced = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
        PQclear(rest);
        if (synced)
            break;
    }
    PQexitPipelineMode(m_conn);
    return results;
}

std::expected<void, PgError> PgConnection::command(const QByteArray &sql)
{
    // PQexec takes several statements separated by semicolons, which open() needs for its
    // settings, but it has no parameters.
    PGresult *result = PQexec(m_conn, sql.constData());
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(result);
        return {};
    }
    PgError error = errorOf(result);
    if (result)
        PQclear(result);
    return std::unexpected(error);
}

// A lease that was moved from holds no connection and returns nothing.
PgPool::Lease::~Lease()
{
    if (m_conn)
        m_pool->giveBack(std::move(m_conn));
}

std::expected<PgPool::Lease, QString> PgPool::acquire()
{
    // Takes the connection returned last. One that is no longer healthy is closed when conn goes
    // out of scope, and the search goes on; with none left a new one is opened.
    while (!m_idle.empty()) {
        auto conn = std::move(m_idle.back());
        m_idle.pop_back();
        if (conn->healthy())
            return Lease(this, std::move(conn));
    }
    auto conn = PgConnection::open(m_conninfo);
    if (!conn)
        return std::unexpected(conn.error());
    return Lease(this, std::move(*conn));
}

// At most eight connections wait here; one that is not kept is closed as conn goes out of scope.
// Nothing locks m_idle, so a pool and its leases belong to one thread.
void PgPool::giveBack(std::unique_ptr<PgConnection> conn)
{
    // A connection left inside a transaction (or broken) is not reused.
    if (conn->healthy() && PQtransactionStatus(conn->raw()) == PQTRANS_IDLE && m_idle.size() < 8)
        m_idle.push_back(std::move(conn));
}

QList<PgConnection::Statement> PgTransaction::setup(const QByteArray &beginSql, const QByteArray &claimsJson,
                                                   const QString &sessionId)
{
    // The claims are set only while the session lives (read as the gateway), then the role.
    QList<PgConnection::Statement> steps{{beginSql, {}}};
    if (claimsJson.isEmpty())
        return steps;
    if (sessionId.isEmpty())
        steps.append(PgConnection::Statement{"SELECT set_config('request.jwt.claims', $1, true)", {claimsJson}});
    else
        steps.append(PgConnection::Statement{
            "SELECT set_config('request.jwt.claims', $1, true) FROM auth.sessions WHERE id = $2::uuid",
            {claimsJson, sessionId.toUtf8()}});
    // The last argument, true, limits both settings to this transaction, so the connection goes
    // back to the pool without the caller's role. The 15 seconds replace the session's 30 until
    // then.
    steps.append(PgConnection::Statement{
        "SELECT set_config('role', 'authenticated', true), set_config('statement_timeout', '15s', true)", {}});
    return steps;
}

std::expected<PgTransaction, PgError> PgTransaction::begin(PgPool::Lease &&lease, const QByteArray &claimsJson,
                                                          bool oneSnapshot, const QString &sessionId)
{
    PgTransaction tx(std::move(lease));
    tx.m_pending = setup(oneSnapshot ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN", claimsJson, sessionId);
    tx.m_checksSession = !sessionId.isEmpty() && !claimsJson.isEmpty();
    // One round trip.
    auto results = tx.send({});
    // With no statements, send() answers only when the setup failed. An ended session is still
    // returned as a transaction, so the caller has to ask sessionEnded() before running anything.
    if (!results.empty() && !tx.m_sessionEnded)
        return std::unexpected(results.front().error());
    return tx;
}

// Sends nothing and so cannot fail; a setup error shows up in the answer to the first statement.
PgTransaction PgTransaction::beginReading(PgPool::Lease &&lease, const QByteArray &claimsJson, bool oneSnapshot,
                                          const QString &sessionId)
{
    PgTransaction tx(std::move(lease));
    tx.m_pending = setup(oneSnapshot ? "BEGIN READ ONLY ISOLATION LEVEL REPEATABLE READ" : "BEGIN READ ONLY",
                         claimsJson, sessionId);
    tx.m_checksSession = !sessionId.isEmpty() && !claimsJson.isEmpty();
    return tx;
}

std::vector<std::expected<PgResult, PgError>> PgTransaction::send(QList<PgConnection::Statement> statements)
{
    // With the setup already sent, a single statement needs no pipeline.
    if (m_pending.isEmpty() && statements.size() == 1) {
        std::vector<std::expected<PgResult, PgError>> one;
        one.push_back(m_lease->exec(statements.first().sql, statements.first().params));
        return one;
    }
    const qsizetype setupSteps = m_pending.size();
    QList<PgConnection::Statement> all = std::exchange(m_pending, {});
    all.append(statements);
    auto results = m_lease->pipeline(all);
    // A failed setup step fails every statement behind it; a missing session row means the
    // statements ran without the caller's claims: none of their answers may be used.
    std::optional<PgError> failed;
    for (qsizetype i = 0; i < setupSteps && !failed; ++i)
        if (!results[size_t(i)])
            failed = results[size_t(i)].error();
    // Step 0 is BEGIN and step 1 sets the claims by selecting from the session's row, so no row
    // there means no such session.
    if (!failed && m_checksSession && setupSteps > 1 && results[1]->rows() != 1) {
        m_sessionEnded = true;
        failed = PgError{"28000", QStringLiteral("JWT session ended"), {}, {}};
    }
    std::vector<std::expected<PgResult, PgError>> answers;
    // With three setup steps, results 0 to 2 are dropped and the caller's first answer is result
    // 3.
    for (qsizetype i = setupSteps; i < qsizetype(results.size()); ++i)
        answers.push_back(failed ? std::expected<PgResult, PgError>(std::unexpected(*failed)) : std::move(results[size_t(i)]));
    if (failed && statements.isEmpty())
        answers.push_back(std::unexpected(*failed));
    return answers;
}

std::expected<PgResult, PgError> PgTransaction::exec(const QByteArray &sql, const PgParams &params)
{
    return std::move(send({{sql, params}}).front());
}

// Clearing the other's m_open keeps its destructor from sending ROLLBACK through a lease that has
// been moved away.
PgTransaction::PgTransaction(PgTransaction &&other) noexcept
    : m_lease(std::move(other.m_lease)), m_open(std::exchange(other.m_open, false)),
      m_pending(std::move(other.m_pending)), m_checksSession(other.m_checksSession),
      m_sessionEnded(other.m_sessionEnded)
{
}

PgTransaction::~PgTransaction()
{
    // Nothing was sent of a transaction whose setup still waits.
    if (m_open && m_pending.isEmpty())
        (void)m_lease->command("ROLLBACK");
}

std::expected<void, PgError> PgTransaction::commit()
{
    // Cleared before COMMIT is sent, so no ROLLBACK follows even if it fails; giveBack() then
    // decides whether the connection can be reused.
    m_open = false;
    if (!m_pending.isEmpty())
        return {};
    return m_lease->command("COMMIT");
}

std::expected<PgResult, PgError> PgTransaction::execAndCommit(const QByteArray &sql, const PgParams &params)
{
    // When the statement fails, COMMIT behind it in the pipeline is not run and answers the same
    // error.
    auto results = send({{sql, params}, {"COMMIT", {}}});
    // A failed statement leaves the transaction to the rollback.
    m_open = !results[0] || !results[1];
    if (!results[0])
        return std::unexpected(results[0].error());
    if (!results[1])
        return std::unexpected(results[1].error());
    return std::move(*results[0]);
}
