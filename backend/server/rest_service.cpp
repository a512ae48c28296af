/*
 * Turns one REST request on a table or procedure into SQL, runs it in a transaction opened with
 * the caller's claims, and answers with JSON or an error object. handle() resolves the caller and
 * passes the request to dispatch(), which picks the read, insert, update, remove or rpc path. The
 * table paths parse and check select, filters, order and body before they take a connection, so a
 * malformed request is answered early. Table and column names enter the SQL after a catalogue
 * lookup; values travel as numbered parameters, except the keyword of an "is" filter.
 * m_requestClock and m_sessionVerified belong to the request in hand and are set by handle(), so
 * the other methods count on it having run first.
 */
#include "rest_service.h"

#include "page_json.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>
#include <QSet>

using sql_text::ident;

namespace {
// Query keys that steer a request instead of filtering it; whereClause passes over them. A new
// steering key has to be added here, otherwise it is parsed as a column filter and answered with a
// 400. A column that bears one of these names can be filtered only from inside an "or" or "and"
// group.
const QStringList kReservedKeys{"select", "order", "limit", "offset", "on_conflict", "columns"};

QString deniedMessage(const QString &table) { return QStringLiteral("permission denied for table ") + table; }

QString rlsMessage(const QString &table)
{
    return QStringLiteral("new row violates row-level security policy for table \"%1\"").arg(table);
}

// Picks the HTTP status for a PostgreSQL SQLSTATE. Full codes are tested first, then the
// two-character classes, then the "PT" codes; whatever matches none of them counts as the caller's
// mistake and gives 400.
int statusFor(const QByteArray &sqlstate)
{
    // Unique violation, foreign key violation, serialization failure and deadlock: the request
    // clashed with other data or another transaction, so all four answer as a conflict.
    if (sqlstate == "23505" || sqlstate == "23503" || sqlstate == "40001" || sqlstate == "40P01")
        return 409;
    if (sqlstate == "42501")
        return 403;
    if (sqlstate == "42P01" || sqlstate == "42883")
        return 404;
    // Query canceled, usually by statement_timeout. runWrite returns the same code when the
    // request's time budget is used up before a statement starts, so both cases reach the client
    // as 504.
    if (sqlstate == "57014")
        return 504;
    if (sqlstate.startsWith("08"))
        return 503;
    if (sqlstate.startsWith("53") || sqlstate.startsWith("58") || sqlstate.startsWith("XX"))
        return 500;
    // "PTxyz" raised by SQL answers with the status xyz.
    if (sqlstate.size() == 5 && sqlstate.startsWith("PT")) {
        // "PT404" leaves "404" after mid(2) and answers 404. "PTabc" fails the number conversion
        // and "PT200" lies outside 400 to 599, so both fall through to 400.
        bool ok = false;
        const int status = sqlstate.mid(2).toInt(&ok);
        if (ok && status >= 400 && status < 600)
            return status;
    }
    return 400;
}

// Declared ahead of its definition because withConflictDetails needs it.
QString keyText(const QJsonValue &value);

// Row security makes PostgreSQL leave the key out of a duplicate's details; the caller sent
// those values itself, so they are named here.
PgError withConflictDetails(PgError error, const TableInfo &table, const QJsonObject &row)
{
    // Only a unique violation without details is completed; other errors, and details PostgreSQL
    // did supply, pass through unchanged.
    if (error.sqlstate != "23505" || !error.detail.isEmpty())
        return error;
    // The violated constraint is recognised by its quoted name in the message: for a table named
    // "a" the text looked for is "a_pkey" with its quotes. Other unique violations are described
    // through the parish and act number if the table has an act column, and keep an empty detail
    // if not.
    if (error.message.contains('"' + table.name + "_pkey\"")) {
        error.detail = QStringLiteral("Key (%1)=(%2) already exists.").arg(table.primaryKey, keyText(row.value(table.primaryKey)));
    } else if (!table.actLocal.isEmpty()) {
        // The act number comes from the local column, or from the remote one when the local is
        // null or absent. writeRows applies the same fallback when it looks for duplicates within
        // a request, so the two must change together.
        QJsonValue act = row.value(table.actLocal);
        if ((act.isNull() || act.isUndefined()) && !table.actRemote.isEmpty())
            act = row.value(table.actRemote);
        error.detail = QStringLiteral("Key (parish_id, %1)=(%2, %3) already exists.")
                           .arg(table.actLocal, keyText(row.value("parish_id")), keyText(act));
    }
    return error;
}

// The rows' JSON texts as one array, in one allocation.
template <typename RowText>
QByteArray jsonArray(qsizetype count, RowText rowText)
{
    // Two brackets plus one comma per row, which is at most one byte more than needed: rows of 5
    // and 7 bytes reserve 2 + 6 + 8 = 16 and fill 15. rowText is called twice for each index and
    // must return the same text both times.
    qsizetype size = 2;
    for (qsizetype i = 0; i < count; ++i)
        size += rowText(i).size() + 1;
    QByteArray body;
    body.reserve(size);
    body += '[';
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            body += ',';
        body += rowText(i);
    }
    body += ']';
    return body;
}

// Brings a key to one text form so that keys can be compared and put into sets. Whole numbers and
// their decimal spelling meet (12 and 12.0 both give "12"). Null, absent, boolean, array and
// object values give an empty text, which the callers read as "no key".
QString keyText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return {};
}
} // namespace

// Builds the error body shared by nearly all failures. The four members are always present; empty
// details or an empty hint are sent as JSON null, not as an empty string.
HttpReply RestService::error(int status, const QString &code, const QString &message, const QString &details,
                             const QString &hint)
{
    return HttpReply::json(status, QJsonObject{{"code", code},
                                               {"message", message},
                                               {"details", details.isEmpty() ? QJsonValue() : QJsonValue(details)},
                                               {"hint", hint.isEmpty() ? QJsonValue() : QJsonValue(hint)}});
}

// Keeps the SQLSTATE, message, detail and hint of the database error as they are and derives only
// the HTTP status, so clients can act on the PostgreSQL code.
HttpReply RestService::fromPg(const PgError &e)
{
    return error(statusFor(e.sqlstate), QString::fromLatin1(e.sqlstate), e.message, e.detail, e.hint);
}

// All failures to identify the caller answer 401. A wrong API key sends only a message, while the
// token failures use the full error body. TokenInvalid leaves the switch and shares the final
// return.
HttpReply RestService::callerFailure(CallerFailure failure)
{
    switch (failure) {
    case CallerFailure::InvalidApiKey:
        return HttpReply::json(401, QJsonObject{{"message", "Invalid API key"}});
    case CallerFailure::TokenExpired:
        return error(401, "PGRST301", "JWT expired");
    case CallerFailure::SessionEnded:
        return error(401, "PGRST301", "JWT session ended");
    case CallerFailure::TokenInvalid:
        break;
    }
    return error(401, "PGRST301", "JWT could not be decoded");
}

// Reads the comma-separated Prefer header into flags. Tokens are compared exactly after trimming,
// and unknown ones are ignored. Both resolution tokens may be set at once; writeRows then lets
// merging win over ignoring.
RestService::Prefer RestService::preferOf(const HttpRequestData &request)
{
    Prefer prefer;
    for (const QByteArray &part : request.header("prefer").split(',')) {
        const QByteArray token = part.trimmed();
        if (token == "return=representation")
            prefer.representation = true;
        else if (token == "resolution=merge-duplicates")
            prefer.mergeDuplicates = true;
        else if (token == "resolution=ignore-duplicates")
            prefer.ignoreDuplicates = true;
        else if (token == "count=exact")
            prefer.countExact = true;
        else if (token == "restore=explicit")
            prefer.restore = true;
    }
    return prefer;
}

// A substring test, so the type is also found among several accepted types or with parameters
// after it.
bool RestService::wantsObject(const HttpRequestData &request)
{
    return request.header("accept").contains("application/vnd.pgrst.object+json");
}

// Opens the transaction for writes and procedures and turns each way it can fail into a finished
// reply. The ended session is tested separately because the transaction may open without error and
// still report it. The caller owns the returned transaction and must commit it: the write paths
// rely on an uncommitted one keeping nothing when they return early.
std::expected<PgTransaction, HttpReply> RestService::begin(const Caller &caller, bool oneSnapshot)
{
    auto lease = m_pool.acquire();
    if (!lease)
        return std::unexpected(error(503, "PGRST000", "Database connection failed", lease.error()));
    auto tx = PgTransaction::begin(std::move(*lease), caller.claimsJson, oneSnapshot, sessionToCheck(caller));
    if (!tx)
        return std::unexpected(fromPg(tx.error()));
    if (tx->sessionEnded())
        return std::unexpected(callerFailure(CallerFailure::SessionEnded));
    // The session was checked while the transaction opened, so handle() need not ask again.
    m_sessionVerified = true;
    return std::move(*tx);
}

