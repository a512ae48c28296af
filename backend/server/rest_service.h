#pragma once

#include "http_exchange.h"
#include "page_bookmarks.h"
#include "page_read_ahead.h"
#include "pg_client.h"
#include "rest_query.h"
#include "sql_text.h"
#include "table_catalogue.h"
#include "token_gate.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <expected>

// Tables and procedures under /rest/v1. Each request is one transaction under the caller's
// identity, so row-level security decides what is read and written.
class RestService {
public:
    RestService(const TableCatalogue &catalogue, PgPool &pool, const TokenGate &gate)
        : m_catalogue(catalogue), m_pool(pool), m_gate(gate), m_readAhead(pool.conninfo())
    {
    }

    HttpReply handle(const HttpRequestData &request, const QString &subPath);

    // The program writes at most 500 rows per request; twice that is refused.
    static constexpr qsizetype kMaxRowsPerRequest = 1000;
    // Pages of at most this many rows are read ahead.
    static constexpr qint64 kMaxReadAheadPage = 1000;
    // The time all writes of one request may take together.
    static constexpr qint64 kRequestBudgetMs = 15'000;

    static HttpReply error(int status, const QString &code, const QString &message, const QString &details = {},
                           const QString &hint = {});
    static HttpReply fromPg(const PgError &error);
    static HttpReply callerFailure(CallerFailure failure);

private:
    struct Prefer {
        bool representation = false;
        bool mergeDuplicates = false;
        bool ignoreDuplicates = false;
        bool countExact = false;
        // "restore=explicit": the written rows may bring deleted records back.
        bool restore = false;
    };
    struct ReadPlan {
        QString selectList;
        QString where;
        QString orderBy;
        std::optional<qint64> limit;
        qint64 offset = 0;
    };

    // A read paged by its key: the request's filters without those that name the place it
    // continues after, the place, and how its later pages are read.
    struct KeyedRead {
        QByteArray identity;
        QStringList after; // empty: from the first row
        PageReadAhead::Plan plan;
    };

    HttpReply dispatch(const Caller &caller, const HttpRequestData &request, const QString &subPath);
    HttpReply read(const Caller &caller, const TableInfo &table, const HttpRequestData &request);
    HttpReply insert(const Caller &caller, const TableInfo &table, const HttpRequestData &request);
    // Inserts and upserts: rows with the same keys in one statement each, or (oneByOne) a
    // statement per row; empty when a duplicate among grouped rows asks for the second way.
    std::optional<HttpReply> writeRows(const Caller &caller, const TableInfo &table, const HttpRequestData &request,
                                       bool oneByOne);
    HttpReply update(const Caller &caller, const TableInfo &table, const HttpRequestData &request);
    HttpReply remove(const Caller &caller, const TableInfo &table, const HttpRequestData &request);
    HttpReply rpc(const Caller &caller, const QString &name, const HttpRequestData &request);

    std::expected<QString, HttpReply> selectList(const TableInfo &table, const QString &text) const;
    std::expected<QString, HttpReply> whereClause(const TableInfo &table, const HttpRequestData &request,
                                                  sql_text::Params &params, bool *hasFilter = nullptr) const;
    std::expected<QString, HttpReply> condition(const TableInfo &table, const FilterNode &node,
                                                sql_text::Params &params) const;
    std::expected<QString, HttpReply> orderClause(const TableInfo &table, const QString &text) const;
    std::expected<QJsonArray, HttpReply> bodyRows(const TableInfo &table, const HttpRequestData &request,
                                                  bool allowArray) const;
    // Runs a write with RETURNING; answers each returned row's JSON text (when wanted).
    std::expected<QList<QByteArray>, PgError> runWrite(PgTransaction &tx, const QString &dml,
                                                       const sql_text::Params &params, const QString &selectList,
                                                       bool wantRows, qint64 *affected) const;
    HttpReply writeAnswer(PgTransaction &tx, const HttpRequestData &request, const QList<QByteArray> &rows,
                          int status, bool representation) const;

    static QString insertStatement(const TableInfo &table, const QJsonObject &row, sql_text::Params &params);
    static QStringList assignments(const TableInfo &table, const QJsonObject &row, sql_text::Params &params,
                                   const QString &skip);
    static Prefer preferOf(const HttpRequestData &request);
    static bool wantsObject(const HttpRequestData &request);
    std::expected<PgTransaction, HttpReply> begin(const Caller &caller, bool oneSnapshot = false);
    // The auth session a transaction of this caller checks (empty: already checked).
    static QString sessionToCheck(const Caller &caller);
    // The sort columns a page can be continued after (none: pages are always counted out).
    std::optional<QList<const ColumnInfo *>> continuationKey(const TableInfo &table, const QString &order) const;
    std::optional<KeyedRead> keyedRead(const Caller &caller, const TableInfo &table, const HttpRequestData &request,
                                       const QList<const ColumnInfo *> &key, const QString &items,
                                       const QString &order, qint64 limit) const;
    static QByteArray queryIdentity(const Caller &caller, const TableInfo &table, const QString &where,
                                    const QString &order, const sql_text::Params &params);
    // The inputs of the parish tables' read rule for the caller, as one text.
    static QString accessText();
    void forgetOldWrites();

    const TableCatalogue &m_catalogue;
    PgPool &m_pool;
    const TokenGate &m_gate;
    PageBookmarks m_bookmarks;
    PageReadAhead m_readAhead;
    QElapsedTimer m_pruneClock;
    QElapsedTimer m_requestClock;
    // The current request's auth session was found alive in its transaction.
    bool m_sessionVerified = false;
};
