/*
 * Builds PostgREST requests step by step and sends them. PostgrestQueryBuilder picks the HTTP verb
 * and body for a table and returns a PostgrestFilterBuilder, whose chained calls only record
 * filters, ordering, paging and preferences. Nothing goes out until execute() or executeRaw(),
 * which both pass through sendable() for the checks and credentials and through request() for the
 * URL, headers and body. execute() then parses the answer into rows and an optional count, while
 * executeRaw() hands back the bytes.
 */
#include "data/remote/supabase/postgrest_query.h"

#include "data/remote/supabase/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// None maps to an empty string; request() tests for it beforehand so that no bare "count=" is
// sent.
QString countName(PostgrestCount c)
{
    switch (c) {
    case PostgrestCount::Exact: return QStringLiteral("exact");
    case PostgrestCount::Planned: return QStringLiteral("planned");
    case PostgrestCount::Estimated: return QStringLiteral("estimated");
    case PostgrestCount::None: break;
    }
    return {};
}

// "0-24/3573", "*/0" → 3573, 0; "0-24/*" → none.
std::optional<qint64> totalFromContentRange(const QByteArray &header)
{
    // An absent header arrives here without a slash and gives nullopt, the same result as an
    // unknown total "*", which fails the number conversion below.
    const int slash = header.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 total = header.mid(slash + 1).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(total) : std::nullopt;
}

// Blank bodies, as after a minimal write or a HEAD request, become JSON null instead of a parse
// error.
QJsonValue parseBody(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return QJsonValue::Null;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError) {
        // Scalars (a procedure returning a number or text) are valid JSON outside a document.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]");
        // The size check keeps the wrapping honest: 42 becomes [42] and yields 42, but 1,2 would
        // become a two-element array, so it is returned as plain text instead.
        if (wrapped.isArray() && wrapped.array().size() == 1)
            return wrapped.array().first();
        return QJsonValue(QString::fromUtf8(body));
    }
    if (doc.isArray())
        return doc.array();
    return doc.object();
}

} // namespace

PostgrestFilterBuilder::PostgrestFilterBuilder(QPointer<SupabaseClient> client, QStringList path, QByteArray method)
    : m_client(std::move(client)), m_path(std::move(path)), m_method(std::move(method))
{
}

// Filters are appended, never replaced, so one column may carry several: gte 18 and lt 65 on age
// go out as age=gte.18&age=lt.65, which PostgREST combines with AND.
PostgrestFilterBuilder &PostgrestFilterBuilder::addFilter(const QString &column, const QString &expression)
{
    m_filters.append({column, expression});
    return *this;
}

// The value is left unquoted because at the top level it runs to the end of the parameter; commas
// or dots in it are therefore literal. Percent-encoding follows in request().
static QString opExpr(PostgrestOperator op, const QString &value)
{
    return postgrestOperatorName(op) + QLatin1Char('.') + value;
}

PostgrestFilterBuilder &PostgrestFilterBuilder::eq(const QString &c, const PostgrestValue &v)
{
    return addFilter(c, opExpr(PostgrestOperator::Eq, v.text()));
}
PostgrestFilterBuilder &PostgrestFilterBuilder::neq(const QString &c, const PostgrestValue &v)
{
    return addFilter(c, opExpr(PostgrestOperator::Neq, v.text()));
}
PostgrestFilterBuilder &PostgrestFilterBuilder::gt(const QString &c, const PostgrestValue &v)
{
    return addFilter(c, opExpr(PostgrestOperator::Gt, v.text()));
}
PostgrestFilterBuilder &PostgrestFilterBuilder::gte(const QString &c, const PostgrestValue &v)
{
    return addFilter(c, opExpr(PostgrestOperator::Gte, v.text()));
}
PostgrestFilterBuilder &PostgrestFilterBuilder::lt(const QString &c, const PostgrestValue &v)
{
    return addFilter(c, opExpr(PostgrestOperator::Lt, v.text()));
}
PostgrestFilterBuilder &PostgrestFilterBuilder::lte(const QString &c, const PostgrestValue &v)
{
    return addFilter(c, opExpr(PostgrestOperator::Lte, v.text()));
}
// The `*` wildcards in the pattern survive to the server, as encodeQueryComponent leaves that
// character unencoded.
PostgrestFilterBuilder &PostgrestFilterBuilder::like(const QString &c, const QString &pattern)
{
    return addFilter(c, opExpr(PostgrestOperator::Like, pattern));
}
PostgrestFilterBuilder &PostgrestFilterBuilder::ilike(const QString &c, const QString &pattern)
{
    return addFilter(c, opExpr(PostgrestOperator::Ilike, pattern));
}