// Gives the session id the transaction has to check, or an empty text if the token gate has
// checked it already. Passing it through QUuid brings the id to one spelling without braces and
// keeps any text that is not a UUID out of the transaction setup.
QString RestService::sessionToCheck(const Caller &caller)
{
    return caller.sessionChecked ? QString() : QUuid::fromString(caller.sessionId).toString(QUuid::WithoutBraces);
}

// Entry point for one request. It sets the per-request state, lets dispatch() build the answer,
// and replaces that answer with a 401 if the session turns out to have ended.
HttpReply RestService::handle(const HttpRequestData &request, const QString &subPath)
{
    // Started before the caller is resolved, so the time spent on the token also counts against
    // the budget runWrite hands out.
    m_requestClock.start();
    // The auth session is checked in the request's transaction; an answer made without one
    // checks it on its own, so an ended session always answers 401.
    auto caller = m_gate.resolve(request, TokenGate::Session::Deferred);
    if (!caller)
        return callerFailure(caller.error());
    // An anonymous caller has no session to check, and dispatch() refuses it anyway. For the
    // others the flag turns true once a transaction has checked the session, in begin() or in
    // read().
    m_sessionVerified = caller->anon || caller->sessionChecked;
    HttpReply reply = dispatch(*caller, request, subPath);
    // Reached by answers made without a transaction, such as a parse error or an unknown table.
    // The check comes after dispatch() so that requests which did open one pay for no second
    // lookup.
    if (!m_sessionVerified && !m_gate.sessionAlive(caller->sessionId))
        return callerFailure(CallerFailure::SessionEnded);
    return reply;
}

// Routes by path and method. Anonymous callers are refused before the name is looked up, so their
// answer is the same whether or not the table or procedure exists. The table lookup comes before
// the method test, so an unknown table answers 404 for any method.
HttpReply RestService::dispatch(const Caller &caller, const HttpRequestData &request, const QString &subPath)
{
    const bool isRpc = subPath.startsWith(QLatin1String("rpc/"));
    // "rpc/export_parish_data" loses its first four characters and leaves "export_parish_data"; a
    // path without the prefix is the table name itself.
    const QString name = isRpc ? subPath.mid(4) : subPath;
    if (caller.anon)
        return error(401, "42501",
                     isRpc ? QStringLiteral("permission denied for function ") + name : deniedMessage(name));
    if (isRpc) {
        if (request.method != "POST")
            return error(405, "PGRST101", "Only POST is allowed for procedures");
        return rpc(caller, name, request);
    }
    const TableInfo *table = m_catalogue.table(name);
    if (!table)
        return error(404, "42P01", QStringLiteral("relation \"public.%1\" does not exist").arg(name));
    if (request.method == "GET" || request.method == "HEAD")
        return read(caller, *table, request);
    if (request.method == "POST")
        return insert(caller, *table, request);
    if (request.method == "PATCH")
        return update(caller, *table, request);
    if (request.method == "DELETE")
        return remove(caller, *table, request);
    return error(405, "PGRST101", "Unsupported method");
}

// Turns the select parameter into the column list of a SELECT. An empty text means all columns.
// The expressions refer to the alias t, so each statement that uses the list has to call its
// source t, as read() and runWrite do. An unknown column or relation gives the error reply instead
// of a list.
std::expected<QString, HttpReply> RestService::selectList(const TableInfo &table, const QString &text) const
{
    auto nodes = rest_query::parseSelect(text.isEmpty() ? QStringLiteral("*") : text);
    if (!nodes)
        return std::unexpected(error(400, "PGRST100", nodes.error().message, nodes.error().details));
    QStringList items;
    for (const SelectNode &node : *nodes) {
        if (node.star) {
            for (const ColumnInfo &c : table.columns)
                items << sql_text::answerExpression(c, "t") + " AS " + ident(c.name);
        } else if (!node.relation.isEmpty()) {
            // One-level embedding: only the campaign's milestones and donor wall, through campaign_id.
            const TableInfo *child = m_catalogue.table(node.relation);
            // The relation must exist in the catalogue, be one of the two named children and be
            // asked for on the campaigns table. Another child would also need the columns the
            // subselect below names: campaign_id, created_at and id.
            if (table.name != QLatin1String("fundraising_campaigns") || !child
                || (child->name != QLatin1String("campaign_milestones")
                    && child->name != QLatin1String("donor_wall_entries")))
                return std::unexpected(error(400, "PGRST200",
                                             QStringLiteral("Could not find a relationship between '%1' and '%2' "
                                                            "in the schema cache")
                                                 .arg(table.name, node.relation)));
            QStringList childItems;
            for (const SelectNode &c : node.children) {
                if (c.star) {
                    for (const ColumnInfo &col : child->columns)
                        childItems << sql_text::readExpression(col, "e") + " AS " + ident(col.name);
                } else if (const ColumnInfo *col = child->column(c.column)) {
                    childItems << sql_text::readExpression(*col, "e") + " AS " + ident(col->name);
                } else {
                    return std::unexpected(error(400, "42703", QStringLiteral("column %1.%2 does not exist")
                                                                   .arg(child->name, c.column)));
                }
            }
            // A correlated subselect per campaign row. json_agg over no rows gives null, which
            // coalesce turns into an empty array. The id after created_at settles the order of
            // rows with equal times. t.id is available even if the client did not select it,
            // because the statements around this list supply t.* as their source.
            items << QStringLiteral("(SELECT coalesce(json_agg(x), '[]'::json) FROM (SELECT %1 FROM public.%2 e "
                                    "WHERE e.campaign_id = t.id ORDER BY e.created_at, e.id) x) AS %3")
                         .arg(childItems.join(", "), ident(child->name), ident(child->name));
        } else if (const ColumnInfo *c = table.column(node.column)) {
            items << sql_text::answerExpression(*c, "t") + " AS " + ident(c->name);
        } else {
            return std::unexpected(
                error(400, "42703", QStringLiteral("column %1.%2 does not exist").arg(table.name, node.column)));
        }
    }
    return items.join(", ");
}

// Translates one parsed filter into an SQL condition and appends its values to params, which hands
// back the placeholder for each. Groups recurse with the same params, so numbering runs on through
// the whole tree. A negated "gte" leaf becomes, quoting aside, NOT (t.x >= $1::type).
std::expected<QString, HttpReply> RestService::condition(const TableInfo &table, const FilterNode &node,
                                                         sql_text::Params &params) const
{
    QString expr;
    if (node.kind != FilterNode::Kind::Leaf) {
        QStringList parts;
        for (const FilterNode &child : node.children) {
            auto part = condition(table, child, params);
            if (!part)
                return part;
            parts << *part;
        }
        // The parentheses keep an OR group together when whereClause joins it to other conditions
        // with AND, which binds more tightly.
        expr = '(' + parts.join(node.kind == FilterNode::Kind::And ? " AND " : " OR ") + ')';
    } else {
        const ColumnInfo *column = table.column(node.column);
        if (!column)
            return std::unexpected(
                error(400, "42703", QStringLiteral("column %1.%2 does not exist").arg(table.name, node.column)));
        QString lhs = "t." + ident(column->name);
        // For anyone but an operator the column reads as NULL, otherwise the set of matching rows
        // would reveal its value. Comparisons with NULL match no row, even when negated, while
        // "is.null" matches all rows. The subselect does not depend on the row, so PostgreSQL can
        // evaluate it once per statement.
        if (column->operatorOnly)
            lhs = QStringLiteral("(CASE WHEN (SELECT app.is_operator()) THEN %1 END)").arg(lhs);
        const QString cast = "::" + TableCatalogue::castOf(column->type);
        static const QHash<QString, QString> comparisons{{"eq", "="},  {"neq", "<>"}, {"gt", ">"},
                                                         {"gte", ">="}, {"lt", "<"},  {"lte", "<="}};
        // An operator added to the parser needs a branch in this chain too; without one expr stays
        // empty and the surrounding SQL is malformed.
        if (comparisons.contains(node.op)) {
            expr = QStringLiteral("%1 %2 %3%4").arg(lhs, comparisons.value(node.op), params.add(node.value.toUtf8()),
                                                     cast);
        } else if (node.op == QLatin1String("like") || node.op == QLatin1String("ilike")) {
            // The column is compared as text, which lets patterns run on dates, numbers or UUIDs
            // as well.
            expr = QStringLiteral("%1::text %2 %3")
                       .arg(lhs, node.op == QLatin1String("like") ? "LIKE" : "ILIKE",
                            params.add(rest_query::likePattern(node.value).toUtf8()));
        } else if (node.op == QLatin1String("is")) {
            expr = lhs + " IS " + node.value.toUpper(); // one of NULL, TRUE, FALSE, UNKNOWN (checked by the parser)
        } else if (node.op == QLatin1String("in")) {
            // Each list entry becomes a parameter of its own with the column's cast. SQL has no
            // empty IN list, so an empty one is written as false and matches nothing.
            QStringList placeholders;
            for (const QString &v : node.values)
                placeholders << params.add(v.toUtf8()) + cast;
            expr = placeholders.isEmpty() ? QStringLiteral("false")
                                          : QStringLiteral("%1 IN (%2)").arg(lhs, placeholders.join(", "));
        }
    }
    return node.negated ? QStringLiteral("NOT (%1)").arg(expr) : expr;
}

