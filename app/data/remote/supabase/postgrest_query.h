#pragma once

#include "data/remote/supabase/postgrest_encoding.h"
#include "data/remote/supabase/supabase_error.h"
#include "data/remote/supabase/supabase_http.h"

#include <QFuture>
#include <QJsonValue>
#include <QPointer>
#include <optional>

class SupabaseClient;

enum class PostgrestCount { None, Exact, Planned, Estimated };

struct PostgrestOrder {
    bool ascending = true;
    std::optional<bool> nullsFirst; // unset: the server's default
};

struct PostgrestResponse {
    int status = 0;
    QJsonValue data;              // array of rows; an object for single(); null for minimal writes
    std::optional<qint64> count;  // total from Content-Range when a count was asked for
};

using PostgrestResult = SupabaseResult<PostgrestResponse>;

// Filters and transforms of one table request; `execute()` sends it. A value type: copying
// a builder copies the request being built.
class PostgrestFilterBuilder {
public:
    PostgrestFilterBuilder &eq(const QString &column, const PostgrestValue &value);
    PostgrestFilterBuilder &neq(const QString &column, const PostgrestValue &value);
    PostgrestFilterBuilder &gt(const QString &column, const PostgrestValue &value);
    PostgrestFilterBuilder &gte(const QString &column, const PostgrestValue &value);
    PostgrestFilterBuilder &lt(const QString &column, const PostgrestValue &value);
    PostgrestFilterBuilder &lte(const QString &column, const PostgrestValue &value);
    // Patterns are passed as given: escape user text with postgrest::escapeLikePattern first.
    PostgrestFilterBuilder &like(const QString &column, const QString &pattern);
    PostgrestFilterBuilder &ilike(const QString &column, const QString &pattern);
    PostgrestFilterBuilder &in(const QString &column, const QList<PostgrestValue> &values);
    PostgrestFilterBuilder &is(const QString &column, PostgrestIs value);
    // col=not.<op>.<value>
    PostgrestFilterBuilder &notFilter(const QString &column, PostgrestOperator op, const PostgrestValue &value);
    PostgrestFilterBuilder &notIs(const QString &column, PostgrestIs value);
    // or=(…) / and=(…) of conditions; every value is quoted.
    PostgrestFilterBuilder &orFilter(const QList<PostgrestCondition> &conditions);
    PostgrestFilterBuilder &andFilter(const QList<PostgrestCondition> &conditions);
    PostgrestFilterBuilder &filter(const PostgrestCondition &condition);

    // On insert/upsert/update/delete: answer with the written rows (return=representation).
    PostgrestFilterBuilder &select(const QString &columns = QStringLiteral("*"));
    PostgrestFilterBuilder &order(const QString &column, const PostgrestOrder &options = {});
    PostgrestFilterBuilder &limit(qint64 count);
    // Rows from..to inclusive (offset and limit).
    PostgrestFilterBuilder &range(qint64 from, qint64 to);
    // Exactly one row as an object; none or several → error PGRST116 (406).
    PostgrestFilterBuilder &single();
    // At most one row: null for none, the object for one, error PGRST116 for several.
    PostgrestFilterBuilder &maybeSingle();
    PostgrestFilterBuilder &timeout(int ms);
    // On upsert: the rows are a restore of their records, which may bring deleted ones back
    // (Prefer: restore=explicit); an ordinary write over a deleted record is refused.
    PostgrestFilterBuilder &asRestore();

    // The request as it would go out, without the credentials headers.
    HttpRequest request() const;
    QFuture<PostgrestResult> execute() const;
    // The answer's body as it came, for a caller that reads it in its own way.
    QFuture<SupabaseResult<QByteArray>> executeRaw() const;

private:
    // The request with its credentials, or why it cannot be sent.
    SupabaseResult<HttpRequest> sendable() const;
    friend class PostgrestQueryBuilder;
    friend class SupabaseClient;
    PostgrestFilterBuilder(QPointer<SupabaseClient> client, QStringList path, QByteArray method);
    PostgrestFilterBuilder &addFilter(const QString &column, const QString &expression);

    QPointer<SupabaseClient> m_client;
    QStringList m_path; // {"baptisms"}, {"rpc", "name"}; each one encoded segment
    QByteArray m_method;
    QJsonValue m_body = QJsonValue(QJsonValue::Undefined);
    std::optional<QByteArray> m_rawBody; // written already: sent as it is
    std::optional<QString> m_select;
    QString m_onConflict;
    QList<QPair<QString, QString>> m_filters;
    QStringList m_order;
    std::optional<qint64> m_offset;
    std::optional<qint64> m_limit;
    QStringList m_prefer;
    PostgrestCount m_count = PostgrestCount::None;
    bool m_single = false;
    bool m_maybeSingle = false;
    bool m_returnRepresentation = false;
    bool m_isRpc = false;
    int m_timeoutMs = 0; // 0: the client's request time-out
};

// from(table): chooses the verb.
class PostgrestQueryBuilder {
public:
    PostgrestFilterBuilder select(const QString &columns = QStringLiteral("*"),
                                  PostgrestCount count = PostgrestCount::None, bool head = false) const;
    // One object or an array of objects.
    PostgrestFilterBuilder insert(const QJsonValue &rows, PostgrestCount count = PostgrestCount::None) const;
    // onConflict: comma-separated unique columns (empty: primary key).
    PostgrestFilterBuilder upsert(const QJsonValue &rows, const QString &onConflict = {},
                                  bool ignoreDuplicates = false) const;
    // The same with the body already written (compact JSON), by a worker that took the work
    // off the caller's thread.
    PostgrestFilterBuilder upsertJson(const QByteArray &body, const QString &onConflict = {},
                                      bool ignoreDuplicates = false) const;
    PostgrestFilterBuilder update(const QJsonObject &values, PostgrestCount count = PostgrestCount::None) const;
    PostgrestFilterBuilder deleteRows(PostgrestCount count = PostgrestCount::None) const;

private:
    friend class SupabaseClient;
    PostgrestQueryBuilder(QPointer<SupabaseClient> client, QString table);
    QPointer<SupabaseClient> m_client;
    QString m_table;
};