// Here each value is quoted, since a comma would otherwise split it in two: "a,b" and "c" give
// in.("a,b","c").
PostgrestFilterBuilder &PostgrestFilterBuilder::in(const QString &c, const QList<PostgrestValue> &values)
{
    QList<QString> texts;
    for (const auto &v : values)
        texts << v.text();
    return addFilter(c, opExpr(PostgrestOperator::In, postgrest::quotedList(texts)));
}

PostgrestFilterBuilder &PostgrestFilterBuilder::is(const QString &c, PostgrestIs value)
{
    return addFilter(c, opExpr(PostgrestOperator::Is, postgrestIsKeyword(value)));
}

PostgrestFilterBuilder &PostgrestFilterBuilder::notFilter(const QString &c, PostgrestOperator op, const PostgrestValue &v)
{
    // `in` needs a parenthesised list even for one value, so x becomes not.in.("x"); the other
    // operators take the bare text.
    const QString value = op == PostgrestOperator::In ? postgrest::quotedList({v.text()}) : v.text();
    return addFilter(c, QStringLiteral("not.") + opExpr(op, value));
}

PostgrestFilterBuilder &PostgrestFilterBuilder::notIs(const QString &c, PostgrestIs value)
{
    return addFilter(c, QStringLiteral("not.") + opExpr(PostgrestOperator::Is, postgrestIsKeyword(value)));
}