// Joins the filters of the query string with AND. The result is either empty or starts with "
// WHERE ", so it can follow the alias t directly. A key given twice contributes both conditions:
// "x=gte.1&x=lt.5" is a range. hasFilter, if given, reports whether at least one condition was
// found; update and remove refuse to run without one.
std::expected<QString, HttpReply> RestService::whereClause(const TableInfo &table, const HttpRequestData &request,
                                                           sql_text::Params &params, bool *hasFilter) const
{
    QStringList parts;
    for (const auto &[key, value] : request.query) {
        if (kReservedKeys.contains(key) || key == QLatin1String("apikey"))
            continue;
        auto node = rest_query::isLogicKey(key) ? rest_query::parseLogicFilter(key, value)
                                                : rest_query::parseColumnFilter(key, value);
        if (!node) {
            // A key that is neither a logic key nor a column is reported as a missing column, not
            // as a syntax error, because a mistyped or unsupported parameter name is what the
            // client needs to see.
            if (!rest_query::isLogicKey(key) && !table.hasColumn(key))
                return std::unexpected(
                    error(400, "42703", QStringLiteral("column %1.%2 does not exist").arg(table.name, key)));
            return std::unexpected(error(400, "PGRST100", node.error().message, node.error().details));
        }
        auto part = condition(table, *node, params);
        if (!part)
            return part;
        parts << *part;
    }
    if (hasFilter)
        *hasFilter = !parts.isEmpty();
    return parts.isEmpty() ? QString() : " WHERE " + parts.join(" AND ");
}

// Builds the ORDER BY text, with a leading space, or an empty text when no order is asked for.
// Without an explicit nulls rule nothing is added, and PostgreSQL then puts nulls last when
// ascending and first when descending.
std::expected<QString, HttpReply> RestService::orderClause(const TableInfo &table, const QString &text) const
{
    if (text.isEmpty())
        return QString();
    auto terms = rest_query::parseOrder(text);
    if (!terms)
        return std::unexpected(error(400, "PGRST100", terms.error().message));
    QStringList parts;
    for (const OrderTerm &term : *terms) {
        const ColumnInfo *column = table.column(term.column);
        if (!column)
            return std::unexpected(
                error(400, "42703", QStringLiteral("column %1.%2 does not exist").arg(table.name, term.column)));
        // Sorting follows the same rule as filtering: for anyone but an operator the hidden values
        // count as NULL, so the row order does not follow them.
        QString part = column->operatorOnly
            ? QStringLiteral("(CASE WHEN (SELECT app.is_operator()) THEN t.%1 END)").arg(ident(column->name))
            : "t." + ident(column->name);
        part += term.descending ? " DESC" : " ASC";
        if (term.nulls == OrderTerm::Nulls::First)
            part += " NULLS FIRST";
        else if (term.nulls == OrderTerm::Nulls::Last)
            part += " NULLS LAST";
        parts << part;
    }
    return " ORDER BY " + parts.join(", ");
}

// Answers GET and HEAD in one of three ways. Paging by offset may resume from a bookmark, paging
// by key may be served from a page read ahead, and everything else is a single plain SELECT. The
// first two are shortcuts: whenever their conditions fail, the request falls back to reading the
// table, with an OFFSET if it asked for one.
HttpReply RestService::read(const Caller &caller, const TableInfo &table, const HttpRequestData &request)
{
    auto items = selectList(table, request.queryValue("select"));
    if (!items)
        return items.error();
    sql_text::Params params;
    auto where = whereClause(table, request, params);
    if (!where)
        return where.error();
    auto order = orderClause(table, request.queryValue("order"));
    if (!order)
        return order.error();

    std::optional<qint64> limit;
    qint64 offset = 0;
    // At most twelve digits, which fits a qint64 with room to spare for the sums below. Signs and
    // empty values do not match and answer 400.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,12}$"));
    for (const char *key : {"limit", "offset"}) {
        if (!request.hasQuery(key))
            continue;
        const QString v = request.queryValue(key);
        if (!digits.match(v).hasMatch())
            return error(400, "PGRST100", QStringLiteral("failed to parse %1 (%2)").arg(QLatin1String(key), v));
    }
    if (request.hasQuery("limit"))
        limit = request.queryValue("limit").toLongLong();
    if (request.hasQuery("offset"))
        offset = request.queryValue("offset").toLongLong();
    // The Range header counts only if the query has no limit, and then replaces an offset from the
    // query. "20-39" gives offset 20 and limit 39 - 20 + 1 = 20; "20-" sets the offset and leaves
    // the number of rows open.
    const QByteArray range = request.header("range").trimmed();
    if (!range.isEmpty() && !request.hasQuery("limit")) {
        static const QRegularExpression pattern(QStringLiteral("^(?:items=)?(\\d{1,12})-(\\d{0,12})$"));
        auto m = pattern.match(QString::fromLatin1(range));
        if (!m.hasMatch())
            return error(416, "PGRST103", "Requested range not satisfiable");
        offset = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty()) {
            const qint64 last = m.captured(2).toLongLong();
            if (last < offset)
                return error(416, "PGRST103", "Requested range not satisfiable");
            limit = last - offset + 1;
        }
    }

    const QString whereText = *where;
    // Kept apart because params grows below with key and paging values, while the exact count
    // repeats the bare WHERE text and binds only the filter's own values.
    const sql_text::Params filterParams = params;
    const std::optional<QList<const ColumnInfo *>> keyColumns = continuationKey(table, request.queryValue("order"));
    // Bookmarks serve callers that page by offset; a caller paging by key never asks for one.
    const bool offsetPaging = request.hasQuery("offset") || !range.isEmpty();
    // Bookmarks need an order that can be continued and a positive limit, since a page without
    // rows has no last row to continue after.
    const bool paged = offsetPaging && keyColumns && limit && *limit > 0;
    const QByteArray query = paged ? queryIdentity(caller, table, whereText, *order, filterParams) : QByteArray();
    const bool countExact = preferOf(request).countExact;
    // A caller paging by key names the place it continues after in its filters; the pages after
    // this one are read ahead, and one read ahead before is answered once it is known to be
    // what the table holds now.
    std::optional<KeyedRead> keyed;
    // keyedReply can only give a plain array with an unknown total, so a HEAD request, an exact
    // count and the single-object form are kept off this path. The page size is capped because
    // pages read ahead are held in memory.
    if (!offsetPaging && keyColumns && limit && *limit > 0 && *limit <= kMaxReadAheadPage && request.method == "GET"
        && !countExact && !wantsObject(request))
        keyed = keyedRead(caller, table, request, *keyColumns, *items, *order, *limit);
    auto keyedReply = [](QByteArray body, qint64 rows) {
        HttpReply reply = HttpReply::raw(200, std::move(body));
        reply.headers.append({"Content-Range", (rows > 0 ? "0-" + QByteArray::number(rows - 1) : QByteArray("*")) + "/*"});
        return reply;
    };
    if (keyed) {
        if (std::optional<PageReadAhead::Page> ahead = m_readAhead.take(keyed->identity, keyed->after)) {
            auto lease = m_pool.acquire();
            if (!lease)
                return error(503, "PGRST000", "Database connection failed", lease.error());
            auto tx = PgTransaction::beginReading(std::move(*lease), caller.claimsJson, false, sessionToCheck(caller));
            sql_text::Params probeParams;
            // Asks two things in one statement: whether the table is unchanged since the page's
            // snapshot, and what the caller may read now. Both have to agree with what was stored
            // beside the page, since a change of rights alters the visible rows without any write
            // to this table.
            const QString probe = QStringLiteral("SELECT app.unchanged_since(%1, %2::pg_snapshot), %3")
                                      .arg(probeParams.add(table.name.toUtf8()), probeParams.add(ahead->snapshot),
                                           accessText());
            auto probed = tx.execAndCommit(probe.toUtf8(), probeParams.values());
            // The setup, including the session check, is sent along with this statement, so an
            // ended session first shows up as its failure and has to be told apart from a database
            // error.
            if (!probed)
                return tx.sessionEnded() ? callerFailure(CallerFailure::SessionEnded) : fromPg(probed.error());
            m_sessionVerified = true;
            if (probed->value(0, 0) == "t" && probed->value(0, 1) == ahead->access) {
                forgetOldWrites();
                return keyedReply(std::move(ahead->body), ahead->rows);
            }
            // The page is out of date or was read under other rights. It is discarded and the
            // request goes on to read the table.
            m_readAhead.drop(keyed->identity);
        }
    }

    auto lease = m_pool.acquire();
    if (!lease)
        return error(503, "PGRST000", "Database connection failed", lease.error());
    // The transaction's setup travels with the first statement (one round trip when no
    // bookmark is involved).
    auto tx = PgTransaction::beginReading(std::move(*lease), caller.claimsJson, paged, sessionToCheck(caller));
    // For the statements that may be the first of the transaction, where a failure can mean that
    // the session has ended. Later statements report through fromPg directly.
    auto failed = [&](const PgError &e) { return tx.sessionEnded() ? callerFailure(CallerFailure::SessionEnded) : fromPg(e); };

    // A page that follows one read before starts after that page's last row, when the rows
    // before it are provably the same as then; otherwise the rows before it are counted.
    std::optional<PageBookmarks::Bookmark> resume;
    QByteArray snapshot;
    QByteArray access;
    // A full first page of 50 rows leaves its place under 50, the very offset the next request
    // asks with.
    if (paged && offset > 0)
        resume = m_bookmarks.find(query, offset);
    if (resume) {
        sql_text::Params probeParams = filterParams;
        QString probe = QStringLiteral("SELECT app.unchanged_since(%1, %2::pg_snapshot), %3, pg_current_snapshot()::text")
                            .arg(probeParams.add(table.name.toUtf8()), probeParams.add(resume->snapshot), accessText());
        // Rows without a sort value come last and are out of reach of the key.
        if (keyColumns->size() > 1)
            probe += QStringLiteral(", EXISTS (SELECT 1 FROM public.%1 t%2 t.%3 IS NULL)")
                         .arg(ident(table.name), whereText.isEmpty() ? QStringLiteral(" WHERE") : whereText + " AND",
                              ident(keyColumns->first()->name));
        auto probed = tx.exec(probe.toUtf8(), probeParams.values());
        if (!probed)
            return failed(probed.error());
        access = probed->value(0, 1);
        snapshot = probed->value(0, 2);
        // Only a two-column key can have rows without a sort value: with one column the key is the
        // primary key, which is never null, and the probe then has no fourth column.
        const bool unsortedRows = keyColumns->size() > 1 && probed->value(0, 3) == "t";
        // Any doubt drops the bookmark and the rows are skipped by OFFSET. The snapshot and rights
        // just fetched stay in use for the bookmark of the page after this one.
        if (probed->value(0, 0) != "t" || access != resume->access || unsortedRows)
            resume.reset();
    }

    QString filter = whereText;
    if (resume) {
        QStringList columns;
        QStringList values;
        // The stored key has one value per key column: a bookmark is kept only with a complete
        // key, and the order text is part of the identity it is found by.
        for (qsizetype i = 0; i < keyColumns->size(); ++i) {
            columns << "t." + ident(keyColumns->at(i)->name);
            values << params.add(resume->key.at(i)) + "::" + TableCatalogue::castOf(keyColumns->at(i)->type);
        }
        // A row comparison, true when the first column is greater, or equal with a greater second
        // one. After (5, c) it lets (5, d) and (6, a) through but not (5, b), which is exactly the
        // ascending order continuationKey insists on.
        const QString after = QStringLiteral("(%1) > (%2)").arg(columns.join(", "), values.join(", "));
        filter = whereText.isEmpty() ? " WHERE " + after : whereText + " AND " + after;
    }
    QString paging;
    if (limit)
        paging += " LIMIT " + params.add(QByteArray::number(*limit)) + "::bigint";
    // A resumed page already starts behind the bookmark; adding the offset as well would skip rows
    // twice.
    if (offset && !resume)
        paging += " OFFSET " + params.add(QByteArray::number(offset)) + "::bigint";
    // The sort key of each row rides along behind the answer's columns (not sent).
    QString keyItems;
    if (paged || keyed)
        for (const ColumnInfo *c : *keyColumns)
            keyItems += ", t." + ident(c->name) + "::text";
    // Rows are picked first and shaped after, so the rows an offset skips cost no formatting.
    // The answer's JSON is written from the values' text (page_json), without a JSON value per row.
    const QString sql = QStringLiteral("SELECT %1%2 FROM (SELECT t.* FROM public.%3 t%4%5%6) t")
                            .arg(*items, keyItems, ident(table.name), filter, *order, paging);

    // A lone SELECT can commit in the same call. Bookmarks and exact counts may need further
    // statements, so their transaction stays open until the commit below.
    auto result = paged || countExact ? tx.exec(sql.toUtf8(), params.values())
                                      : tx.execAndCommit(sql.toUtf8(), params.values());
    if (!result)
        return failed(result.error());
    m_sessionVerified = true;
    const qint64 returned = result->rows();
    // The number of columns that belong to the answer: with five selected and a two-column key the
    // result has seven, and only the first five are written to the body.
    const int shown = result->columns() - (paged || keyed ? int(keyColumns->size()) : 0);
    QByteArray total = "*";
    if (countExact) {
        // Counts with the client's filter alone. Using the extended filter would leave out the
        // rows before a bookmark, and the total would shrink from page to page.
        auto counted = tx.exec(QStringLiteral("SELECT count(*) FROM public.%1 t%2").arg(ident(table.name), whereText).toUtf8(),
                                filterParams.values());
        if (!counted)
            return fromPg(counted.error());
        total = counted->value(0, 0);
    }
    // A page shorter than the limit is the last one, so nothing is remembered for it.
    if (paged && returned == *limit) {
        PageBookmarks::Bookmark next;
        for (int c = shown; c < result->columns(); ++c) {
            // A null cannot be continued after, since a comparison with it is never true. The key
            // stays incomplete and no bookmark is stored.
            if (result->isNull(int(returned - 1), c))
                break;
            next.key.append(result->value(int(returned - 1), c));
        }
        if (next.key.size() == keyColumns->size()) {
            // Empty unless the probe ran, which has already fetched both values.
            if (snapshot.isEmpty()) {
                auto taken = tx.exec(QStringLiteral("SELECT pg_current_snapshot()::text, %1").arg(accessText()).toUtf8());
                if (!taken)
                    return fromPg(taken.error());
                snapshot = taken->value(0, 0);
                access = taken->value(0, 1);
            }
            next.snapshot = snapshot;
            next.access = access;
            // Filed under the offset of the following page: offset 100 with 50 rows returned is
            // remembered as 150.
            m_bookmarks.remember(query, offset + returned, std::move(next));
        }
    }
    // The transaction only read, so the outcome of the commit does not change the answer.
    if (paged || countExact)
        (void)tx.commit();
    // A full page suggests that the client will ask on, so the next pages are fetched in advance
    // from this page's last row. If that row's key cannot serve as a place, placeOf gives none and
    // nothing is started.
    if (keyed && returned == *limit) {
        QList<std::optional<QByteArray>> key;
        for (int c = shown; c < result->columns(); ++c)
            key.append(result->isNull(int(returned - 1), c) ? std::nullopt
                                                            : std::optional<QByteArray>(result->value(int(returned - 1), c)));
        // Known only now: the plan needs the count of answer columns to tell them from the key
        // columns behind them.
        keyed->plan.columns = shown;
        if (std::optional<PageReadAhead::Place> end = PageReadAhead::placeOf(key, keyed->plan.instantKey))
            m_readAhead.start(keyed->identity, std::move(keyed->plan), std::move(*end));
    }
    forgetOldWrites();

    HttpReply reply;
    if (wantsObject(request)) {
        // The single-object form demands exactly one row; none is refused just like several.
        if (returned != 1)
            return error(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                         QStringLiteral("The result contains %1 rows").arg(returned));
        reply = HttpReply::raw(200, page_json::object(*result, 0, shown));
        reply.contentType = "application/vnd.pgrst.object+json";
    } else {
        reply = HttpReply::raw(200, page_json::array(*result, shown));
    }
    // Offset 20 with 20 rows gives "20-39", followed by the exact total or "*" when none was
    // counted.
    const QByteArray span = returned > 0 ? QByteArray::number(offset) + '-' + QByteArray::number(offset + returned - 1)
                                         : QByteArray("*");
    reply.headers.append({"Content-Range", span + '/' + total});
    // Cleared last, so a HEAD request gets the status and headers of the matching GET without its
    // body.
    if (request.method == "HEAD")
        reply.body.clear();
    return reply;
}