// Conditions render themselves with quoted values, so the joining comma is unambiguous:
// (age.gte."18",name.is.null).
static QString joinConditions(const QList<PostgrestCondition> &conditions)
{
    QStringList parts;
    for (const auto &c : conditions)
        parts << c.toPostgrest();
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The group travels as an ordinary parameter whose key is "or" instead of a column. Several groups
// may be added, and each stays a separate parameter.
PostgrestFilterBuilder &PostgrestFilterBuilder::orFilter(const QList<PostgrestCondition> &conditions)
{
    return addFilter(QStringLiteral("or"), joinConditions(conditions));
}

PostgrestFilterBuilder &PostgrestFilterBuilder::andFilter(const QList<PostgrestCondition> &conditions)
{
    return addFilter(QStringLiteral("and"), joinConditions(conditions));
}

// Accepts the same condition objects as orFilter() but cannot reuse toPostgrest(), which quotes
// scalars and puts the column inside the text. A negated eq on id with 5 gives the key id and the
// value not.eq.5.
PostgrestFilterBuilder &PostgrestFilterBuilder::filter(const PostgrestCondition &c)
{
    // A top-level filter takes its value unquoted; only lists are quoted.
    QString expr = c.negate ? QStringLiteral("not.") : QString();
    if (c.op == PostgrestOperator::Is)
        expr += opExpr(c.op, postgrestIsKeyword(c.isValue));
    else if (c.op == PostgrestOperator::In)
        expr += opExpr(c.op, postgrest::quotedList(c.values));
    else
        expr += opExpr(c.op, c.values.value(0));
    return addFilter(c.column, expr);
}

PostgrestFilterBuilder &PostgrestFilterBuilder::select(const QString &columns)
{
    m_select = postgrest::cleanSelect(columns);
    // A write answers with no rows by default, so asking for columns also has to switch the Prefer
    // header to return=representation. On a read this call just replaces the column list chosen
    // earlier.
    if (m_method != "GET" && m_method != "HEAD")
        m_returnRepresentation = true;
    return *this;
}

PostgrestFilterBuilder &PostgrestFilterBuilder::order(const QString &column, const PostgrestOrder &o)
{
    QString term = column + (o.ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    // Unset differs from false: unset adds no suffix and leaves null placement to the server,
    // while false forces .nullslast.
    if (o.nullsFirst)
        term += *o.nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast");
    // Terms keep call order, so the first order() call is the primary sort key and later ones
    // break ties.
    m_order << term;
    return *this;
}

PostgrestFilterBuilder &PostgrestFilterBuilder::limit(qint64 count)
{
    m_limit = count;
    return *this;
}

PostgrestFilterBuilder &PostgrestFilterBuilder::range(qint64 from, qint64 to)
{
    m_offset = from;
    // Both ends are inclusive, hence the + 1: range(0, 24) gives offset 0 and limit 25. It shares
    // m_limit with limit(), so whichever is called last decides the row count.
    m_limit = to - from + 1;
    return *this;
}

// Excludes maybeSingle(), and the later call wins. The row count is enforced by the server here,
// through the Accept header set in request().
PostgrestFilterBuilder &PostgrestFilterBuilder::single()
{
    m_single = true;
    m_maybeSingle = false;
    return *this;
}

// Unlike single(), this leaves the Accept header asking for an array; execute() reduces that array
// itself, so executeRaw() still returns it whole.
PostgrestFilterBuilder &PostgrestFilterBuilder::maybeSingle()
{
    m_maybeSingle = true;
    m_single = false;
    return *this;
}

PostgrestFilterBuilder &PostgrestFilterBuilder::timeout(int ms)
{
    m_timeoutMs = ms;
    return *this;
}

// Only reads the builder's state, so it can be called repeatedly and gives the same request while
// the builder and its client are unchanged.
HttpRequest PostgrestFilterBuilder::request() const
{
    HttpRequest r;
    r.method = m_method;

    // A list of pairs rather than a map, because keys may repeat and their order should be kept.
    QList<QPair<QString, QString>> params;
    if (m_select)
        params.append({QStringLiteral("select"), *m_select});
    if (!m_onConflict.isEmpty())
        params.append({QStringLiteral("on_conflict"), m_onConflict});
    params.append(m_filters);
    if (!m_order.isEmpty())
        params.append({QStringLiteral("order"), m_order.join(QLatin1Char(','))});
    if (m_offset)
        params.append({QStringLiteral("offset"), QString::number(*m_offset)});
    if (m_limit)
        params.append({QStringLiteral("limit"), QString::number(*m_limit)});

    QByteArray query;
    for (const auto &[key, value] : params) {
        if (!query.isEmpty())
            query += '&';
        // Key and value are encoded separately, and `=` and `&` are added raw; encoding the joined
        // string would destroy these separators.
        query += postgrest::encodeQueryComponent(key) + '=' + postgrest::encodeQueryComponent(value);
    }

    QByteArray path;
    for (const QString &segment : m_path)
        path += '/' + encodePathSegment(segment);
    // The placeholder address lets a request be built without a client, for instance to inspect
    // it. It is not sent, because sendable() rejects a missing client before it calls request().
    const QByteArray base = m_client ? m_client->restUrl().toEncoded() : QByteArrayLiteral("http://invalid/rest/v1");
    // Path and query are already percent-encoded, so the URL is taken as encoded text; parsing it
    // as ordinary text could reinterpret the escapes.
    r.url = QUrl::fromEncoded(base + path + (query.isEmpty() ? QByteArray() : '?' + query), QUrl::StrictMode);

    // The object media type makes PostgREST return a bare object and answer 406 unless exactly one
    // row matches.
    r.addHeader("Accept", m_single ? "application/vnd.pgrst.object+json" : "application/json");
    QStringList prefer = m_prefer;
    // Procedure calls are left out along with reads: the return= preference concerns written table
    // rows. The copy of m_prefer keeps this const method from adding to the builder on each call.
    if (m_method != "GET" && m_method != "HEAD" && !m_isRpc)
        prefer << (m_returnRepresentation ? QStringLiteral("return=representation") : QStringLiteral("return=minimal"));
    if (m_count != PostgrestCount::None)
        prefer << QStringLiteral("count=") + countName(m_count);
    if (!prefer.isEmpty())
        r.addHeader("Prefer", prefer.join(QLatin1Char(',')).toLatin1());
    // A prepared body takes precedence over m_body. Undefined, the initial value of m_body, means
    // no body at all, so reads and deletes carry no Content-Type.
    if (m_rawBody) {
        r.addHeader("Content-Type", "application/json");
        r.body = *m_rawBody;
    } else if (!m_body.isUndefined()) {
        r.addHeader("Content-Type", "application/json");
        r.body = m_body.isArray() ? QJsonDocument(m_body.toArray()).toJson(QJsonDocument::Compact)
                                  : QJsonDocument(m_body.toObject()).toJson(QJsonDocument::Compact);
    }
    r.timeoutMs = m_timeoutMs > 0 ? m_timeoutMs : (m_client ? m_client->requestTimeoutMs() : 15000);
    return r;
}

namespace {
// The body of an answer, or the error it carries.
SupabaseResult<QByteArray> bodyOf(const HttpResponse &resp)
{
    // A request that got no answer has no HTTP reply to interpret, so its error comes from the
    // transport; only an answered failure is read from status and body.
    if (!resp.answered())
        return std::unexpected(resp.transportFailure());
    if (!resp.success())
        return std::unexpected(SupabaseError::fromHttp(SupabaseErrorKind::Postgrest, resp.status, resp.body));
    return resp.body;
}
} // namespace

SupabaseResult<HttpRequest> PostgrestFilterBuilder::sendable() const
{
    if (!m_client || m_client->isPlaceholder())
        return std::unexpected(SupabaseError::notConfigured());
    // Every segment is checked, not just the last: an empty one would leave a gap in the path, and
    // "." or ".." could make the URL point to another resource.
    for (const QString &segment : m_path)
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return std::unexpected(SupabaseError::invalidInput(QStringLiteral("Nieprawidłowa nazwa tabeli lub procedury.")));
    HttpRequest r = request();
    // Credentials join only at this point, which keeps them out of what the public request()
    // returns.
    r.headers.append(m_client->credentialHeaders());
    return r;
}

QFuture<SupabaseResult<QByteArray>> PostgrestFilterBuilder::executeRaw() const
{
    using Raw = SupabaseResult<QByteArray>;
    const SupabaseResult<HttpRequest> r = sendable();
    // Past this check m_client is known to be non-null, since sendable() fails without one; that
    // is what permits the dereference below.
    if (!r)
        return readyFuture<Raw>(std::unexpected(r.error()));
    return m_client->http().sendMapped<Raw>(*r, [](const HttpResponse &resp) { return bodyOf(resp); });
}

QFuture<PostgrestResult> PostgrestFilterBuilder::execute() const
{
    const SupabaseResult<HttpRequest> r = sendable();
    if (!r)
        return readyFuture<PostgrestResult>(std::unexpected(r.error()));
    // The flags are copied into the callback instead of capturing `this`: builders are often
    // temporaries in a call chain and may be gone when the answer arrives.
    const bool maybeSingle = m_maybeSingle;
    const bool counted = m_count != PostgrestCount::None;
    return m_client->http().sendMapped<PostgrestResult>(*r, [maybeSingle, counted](const HttpResponse &resp) -> PostgrestResult {
        const SupabaseResult<QByteArray> body = bodyOf(resp);
        if (!body)
            return std::unexpected(body.error());
        PostgrestResponse out;
        out.status = resp.status;
        out.data = parseBody(*body);
        if (counted)
            out.count = totalFromContentRange(resp.header("content-range"));
        // No rows become null and one row becomes that object. Several give the same kind of 406
        // PGRST116 error that single() gets from the server, so callers can treat both alike.
        if (maybeSingle && out.data.isArray()) {
            const QJsonArray rows = out.data.toArray();
            if (rows.size() > 1) {
                SupabaseError e{SupabaseErrorKind::Postgrest, 406, QStringLiteral("PGRST116"),
                                QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                QStringLiteral("Results contain %1 rows, application/vnd.pgrst.object+json requires 1 row")
                                    .arg(rows.size()),
                                {}};
                return std::unexpected(e);
            }
            out.data = rows.isEmpty() ? QJsonValue(QJsonValue::Null) : rows.first();
        }
        return out;
    });
}

PostgrestQueryBuilder::PostgrestQueryBuilder(QPointer<SupabaseClient> client, QString table)
    : m_client(std::move(client)), m_table(std::move(table))
{
}

// With `head` the answer has headers only, so data is null; combined with a count, this fetches
// the total without transferring rows.
PostgrestFilterBuilder PostgrestQueryBuilder::select(const QString &columns, PostgrestCount count, bool head) const
{
    PostgrestFilterBuilder b(m_client, QStringList{m_table}, head ? QByteArrayLiteral("HEAD") : QByteArrayLiteral("GET"));
    b.m_select = postgrest::cleanSelect(columns);
    b.m_count = count;
    return b;
}

// Written rows are not returned unless select() is chained on the result.
PostgrestFilterBuilder PostgrestQueryBuilder::insert(const QJsonValue &rows, PostgrestCount count) const
{
    PostgrestFilterBuilder b(m_client, QStringList{m_table}, "POST");
    b.m_body = rows;
    b.m_count = count;
    return b;
}

PostgrestFilterBuilder PostgrestQueryBuilder::upsert(const QJsonValue &rows, const QString &onConflict,
                                                     bool ignoreDuplicates) const
{
    PostgrestFilterBuilder b(m_client, QStringList{m_table}, "POST");
    b.m_body = rows;
    b.m_onConflict = onConflict;
    // The two resolutions decide what happens to a row that already exists: ignoring keeps the
    // stored one, merging updates it with the sent columns.
    b.m_prefer << (ignoreDuplicates ? QStringLiteral("resolution=ignore-duplicates")
                                    : QStringLiteral("resolution=merge-duplicates"));
    return b;
}

PostgrestFilterBuilder &PostgrestFilterBuilder::asRestore()
{
    // The check makes repeated calls harmless: the preference appears once in the header.
    if (!m_prefer.contains(QStringLiteral("restore=explicit")))
        m_prefer << QStringLiteral("restore=explicit");
    return *this;
}

PostgrestFilterBuilder PostgrestQueryBuilder::upsertJson(const QByteArray &body, const QString &onConflict,
                                                         bool ignoreDuplicates) const
{
    // Undefined leaves m_body without content, so the bytes set next are the only body. Conflict
    // handling stays shared with upsert().
    PostgrestFilterBuilder b = upsert(QJsonValue(QJsonValue::Undefined), onConflict, ignoreDuplicates);
    b.m_rawBody = body;
    return b;
}

// The rows to change are chosen by filters chained on the returned builder; none is added here.
PostgrestFilterBuilder PostgrestQueryBuilder::update(const QJsonObject &values, PostgrestCount count) const
{
    PostgrestFilterBuilder b(m_client, QStringList{m_table}, "PATCH");
    b.m_body = values;
    b.m_count = count;
    return b;
}

// As with update(), the chained filters alone decide which rows are affected. Chaining select()
// returns the deleted rows.
PostgrestFilterBuilder PostgrestQueryBuilder::deleteRows(PostgrestCount count) const
{
    PostgrestFilterBuilder b(m_client, QStringList{m_table}, "DELETE");
    b.m_count = count;
    return b;
}