// Returns the one or two columns whose values mark a row's place in the order, or nothing if the
// order cannot be continued with a row comparison. read() then does without bookmarks and reading
// ahead.
std::optional<QList<const ColumnInfo *>> RestService::continuationKey(const TableInfo &table, const QString &order) const
{
    // Only where reading rights are the operator flag and the readable parishes (both part of
    // a bookmark), and for an ascending order that ends on the primary key.
    if (table.access != AccessClass::Parish || order.isEmpty())
        return std::nullopt;
    // A syntax error needs no reply here: read() has already passed the same text through
    // orderClause, which reports it.
    auto terms = rest_query::parseOrder(order);
    if (!terms || terms->empty() || terms->size() > 2)
        return std::nullopt;
    QList<const ColumnInfo *> columns;
    for (const OrderTerm &term : *terms) {
        const ColumnInfo *column = table.column(term.column);
        // The continuation uses a plain "greater than" on the column itself, so descending terms,
        // nulls in front and columns sorted through the operator test do not qualify.
        if (!column || column->operatorOnly || term.descending || term.nulls == OrderTerm::Nulls::First
            || column->type == ColumnType::Jsonb || column->type == ColumnType::Boolean)
            return std::nullopt;
        columns << column;
    }
    // The primary key at the end makes each place unique. With "created_at" alone, rows sharing
    // the last row's time would be lost between two pages. Naming the primary key twice is refused
    // as well.
    if (columns.last()->name != table.primaryKey || (columns.size() == 2 && columns.first() == columns.last()))
        return std::nullopt;
    return columns;
}

// Recognises a walk by key and prepares what is needed to read on: the place the request continues
// after, an identity shared by all pages of the walk, and a statement for the following pages. It
// returns nothing when the request does not qualify, and read() then takes its ordinary path.
std::optional<RestService::KeyedRead> RestService::keyedRead(const Caller &caller, const TableInfo &table,
                                                            const HttpRequestData &request,
                                                            const QList<const ColumnInfo *> &key, const QString &items,
                                                            const QString &order, qint64 limit) const
{
    // Only rows of the table itself (an embedded relation changes without the table), and keys
    // whose place a request names as the answers write it.
    if (request.queryValue("select").contains('('))
        return std::nullopt;
    for (const ColumnInfo *c : key)
        if (c->type != ColumnType::Text && c->type != ColumnType::Timestamptz)
            return std::nullopt;
    // Accepts only a plain, unnegated comparison on the expected column. Anything else remains an
    // ordinary filter.
    auto leaf = [](const FilterNode &n, const QString &column, const char *op) {
        return n.kind == FilterNode::Kind::Leaf && !n.negated && n.column == column && n.op == QLatin1String(op);
    };
    // The place: "k=gt.v" for a key of one column; "k1=gte.a" with "or=(k1.gt.a,k2.gt.b)" for
    // two, which is the row after (a, b) in the order.
    const QString first = key.first()->name;
    // Positions in request.query of the filters that name the place, collected in ascending order.
    QList<qsizetype> placeItems;
    // For two columns the "gte" value is put in front and the group's two values go to the end.
    // Either order of the parameters therefore gives [a, a, b], and the check below can compare
    // the first two entries.
    QStringList after;
    for (qsizetype i = 0; i < request.query.size(); ++i) {
        const auto &[name, value] = request.query.at(i);
        if (key.size() == 1 && name == first) {
            const auto node = rest_query::parseColumnFilter(name, value);
            if (node && leaf(*node, first, "gt")) {
                placeItems << i;
                after = QStringList{node->value};
            }
        } else if (key.size() == 2 && name == first) {
            const auto node = rest_query::parseColumnFilter(name, value);
            if (node && leaf(*node, first, "gte")) {
                placeItems << i;
                after.prepend(node->value);
            }
        } else if (key.size() == 2 && name == QLatin1String("or")) {
            const auto node = rest_query::parseLogicFilter(name, value);
            if (node && node->kind == FilterNode::Kind::Or && !node->negated && node->children.size() == 2
                && leaf(node->children[0], first, "gt") && leaf(node->children[1], key.last()->name, "gt")) {
                placeItems << i;
                after << node->children[0].value << node->children[1].value;
            }
        }
    }
    // The place counts only if each of its filters occurs exactly once and both mention the same
    // first value. A second "gte" on the column, for example, gives too many entries, and the
    // request is treated as the start of a walk.
    const bool placed = (key.size() == 1 && placeItems.size() == 1)
        || (key.size() == 2 && placeItems.size() == 2 && after.size() == 3 && after[0] == after[1]);
    HttpRequestData rest = request;
    if (placed) {
        // Removed from the back, so the positions still to be removed stay valid.
        for (auto it = placeItems.crbegin(); it != placeItems.crend(); ++it)
            rest.query.removeAt(*it);
        if (key.size() == 2)
            after.removeFirst();
    } else {
        // No usable place: the filters stay in the query as ordinary conditions, and the empty
        // list stands for the first page.
        after.clear();
    }
    // Built from the query without the place, so each page of the walk has the same WHERE text and
    // parameters and thus the same identity.
    sql_text::Params params;
    auto where = whereClause(table, rest, params);
    if (!where)
        return std::nullopt;

    KeyedRead read;
    read.after = after;
    // The select list and the limit are added because a page read ahead is stored as a finished
    // body of a certain size; a request for other columns or another size must not find it.
    read.identity = queryIdentity(caller, table, *where, order, params) + '\n' + items.toUtf8() + '\n'
                    + QByteArray::number(limit);
    QStringList columns;
    QStringList places;
    QString keyItems;
    // The plan's own placeholders follow those of the filter. With two filter values and two key
    // columns the place is $3 and $4 and the limit $5.
    const qsizetype bound = params.values().size();
    for (qsizetype i = 0; i < key.size(); ++i) {
        columns << "t." + ident(key[i]->name);
        places << QStringLiteral("$%1::%2").arg(bound + i + 1).arg(TableCatalogue::castOf(key[i]->type));
        keyItems += ", t." + ident(key[i]->name) + "::text";
        read.plan.instantKey << (key[i]->type == ColumnType::Timestamptz);
    }
    const QString past = QStringLiteral("(%1) > (%2)").arg(columns.join(", "), places.join(", "));
    const QString filter = where->isEmpty() ? " WHERE " + past : *where + " AND " + past;
    read.plan.sql = QStringLiteral("SELECT %1%2 FROM (SELECT t.* FROM public.%3 t%4%5 LIMIT $%6::bigint) t")
                        .arg(items, keyItems, ident(table.name), filter, order)
                        .arg(bound + key.size() + 1)
                        .toUtf8();
    // Holds only the filter's values; the place and the limit change from page to page and are
    // bound behind them.
    read.plan.params = params.values();
    read.plan.claimsJson = caller.claimsJson;
    // The snapshot and rights to store beside each page, in the text form read() compares with
    // before it hands the page out.
    read.plan.stateSql = QStringLiteral("SELECT pg_current_snapshot()::text, %1").arg(accessText()).toUtf8();
    read.plan.pageRows = int(limit);
    return read;
}

// A key under which pages and bookmarks of one query are found again. It contains the user, so
// nothing is shared between callers. The WHERE text shows only placeholders, so the values are
// appended, each with its length: "abc" becomes "3:abc" and null becomes "-". Different value
// lists cannot run together into the same text.
QByteArray RestService::queryIdentity(const Caller &caller, const TableInfo &table, const QString &where,
                                      const QString &order, const sql_text::Params &params)
{
    QByteArray identity = caller.userId.toUtf8() + '\n' + table.name.toUtf8() + '\n' + where.toUtf8() + '\n'
                          + order.toUtf8();
    for (const auto &value : params.values())
        identity += value ? '\n' + QByteArray::number(value->size()) + ':' + *value : QByteArray("\n-");
    return identity;
}

// An SQL expression giving the operator flag and the readable parishes as one text. It is
// evaluated in the caller's transaction and compared for equality with a stored result.
QString RestService::accessText()
{
    return QStringLiteral("(SELECT app.is_operator())::text || ' ' || (SELECT app.readable_parishes())::text");
}

// Housekeeping done along with reads, at most once a minute per service object. The clock restarts
// before the work begins, so a failed attempt also waits a minute, and failures do not affect the
// request's answer.
void RestService::forgetOldWrites()
{
    // The write notes older than every live bookmark's snapshot and than any snapshot still to
    // come are of no further use.
    if (m_pruneClock.isValid() && m_pruneClock.elapsed() < 60 * 1000)
        return;
    m_pruneClock.start();
    // No page is read ahead meanwhile: every snapshot still to be checked is known.
    m_readAhead.whileNoneRead([this](std::optional<quint64> ahead) {
        auto lease = m_pool.acquire();
        if (!lease)
            return;
        auto tx = PgTransaction::begin(std::move(*lease), {});
        if (!tx)
            return;
        // The older of the two oldest snapshots counts: with 500 among the bookmarks and 480 among
        // the pages read ahead, notes from 480 on are kept.
        std::optional<quint64> needed = m_bookmarks.oldestXmin();
        if (ahead && (!needed || *ahead < *needed))
            needed = ahead;
        // The bound never passes the oldest transaction still running. With 480 needed and 510 as
        // the current xmin, notes below 480 go; with nothing needed the parameter is null and
        // those below 510 go.
        auto pruned = tx->exec("DELETE FROM private.table_writes WHERE xid < least(coalesce($1::xid8, "
                               "pg_snapshot_xmin(pg_current_snapshot())), pg_snapshot_xmin(pg_current_snapshot()))",
                               {needed ? std::optional(QByteArray::number(*needed)) : std::nullopt});
        if (pruned)
            (void)tx->commit();
    });
}

// Brings the body to a list of row objects, a single object becoming a list of one. With
// allowArray false the result holds exactly one row, which update() relies on when it takes the
// first; with arrays allowed it may be empty. The column check at the end lets the statement
// builders use a column lookup without testing it for null.
std::expected<QJsonArray, HttpReply> RestService::bodyRows(const TableInfo &table, const HttpRequestData &request,
                                                           bool allowArray) const
{
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isArray()))
        return std::unexpected(error(400, "PGRST102", "Empty or invalid json"));
    QJsonArray rows;
    if (doc.isObject()) {
        rows.append(doc.object());
    } else {
        if (!allowArray)
            return std::unexpected(error(400, "PGRST102", "Expected a single JSON object"));
        for (const QJsonValue &v : doc.array()) {
            if (!v.isObject())
                return std::unexpected(error(400, "PGRST102", "All array elements must be objects"));
            rows.append(v);
        }
    }
    // Every key must be a column: the first unknown one is named, and nothing is written.
    for (const QJsonValue &row : rows)
        for (const QString &key : row.toObject().keys())
            if (!table.hasColumn(key))
                return std::unexpected(error(400, "PGRST204",
                                             QStringLiteral("Could not find the '%1' column of '%2' in the schema cache")
                                                 .arg(key, table.name)));
    return rows;
}

// Runs one data change and, if wanted, returns the changed rows as JSON texts. The statement must
// call its target table t, because the wrapper adds RETURNING t.*. affected may be null when the
// caller does not need the count.
std::expected<QList<QByteArray>, PgError> RestService::runWrite(PgTransaction &tx, const QString &dml,
                                                                const sql_text::Params &params,
                                                                const QString &selectList, bool wantRows,
                                                                qint64 *affected) const
{
    // Every write of one request shares one time budget, however many statements it takes.
    const qint64 remaining = kRequestBudgetMs - m_requestClock.elapsed();
    // Stops here at zero because PostgreSQL takes a statement_timeout of 0 as no limit at all, so
    // passing it on would remove the limit instead of enforcing it.
    if (remaining <= 0)
        return std::unexpected(PgError{"57014", QStringLiteral("canceling statement due to request time limit"), {}, {}});
    // The last argument makes the setting local to the transaction, so it does not stay on the
    // pooled connection. It is set anew before each statement: with 1200 ms gone, the next one
    // gets the budget less 1200.
    if (auto limited = tx.exec("SELECT set_config('statement_timeout', $1, true)", {QByteArray::number(remaining)});
        !limited)
        return std::unexpected(limited.error());
    QList<QByteArray> rows;
    if (!wantRows) {
        auto result = tx.exec(dml.toUtf8(), params.values());
        if (!result)
            return std::unexpected(result.error());
        if (affected)
            *affected = result->affected();
        return rows;
    }
    // The changed rows are named t once more outside the WITH, so the same select list serves
    // reads and writes.
    const QString sql = QStringLiteral("WITH w AS (%1 RETURNING t.*) SELECT %2 FROM w t").arg(dml, selectList);
    auto result = tx.exec(sql.toUtf8(), params.values());
    if (!result)
        return std::unexpected(result.error());
    for (int i = 0; i < result->rows(); ++i)
        rows << page_json::object(*result, i, result->columns());
    if (affected)
        *affected = result->rows();
    return rows;
}

// Commits and shapes the answer of a write. The one-object test stands before the commit on
// purpose: a request that changed two rows but asked for a single object is refused and leaves no
// change behind.
HttpReply RestService::writeAnswer(PgTransaction &tx, const HttpRequestData &request, const QList<QByteArray> &rows,
                                   int status, bool representation) const
{
    if (representation && wantsObject(request) && rows.size() != 1)
        return error(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                     QStringLiteral("The result contains %1 rows").arg(rows.size()));
    if (auto committed = tx.commit(); !committed)
        return fromPg(committed.error());
    // Without a body a 200 becomes 204, while the 201 of an insert stays as it is.
    if (!representation)
        return HttpReply::empty(status == 200 ? 204 : status);
    if (wantsObject(request)) {
        HttpReply reply = HttpReply::raw(status, rows.first());
        reply.contentType = "application/vnd.pgrst.object+json";
        return reply;
    }
    return HttpReply::raw(status, jsonArray(rows.size(), [&](qsizetype i) { return QByteArrayView(rows[i]); }));
}

// Writes one row with one parameter per value. Columns the row does not name are left to their
// defaults, and a row without keys becomes DEFAULT VALUES, since an empty column list is not valid
// SQL. The keys must have passed bodyRows, as the column lookup is not tested.
QString RestService::insertStatement(const TableInfo &table, const QJsonObject &row, sql_text::Params &params)
{
    QStringList columns;
    QStringList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        const ColumnInfo *c = table.column(it.key());
        columns << ident(c->name);
        values << sql_text::writeExpression(c->type, params.add(sql_text::fromJson(c->type, *it)));
    }
    return columns.isEmpty() ? QStringLiteral("INSERT INTO public.%1 AS t DEFAULT VALUES").arg(ident(table.name))
                             : QStringLiteral("INSERT INTO public.%1 AS t (%2) VALUES (%3)")
                                   .arg(ident(table.name), columns.join(", "), values.join(", "));
}

// Builds the SET entries for the keys a row carries. skip names a column to leave out: the primary
// key when an existing row is updated by it, an empty name when update() wants all keys.
QStringList RestService::assignments(const TableInfo &table, const QJsonObject &row, sql_text::Params &params,
                                     const QString &skip)
{
    QStringList sets;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it.key() == skip)
            continue;
        const ColumnInfo *c = table.column(it.key());
        sets << ident(c->name) + " = " + sql_text::writeExpression(c->type, params.add(sql_text::fromJson(c->type, *it)));
    }
    return sets;
}

namespace {
// Rows of one request that carry the same keys: written together by one statement, their values
// travelling as one JSON parameter (an array of arrays of texts, in `columns` order).
struct RowGroup {
    // The position of a column here is its index in each inner array; groupValue addresses values
    // by that index alone.
    QStringList columns;
    QJsonArray values;
};

// Adds a row to the group with the same columns, or opens a new one. QJsonObject keeps its keys
// sorted, so rows that list the same keys in a different order still meet. first, if not empty, is
// moved to index 0, where the update statement expects the key.
void addToGroup(QList<RowGroup> &groups, const QJsonObject &row, const QString &first, const TableInfo &table)
{
    QStringList columns = row.keys();
    columns.removeAll(first);
    if (!first.isEmpty())
        columns.prepend(first);
    QJsonArray values;
    for (const QString &column : columns) {
        const std::optional<QByteArray> text = sql_text::fromJson(table.column(column)->type, row.value(column));
        // A missing value is stored as JSON null, which the ->> operator reads back as SQL NULL.
        values.append(text ? QJsonValue(QString::fromUtf8(*text)) : QJsonValue());
    }
    for (RowGroup &group : groups) {
        if (group.columns == columns) {
            group.values.append(values);
            return;
        }
    }
    groups.append(RowGroup{columns, QJsonArray{values}});
}

// True for a row that only marks a deletion: is_deleted is true and no key goes beyond the
// bookkeeping columns. An id with is_deleted and updated_at qualifies; one further column such as
// a name makes it an ordinary row to insert.
bool isTombstone(const TableInfo &table, const QJsonObject &row)
{
    static const QSet<QString> tombstoneKeys{"id", "is_deleted", "updated_at", "updated_by", "deleted_at", "parish_id"};
    if (!table.hasColumn("is_deleted") || !row.value("is_deleted").toBool())
        return false;
    for (const QString &k : row.keys())
        if (!tombstoneKeys.contains(k))
            return false;
    return true;
}

// Reads one value of a grouped row, index 2 giving (x.r->>2), with the conversion of its column
// type. The statement around it must name the unpacked array element x.r.
QString groupValue(const TableInfo &table, const QString &column, int index)
{
    return sql_text::writeExpression(table.column(column)->type, QStringLiteral("(x.r->>%1)").arg(index));
}
} // namespace

// Tries the grouped statements first, since they need the fewest round trips. An empty result
// comes only from a unique violation in a grouped statement. The second call skips those loops and
// always returns an answer, so it can be dereferenced directly.
HttpReply RestService::insert(const Caller &caller, const TableInfo &table, const HttpRequestData &request)
{
    if (auto answer = writeRows(caller, table, request, false))
        return *answer;
    // A duplicate: written again one by one (nothing was kept), so the answer names the row
    // that collides.
    return *writeRows(caller, table, request, true);
}

// Writes the rows of a POST, as a plain insert or an upsert. After the checks it looks up which
// keys exist, then updates those rows and inserts the rest within one transaction. Any early
// return leaves it uncommitted, so a request is written completely or not at all.
std::optional<HttpReply> RestService::writeRows(const Caller &caller, const TableInfo &table,
                                                const HttpRequestData &request, bool oneByOne)
{
    const Prefer prefer = preferOf(request);
    auto rows = bodyRows(table, request, true);
    if (!rows)
        return rows.error();
    if (rows->size() > kMaxRowsPerRequest)
        return error(413, "PGRST413", "Payload Too Large",
                     QStringLiteral("at most %1 rows per request").arg(kMaxRowsPerRequest));
    auto items = selectList(table, request.queryValue("select"));
    if (!items)
        return items.error();
    const bool upsert = prefer.mergeDuplicates || prefer.ignoreDuplicates || request.hasQuery("on_conflict");

    // PostgreSQL's own wording for an unknown conflict target.
    static const char *const kNoMatchingConstraint =
        "there is no unique or exclusion constraint matching the ON CONFLICT "
        "spe"
        "cification";

    // The conflict key: the primary key, or a register's (parish_id, act number).
    const QString keyColumn = table.primaryKey;
    bool actKey = false;
    if (request.hasQuery("on_conflict")) {
        // Spaces are dropped, so "parish_id, x" and "parish_id,x" name the same target.
        QString target = request.queryValue("on_conflict");
        target.remove(' ');
        if (!table.actLocal.isEmpty() && target == QLatin1String("parish_id,") + table.actLocal)
            actKey = true;
        else if (target != table.primaryKey)
            return error(400, "42P10", kNoMatchingConstraint);
    }
    QJsonArray keys;
    if (upsert) {
        // The upsert is made of separate updates and inserts, so PostgreSQL does not notice a row
        // that appears twice in one request. The check is made here, with the error the ON
        // CONFLICT command would give.
        QSet<QString> seenKeys;
        QSet<QString> seenActs;
        for (const QJsonValue &v : *rows) {
            const QJsonObject row = v.toObject();
            const QString key = keyText(row.value(keyColumn));
            QString act;
            if (actKey) {
                QJsonValue value = row.value(table.actLocal);
                if ((value.isNull() || value.isUndefined()) && !table.actRemote.isEmpty())
                    value = row.value(table.actRemote);
                act = keyText(value);
            }
            // The zero character separates the parts: without it parish "1" with act "23" and
            // parish "12" with act "3" would look alike.
            const QString pair = keyText(row.value("parish_id")) + QChar(0) + act;
            // Empty keys and act numbers are not compared, as several rows may leave them to be
            // filled in.
            if ((!key.isEmpty() && seenKeys.contains(key)) || (!act.isEmpty() && seenActs.contains(pair)))
                return error(400, "21000", "ON CONFLICT DO UPDATE command cannot affect row a second time", {},
                             "Ensure that no rows proposed for insertion within the same command have duplicate "
                             "constrained values.");
            if (!key.isEmpty()) {
                seenKeys.insert(key);
                keys.append(key);
            }
            if (!act.isEmpty())
                seenActs.insert(pair);
        }
    }

    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    // The synced tables' trigger lets a deleted row come back only inside a named restore.
    if (prefer.restore)
        if (auto flagged = tx->exec("SELECT set_config('app.restore', 'on', true)"); !flagged)
            return fromPg(flagged.error());
    QSet<QString> existing;
    if (upsert) {
        // Found by a definer lookup that ignores row security; writability is decided per row below.
        auto found = tx->exec("SELECT app.existing_keys($1, $2, $3::jsonb)",
                              {table.name.toUtf8(), keyColumn.toUtf8(), QJsonDocument(keys).toJson(QJsonDocument::Compact)});
        if (!found)
            return fromPg(found.error());
        for (int i = 0; i < found->rows(); ++i)
            existing.insert(found->text(i, 0));
    }
    // Updates of found rows first, then inserts; rows with the same keys share one statement.
    QList<RowGroup> updates;
    QList<RowGroup> inserts;
    for (const QJsonValue &v : *rows) {
        const QJsonObject row = v.toObject();
        const QString key = keyText(row.value(keyColumn));
        if (upsert && !key.isEmpty() && existing.contains(key)) {
            // With both resolution flags set merging wins; ignoring alone leaves an existing row
            // untouched and out of the answer.
            if (!(prefer.ignoreDuplicates && !prefer.mergeDuplicates))
                addToGroup(updates, row, keyColumn, table);
            continue;
        }
        if (upsert && isTombstone(table, row))
            continue; // a tombstone for a row the stand-in never had: accepted, nothing to do
        addToGroup(inserts, row, {}, table);
    }
    // Rows without any key cannot share a statement.
    for (const RowGroup &group : std::as_const(inserts))
        oneByOne = oneByOne || group.columns.isEmpty();
    QList<QByteArray> out;
    for (const RowGroup &group : std::as_const(updates)) {
        if (oneByOne)
            break;
        // Index 0 is the key, so the assignments start at 1. For the columns id, name and note the
        // statement sets name from x.r->>1 and note from x.r->>2 where t.id equals x.r->>0.
        QStringList sets;
        for (qsizetype c = 1; c < group.columns.size(); ++c)
            sets << ident(group.columns[c]) + " = " + groupValue(table, group.columns[c], int(c));
        // Only the key was sent. Setting it to itself keeps the statement valid, and the row is
        // still counted and returned.
        if (sets.isEmpty())
            sets << ident(keyColumn) + " = t." + ident(keyColumn);
        sql_text::Params params;
        const QString dml = QStringLiteral("UPDATE public.%1 AS t SET %2 FROM jsonb_array_elements(%3::jsonb) AS x(r) "
                                           "WHERE t.%4 = %5")
                                .arg(ident(table.name), sets.join(", "),
                                     params.add(QJsonDocument(group.values).toJson(QJsonDocument::Compact)),
                                     ident(keyColumn), groupValue(table, keyColumn, 0));
        qint64 affected = 0;
        auto written = runWrite(*tx, dml, params, *items, prefer.representation, &affected);
        if (!written) {
            // Ends this attempt without an answer; insert() then repeats the request row by row,
            // where the colliding row is known.
            if (written.error().sqlstate == "23505")
                return std::nullopt;
            return fromPg(written.error());
        }
        // The keys were found and are unique within the request, so each row must change exactly
        // one. A smaller count means row security hid some of them, and the whole request is
        // refused.
        if (affected < group.values.size()) // a row exists but the caller may not write it
            return error(403, "42501", rlsMessage(table.name));
        out << *written;
    }
    for (const RowGroup &group : std::as_const(inserts)) {
        if (oneByOne)
            break;
        QStringList columns;
        QStringList values;
        for (qsizetype c = 0; c < group.columns.size(); ++c) {
            columns << ident(group.columns[c]);
            values << groupValue(table, group.columns[c], int(c));
        }
        sql_text::Params params;
        // The ordinality keeps the rows of a group in the order the client sent them. Across
        // groups the answer follows the groups, with updated rows before inserted ones.
        const QString dml = QStringLiteral("INSERT INTO public.%1 AS t (%2) SELECT %3 FROM jsonb_array_elements(%4::jsonb) "
                                           "WITH ORDINALITY AS x(r, n) ORDER BY x.n")
                                .arg(ident(table.name), columns.join(", "), values.join(", "),
                                     params.add(QJsonDocument(group.values).toJson(QJsonDocument::Compact)));
        auto written = runWrite(*tx, dml, params, *items, prefer.representation, nullptr);
        if (!written) {
            if (written.error().sqlstate == "23505")
                return std::nullopt;
            return fromPg(written.error());
        }
        out << *written;
    }
    if (!oneByOne)
        return writeAnswer(*tx, request, out, 201, prefer.representation);
    // The slower path gives each row its own statement and parameters, so an error belongs to a
    // known row and a row without keys can be written too.
    for (const QJsonValue &v : *rows) {
        const QJsonObject row = v.toObject();
        const QString key = keyText(row.value(keyColumn));
        sql_text::Params params;
        if (upsert && !key.isEmpty() && existing.contains(key)) {
            if (prefer.ignoreDuplicates && !prefer.mergeDuplicates)
                continue;
            // Found: update only the keys this row carries.
            QStringList sets = assignments(table, row, params, keyColumn);
            if (sets.isEmpty())
                sets << ident(keyColumn) + " = t." + ident(keyColumn);
            const QString dml = QStringLiteral("UPDATE public.%1 AS t SET %2 WHERE t.%3 = %4")
                                    .arg(ident(table.name), sets.join(", "), ident(keyColumn), params.add(key.toUtf8()));
            qint64 affected = 0;
            auto written = runWrite(*tx, dml, params, *items, prefer.representation, &affected);
            if (!written)
                return fromPg(withConflictDetails(written.error(), table, row));
            if (affected == 0) // the row exists but the caller may not write it
                return error(403, "42501", rlsMessage(table.name));
            out << *written;
            continue;
        }
        if (upsert && isTombstone(table, row))
            continue; // a tombstone for a row the stand-in never had: accepted, nothing to do
        // runWrite takes params by reference, so it sees the values insertStatement adds while the
        // arguments are evaluated.
        auto written = runWrite(*tx, insertStatement(table, row, params), params, *items, prefer.representation, nullptr);
        if (!written)
            return fromPg(withConflictDetails(written.error(), table, row));
        out << *written;
    }
    return writeAnswer(*tx, request, out, 201, prefer.representation);
}

// Handles PATCH: one object, applied to all rows the filter matches. The assignments and the
// filter share one parameter list, so both must be built into the same params before the statement
// runs.
HttpReply RestService::update(const Caller &caller, const TableInfo &table, const HttpRequestData &request)
{
    const Prefer prefer = preferOf(request);
    auto rows = bodyRows(table, request, false);
    if (!rows)
        return rows.error();
    auto items = selectList(table, request.queryValue("select"));
    if (!items)
        return items.error();
    sql_text::Params params;
    const QStringList sets = assignments(table, rows->first().toObject(), params, {});
    bool hasFilter = false;
    auto where = whereClause(table, request, params, &hasFilter);
    if (!where)
        return where.error();
    // Without a filter the statement would change the whole table, so the request is refused
    // before a connection is taken.
    if (!hasFilter)
        return error(400, "PGRST100", "a filter is required for PATCH and DELETE");
    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    // An empty object changes nothing. The transaction was still opened, so an ended session
    // answers 401 here too; the result is 204 or, with a representation, an empty array.
    if (sets.isEmpty())
        return writeAnswer(*tx, request, {}, 200, prefer.representation);
    const QString dml = QStringLiteral("UPDATE public.%1 AS t SET %2%3").arg(ident(table.name), sets.join(", "), *where);
    auto written = runWrite(*tx, dml, params, *items, prefer.representation, nullptr);
    if (!written)
        return fromPg(written.error());
    return writeAnswer(*tx, request, *written, 200, prefer.representation);
}

// Handles DELETE along the same lines as update(), with the filter equally required. A requested
// representation shows the rows as they were, taken from RETURNING.
HttpReply RestService::remove(const Caller &caller, const TableInfo &table, const HttpRequestData &request)
{
    const Prefer prefer = preferOf(request);
    auto items = selectList(table, request.queryValue("select"));
    if (!items)
        return items.error();
    sql_text::Params params;
    bool hasFilter = false;
    auto where = whereClause(table, request, params, &hasFilter);
    if (!where)
        return where.error();
    if (!hasFilter)
        return error(400, "PGRST100", "a filter is required for PATCH and DELETE");
    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    const QString dml = QStringLiteral("DELETE FROM public.%1 AS t%2").arg(ident(table.name), *where);
    auto written = runWrite(*tx, dml, params, *items, prefer.representation, nullptr);
    if (!written)
        return fromPg(written.error());
    return writeAnswer(*tx, request, *written, 200, prefer.representation);
}

// Calls a procedure with the named arguments of the JSON body; an empty body means none. The name
// must be in the fixed list, and the signature is then matched against the PostgreSQL catalogue,
// where one name may have several overloads.
HttpReply RestService::rpc(const Caller &caller, const QString &name, const HttpRequestData &request)
{
    QJsonObject args;
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError parseError;
        QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return error(400, "PGRST102", "Empty or invalid json");
        args = doc.object();
    }
    QStringList given = args.keys();
    std::sort(given.begin(), given.end());
    // Prepared once because a name outside the list and a call that fits no overload are answered
    // alike.
    const HttpReply missing =
        error(404, "PGRST202",
              QStringLiteral("Could not find the function public.%1(%2) in the schema cache").arg(name, given.join(", ")));
    // Only the interface's own procedures: anything else in the schema (a function an extension or
    // a migration left there) is not served.
    static const QSet<QString> procedures{
        "check_parish_claim_status",  "get_superadmin_parish_overview", "get_superadmin_users_directory",
        "purge_expired_daily_backups", "create_all_parish_snapshots",   "admin_cleanup_empty_parishes",
        "create_parish_daily_backup",  "restore_parish_from_snapshot",  "unlock_parish_claim",
        "transfer_parish_ownership",   "admin_update_parish_details",   "admin_create_account",
        "export_parish_data",          "import_parish_data"};
    if (!procedures.contains(name))
        return missing;

    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    // Snapshots, restores and data dumps of a large parish take longer than a request; these
    // procedures refuse anyone but an operator at their first statement.
    static const QSet<QString> longRunning{"create_all_parish_snapshots", "create_parish_daily_backup",
                                           "restore_parish_from_snapshot", "export_parish_data", "import_parish_data"};
    if (longRunning.contains(name)) {
        // Local to this transaction. Procedures do not go through runWrite, so the request's time
        // budget does not overwrite it.
        if (auto limited = tx->exec("SELECT set_config('statement_timeout', '300s', true)"); !limited)
            return fromPg(limited.error());
    }
    // Procedures of the public schema that the signed-in role may run, with only input arguments.
    auto found = tx->exec("SELECT p.proretset, coalesce(p.proargnames, '{}'::text[]), "
                          "(SELECT array_agg(format_type(a, NULL) ORDER BY o) FROM unnest(p.proargtypes) WITH ORDINALITY "
                          "AS x(a, o)), p.pronargs - p.pronargdefaults FROM pg_proc p "
                          "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'public' "
                          "AND p.proname = $1 AND p.proargmodes IS NULL AND has_function_privilege(p.oid, 'EXECUTE')",
                          {name.toUtf8()});
    if (!found)
        return fromPg(found.error());
    // Splits the text form of a PostgreSQL array: {uuid,"timestamp with time zone"} loses its
    // braces and gives two items, the second without its quotes.
    auto parseArray = [](const QString &text) {
        QString inner = text.mid(1, text.size() - 2);
        QStringList items;
        for (QString item : inner.split(',', Qt::SkipEmptyParts)) {
            item = item.trimmed();
            if (item.startsWith('"') && item.endsWith('"'))
                item = item.mid(1, item.size() - 2);
            items << item;
        }
        return items;
    };
    for (int i = 0; i < found->rows(); ++i) {
        const QStringList argNames = parseArray(found->text(i, 1));
        const QStringList argTypes = parseArray(found->text(i, 2));
        const int required = found->value(i, 3).toInt();
        // Names and types must pair up, so a function with unnamed arguments does not qualify.
        bool fits = argNames.size() == argTypes.size();
        for (const QString &key : given)
            fits = fits && argNames.contains(key);
        // Defaults belong to the last arguments, so the first "required" ones must be given: with
        // three arguments and one default these are the first two. The fits test in front keeps
        // the index within argNames.
        for (int a = 0; fits && a < required; ++a)
            fits = args.contains(argNames[a]);
        if (!fits)
            continue;
        sql_text::Params params;
        QStringList named;
        for (qsizetype a = 0; a < argNames.size(); ++a) {
            // Left out of the call, so the procedure's own default applies.
            if (!args.contains(argNames[a]))
                continue;
            const QJsonValue v = args.value(argNames[a]);
            std::optional<QByteArray> text = sql_text::fromJson(ColumnType::Text, v);
            // Each value is sent as text and cast to the declared type, as in p => $1::uuid. The
            // type name comes from the catalogue, not from the request.
            named << QStringLiteral("%1 => %2::%3").arg(ident(argNames[a]), params.add(text), argTypes[a]);
        }
        const QString call = QStringLiteral("public.%1(%2)").arg(ident(name), named.join(", "));
        // A set-returning procedure answers with an array, empty when it yields no rows; any other
        // answers with its single value as JSON.
        const QString sql = found->value(i, 0) == "t"
            ? QStringLiteral("SELECT coalesce(json_agg(r), '[]'::json)::text FROM %1 r").arg(call)
            : QStringLiteral("SELECT to_json(%1)::text").arg(call);
        auto result = tx->exec(sql.toUtf8(), params.values());
        if (!result)
            return fromPg(result.error());
        // Committed before the reply is built, so a 200 means that the procedure's changes are
        // kept.
        if (auto committed = tx->commit(); !committed)
            return fromPg(committed.error());
        return HttpReply::raw(200, result->value(0, 0));
    }
    return missing;
}
