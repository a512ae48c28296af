#include "core/sync/postgrest_api.h"

#include "core/services/device_id_service.h"
#include "base/error/error_guard.h"
#include "core/sync/json_line.h"
#include "core/sync/supabase_exception.h"
#include "base/utils/freed_memory.h"
#include "base/logging/secure_logger.h"
#include "base/utils/test_env.h"
#include "data/remote/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

using async::Async;

namespace {

QString nowUtcIso() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// A REST error that is about one row's data rather than the request: sent alone, the other
// rows of the chunk go through.
bool isRowLevelError(const SupabaseError &e)
{
    return e.code.startsWith(QLatin1String("23")) || e.code.startsWith(QLatin1String("22")) || e.isPermissionDenied()
           || e.code == PostgrestApi::deletedRecordCode;
}

bool isRowHitTwice(const SupabaseError &e)
{
    const QString m = e.message.toLower();
    return e.code == QLatin1String("21000") || m.contains(QLatin1String("cannot affect row a second time"))
           || m.contains(QLatin1String("on conflict"));
}

std::optional<QString> missingColumn(const SupabaseError &e)
{
    static const QRegularExpression re(QStringLiteral("Could not find the '([A-Za-z0-9_]+)' column"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(e.message);
    if (m.hasMatch())
        return m.captured(1);
    if (e.message.toLower().contains(QLatin1String("updated_by")))
        return QStringLiteral("updated_by");
    return std::nullopt;
}

QJsonArray toJsonArray(const QList<db::JsonObject> &rows)
{
    QJsonArray out;
    for (const auto &row : rows)
        out.append(row.toQJsonObject());
    return out;
}

void logUpsertError(const QString &table, const std::optional<SupabaseError> &error, const QString &text)
{
    JsonLine line(QStringLiteral("api"), QStringLiteral("upsert_error"));
    line.add(QStringLiteral("table"), table);
    if (error)
        line.add(QStringLiteral("code"), error->code);
    line.add(QStringLiteral("message"), error ? error->message : text);
    logApiLine(line);
}

// {id?, is_deleted: true, updated_at, updated_by}: the soft-delete marks and the tombstone.
QJsonObject deletionMarks(const QString &id, const QString &device, const QString &now = nowUtcIso())
{
    QJsonObject marks;
    if (!id.isEmpty())
        marks.insert(QStringLiteral("id"), id);
    marks.insert(QStringLiteral("is_deleted"), true);
    marks.insert(QStringLiteral("updated_at"), now);
    marks.insert(QStringLiteral("updated_by"), device);
    return marks;
}

// Only these keys of a parish row are ever sent.
db::JsonObject narrowParishRow(const db::JsonObject &row)
{
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("created_at"),
                                  QStringLiteral("updated_at")};
    db::JsonObject narrowed;
    for (const QString &key : keys)
        if (row.contains(key))
            narrowed.insert(key, row.value(key));
    return narrowed;
}

// The body of an upsert: its rows as one compact JSON array.
QByteArray upsertBody(const QList<db::JsonObject> &rows)
{
    return QJsonDocument(toJsonArray(rows)).toJson(QJsonDocument::Compact);
}

// One chunk of an upsert as it goes out: the rows as the backend's table takes them, the body
// written from them and what the console line tells of them. Pure: made on a worker.
struct UpsertChunk {
    QList<db::JsonObject> rows;
    QByteArray body;
    bool parishPresent = true;
    bool updatedByPresent = true;
    QString keys;
};

UpsertChunk prepareUpsertChunk(const QString &table, const QList<db::JsonObject> &rows, qsizetype start, qsizetype end,
                               const QString &device)
{
    UpsertChunk chunk;
    chunk.rows.reserve(end - start);
    for (qsizetype i = start; i < end; ++i) {
        db::JsonObject prepared = SupabasePostgrestApi::prepareRowForUpsert(table, rows[i], device);
        chunk.rows.append(table == QLatin1String("parishes") ? narrowParishRow(prepared) : prepared);
    }
    for (const auto &row : chunk.rows) {
        const db::JsonValue pid = row.value(QStringLiteral("parish_id"));
        const QString pidText = pid.isString() ? pid.toString() : pid.isNumber() ? QString::number(pid.toInteger()) : QString();
        chunk.parishPresent = chunk.parishPresent && !pid.isNull() && !pidText.isEmpty();
        chunk.updatedByPresent = chunk.updatedByPresent && row.contains(QStringLiteral("updated_by"))
                                 && !row.value(QStringLiteral("updated_by")).isNull();
    }
    chunk.keys = chunk.rows.value(0).keys().join(QLatin1Char(','));
    chunk.body = upsertBody(chunk.rows);
    return chunk;
}

} // namespace

void logApiLine(const QString &line) { SecureLoggerImpl::write(line); }

const QStringList &SupabasePostgrestApi::notDeletedFilterTables()
{
    static const QStringList tables{
        QStringLiteral("baptisms"),  QStringLiteral("confirmations"), QStringLiteral("marriages"),
        QStringLiteral("funerals"),  QStringLiteral("intentions"),    QStringLiteral("families"),
        QStringLiteral("masses"),    QStringLiteral("mass_schedules"), QStringLiteral("priests"),
        QStringLiteral("offerings"),
    };
    return tables;
}

const QStringList &SupabasePostgrestApi::softDeleteTables()
{
    static const QStringList tables{
        QStringLiteral("funerals"),   QStringLiteral("baptisms"), QStringLiteral("confirmations"),
        QStringLiteral("marriages"),  QStringLiteral("intentions"), QStringLiteral("masses"),
        QStringLiteral("mass_schedules"), QStringLiteral("families"),
    };
    return tables;
}

SupabasePostgrestApi::SupabasePostgrestApi(SupabaseClient &client, DeviceIdService &deviceIds)
    : m_client(&client), m_deviceIds(deviceIds), m_timeoutMs(isTestEnvImpl() ? 1000 : 15000)
{
    m_pagePool.setMaxThreadCount(pageReadParts);
}

QString SupabasePostgrestApi::deviceId()
{
    const Result<QString> id = m_deviceIds.getDeviceId();
    return id ? *id : QString();
}

QString SupabasePostgrestApi::authUid() const
{
    if (!m_client)
        return {};
    const auto user = m_client->auth().currentUser();
    return user ? user->id : QString();
}

bool SupabasePostgrestApi::canBeAsked() const { return !authUid().isEmpty(); }

bool SupabasePostgrestApi::wantsAuthRetry(const std::exception_ptr &error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseException &e) {
        const SupabaseError &err = e.error();
        if (err.isPostgrest()) {
            const QString m = err.message.toLower();
            if (err.code == QLatin1String("PGRST301") || err.code == QLatin1String("401") || err.status == 401
                || m.contains(QLatin1String("jwt")) || m.contains(QLatin1String("token"))
                || m.contains(QLatin1String("unauthorized")) || m.contains(QLatin1String("expired"))) {
                logApiLine(JsonLine(QStringLiteral("api"), QStringLiteral("postgrest_auth_retry"))
                               .add(QStringLiteral("code"), err.code)
                               .add(QStringLiteral("message"), err.message));
                return true;
            }
        } else if (err.isAuth()) {
            logApiLine(JsonLine(QStringLiteral("api"), QStringLiteral("auth_exception_retry"))
                           .add(QStringLiteral("message"), err.message));
            return true;
        }
    } catch (...) {
    }
    return false;
}

Async<void> SupabasePostgrestApi::refreshSession()
{
    if (!m_client)
        throw SupabaseException(SupabaseError::notConfigured());
    const SupabaseResult<AuthSession> refreshed = co_await m_client->auth().refreshSession();
    if (!refreshed)
        throw SupabaseException(refreshed.error());
}

// ---- select -------------------------------------------------------------------------------

namespace {

// Where each object of a top-level JSON array of objects lies in the body ([begin, end) byte
// offsets), found by its braces outside strings without building anything. Nothing unless the
// body is exactly such an array: then only the whole-body parse may judge it.
std::optional<QList<std::pair<qsizetype, qsizetype>>> objectSpans(const QByteArray &body)
{
    const char *d = body.constData();
    const qsizetype n = body.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    qsizetype i = 0;
    while (i < n && isSpace(d[i]))
        ++i;
    if (i == n || d[i] != '[')
        return std::nullopt;
    ++i;
    QList<std::pair<qsizetype, qsizetype>> spans;
    spans.reserve(SupabasePostgrestApi::pageSize);
    // Between two objects: white space and one comma.
    bool wantsObject = true;
    bool sawComma = false;
    for (;;) {
        while (i < n && isSpace(d[i]))
            ++i;
        if (i == n)
            return std::nullopt;
        if (d[i] == ']') {
            if (sawComma)
                return std::nullopt;
            ++i;
            break;
        }
        if (d[i] == ',') {
            if (wantsObject || sawComma)
                return std::nullopt;
            sawComma = true;
            ++i;
            continue;
        }
        if (d[i] != '{' || (!wantsObject && !sawComma))
            return std::nullopt;
        const qsizetype begin = i;
        int depth = 0;
        for (; i < n; ++i) {
            const char c = d[i];
            if (c == '"') {
                // Most of a page is text: its end is searched for, not walked to. A quote ends
                // the text unless an odd number of backslashes stands before it.
                for (qsizetype from = i + 1;;) {
                    const void *quote = std::memchr(d + from, '"', size_t(n - from));
                    if (!quote)
                        return std::nullopt;
                    const qsizetype at = static_cast<const char *>(quote) - d;
                    qsizetype slashes = 0;
                    while (at - slashes > i + 1 && d[at - slashes - 1] == '\\')
                        ++slashes;
                    from = at + 1;
                    if (slashes % 2 == 0) {
                        i = at;
                        break;
                    }
                }
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                break;
            }
        }
        if (i == n)
            return std::nullopt;
        ++i;
        spans.append({begin, i});
        wantsObject = false;
        sawComma = false;
    }
    while (i < n && isSpace(d[i]))
        ++i;
    if (i != n)
        return std::nullopt;
    return spans;
}

// The key of the last row of a full page, read from that row alone; the rest of the page is
// read meanwhile.
std::optional<PostgrestKeyCursor> lastRowKeyOfFullPage(const QByteArray &body,
                                                       const std::optional<QList<std::pair<qsizetype, qsizetype>>> &spans)
{
    if (!spans || spans->size() != SupabasePostgrestApi::pageSize)
        return std::nullopt;
    const auto [begin, end] = spans->constLast();
    const QJsonObject last = QJsonDocument::fromJson(body.mid(begin, end - begin)).object();
    const QJsonValue at = last.value(QStringLiteral("updated_at"));
    const QJsonValue id = last.value(QStringLiteral("id"));
    if (!at.isString() || !id.isString())
        return std::nullopt;
    return PostgrestKeyCursor{at.toString(), id.toString()};
}

// Where a page's rows lie, and the key of its last row when the page is full.
struct PageScan {
    std::optional<QList<std::pair<qsizetype, qsizetype>>> spans;
    std::optional<PostgrestKeyCursor> guessed;
};

// One page's rows, read from its body; nothing when the body is not one JSON array (cut off,
// an object or a text, nested past the reader's depth), which is no empty page.
std::optional<QList<QJsonObject>> pageRowsOf(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray page = doc.array();
    QList<QJsonObject> rows;
    rows.reserve(page.size());
    for (const QJsonValue &v : page)
        rows.append(v.toObject());
    return rows;
}

// The rows of the objects from..to (exclusive) of a page, read as an array of their own.
// Nothing when that text does not read as one.
std::optional<QList<QJsonObject>> pageRowsOfSpans(const QByteArray &body,
                                                  const QList<std::pair<qsizetype, qsizetype>> &spans,
                                                  qsizetype from, qsizetype to)
{
    const qsizetype begin = spans.at(from).first;
    const qsizetype end = spans.at(to - 1).second;
    QByteArray text;
    text.reserve(end - begin + 2);
    text.append('[').append(body.constData() + begin, end - begin).append(']');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray part = doc.array();
    if (part.size() != to - from)
        return std::nullopt;
    QList<QJsonObject> rows;
    rows.reserve(part.size());
    for (const QJsonValue &v : part)
        rows.append(v.toObject());
    return rows;
}

} // namespace

// Runs the operation; when it fails for an expired or refused session, refreshes the session
// and runs the whole operation once more. Every other error goes to the caller.
void SupabasePostgrestApi::stopIfGone(const std::weak_ptr<const bool> &alive)
{
    if (alive.expired())
        throw async::CancelledError();
}

template <typename T>
Async<T> SupabasePostgrestApi::withAuthRetry(std::function<QFuture<T>()> operation)
{
    const std::weak_ptr<const bool> alive = m_alive;
    std::exception_ptr error;
    try {
        QFuture<T> first = operation();
        if constexpr (std::is_void_v<T>) {
            co_await first;
            co_return;
        } else {
            co_return co_await first;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (alive.expired() || !wantsAuthRetry(error))
        std::rethrow_exception(error);
    co_await refreshSession();
    stopIfGone(alive);
    QFuture<T> second = operation();
    if constexpr (std::is_void_v<T>)
        co_await second;
    else
        co_return co_await second;
}

QFuture<QList<QJsonObject>> SupabasePostgrestApi::select(QString table, PostgrestSelectOptions options, PageSink sink)
{
    return withAuthRetry<QList<QJsonObject>>(
        [this, table, options, sink] { return selectOnce(table, options, sink).future(); });
}

Async<QList<QJsonObject>> SupabasePostgrestApi::selectOnce(QString table, PostgrestSelectOptions options, PageSink sink)
{
    const std::weak_ptr<const bool> alive = m_alive;
    if (!m_client)
        throw SupabaseException(SupabaseError::notConfigured());
    QList<QJsonObject> rows;

    // The configuration comes whole: whatever rows the user may read. It never fails.
    if (table == QLatin1String("parish_configurations")) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            PostgrestResult r;
            try {
                r = co_await m_client->from(table).select(QStringLiteral("*")).timeout(m_timeoutMs).execute();
            } catch (...) {
                co_return rows;
            }
            stopIfGone(alive);
            if (r) {
                for (const QJsonValue &v : r->data.toArray())
                    rows.append(v.toObject());
                if (sink && !rows.isEmpty()) {
                    QFuture<void> taken = sink(std::exchange(rows, QList<QJsonObject>()));
                    co_await taken;
                }
                co_return rows;
            }
            if (!r.error().isPostgrest())
                co_return rows;
        }
        co_return rows;
    }

    const bool incremental = options.after || (options.updatedAfter && options.updatedAfter->toMSecsSinceEpoch() > 0);
    // Pages follow the key (updated_at, id): each asks for the rows after the last one received,
    // so a row changed elsewhere between two pages never shifts another out of the read.
    std::optional<PostgrestKeyCursor> after = options.after;
    // The next page is asked for while the sink takes the previous one; a page is handed over
    // only after the one before it was taken, so the order holds and a failure stops the read.
    QFuture<void> taking = async::ready();
    auto ask = [&](const std::optional<PostgrestKeyCursor> &from) {
        PostgrestFilterBuilder b = m_client->from(table).select(QStringLiteral("*"));
        // Deleted rows carry the deletions of the other computers. Only a first pull into a
        // table that holds nothing yet can do without them.
        if (!incremental && !options.includeDeleted && notDeletedFilterTables().contains(table))
            b.eq(QStringLiteral("is_deleted"), false);
        if (!options.isParishes && options.parishId)
            b.eq(QStringLiteral("parish_id"), *options.parishId);
        if (from) {
            b.gte(QStringLiteral("updated_at"), from->updatedAt)
                .orFilter({PostgrestCondition::gt(QStringLiteral("updated_at"), from->updatedAt),
                           PostgrestCondition::gt(QStringLiteral("id"), from->id)});
        } else if (incremental) {
            b.gt(QStringLiteral("updated_at"), *options.updatedAfter);
        }
        if (options.id)
            b.eq(QStringLiteral("id"), *options.id);
        if (options.userId)
            b.eq(QStringLiteral("user_id"), *options.userId);
        b.order(QStringLiteral("updated_at"), PostgrestOrder{true, false})
            .order(QStringLiteral("id"), PostgrestOrder{true, false})
            .limit(pageSize)
            .timeout(m_timeoutMs);
        return b.executeRaw();
    };
    QFuture<SupabaseResult<QByteArray>> asked = ask(after);
    for (;;) {
        const SupabaseResult<QByteArray> r = co_await asked;
        stopIfGone(alive);
        if (!r)
            throw SupabaseException(r.error());
        // A page the sink already refused ends the read before anything more is asked for.
        if (taking.isFinished())
            co_await taking;
        // The next page is asked for from the last row of this one before the whole page is
        // read, so reading it overlaps the backend's work on the next.
        // The look over the page goes off this thread too: a page of 500 rows is a few hundred
        // kilobytes to walk.
        QFuture<PageScan> scanning = QtConcurrent::run(&m_pagePool, [body = *r] {
            PageScan scan;
            scan.spans = objectSpans(body);
            scan.guessed = lastRowKeyOfFullPage(body, scan.spans);
            return scan;
        });
        const PageScan scan = co_await scanning;
        stopIfGone(alive);
        const auto &spans = scan.spans;
        const std::optional<PostgrestKeyCursor> guessed = scan.guessed;
        if (guessed)
            asked = ask(guessed);
        // Read off this thread, which meanwhile takes in the next page; a full page in parts
        // side by side. A part that does not read leaves the whole body to the plain read,
        // which judges it as before.
        QList<QJsonObject> pageRows;
        bool read = false;
        if (spans && spans->size() >= 2 * pageReadParts) {
            const QByteArray body = *r;
            QList<QFuture<std::optional<QList<QJsonObject>>>> parts;
            const qsizetype count = spans->size();
            for (int part = 0; part < pageReadParts; ++part)
                parts << QtConcurrent::run(&m_pagePool, pageRowsOfSpans, body, *spans, count * part / pageReadParts,
                                           count * (part + 1) / pageReadParts);
            read = true;
            pageRows.reserve(count);
            for (QFuture<std::optional<QList<QJsonObject>>> part : parts) {
                std::optional<QList<QJsonObject>> rowsOfPart = co_await part;
                if (!rowsOfPart)
                    read = false;
                else if (read)
                    pageRows.append(std::move(*rowsOfPart));
            }
        }
        if (!read) {
            stopIfGone(alive);
            QFuture<std::optional<QList<QJsonObject>>> reading = QtConcurrent::run(&m_pagePool, pageRowsOf, *r);
            std::optional<QList<QJsonObject>> whole = co_await reading;
            if (!whole) {
                SupabaseError broken;
                broken.kind = SupabaseErrorKind::Postgrest;
                broken.status = 200;
                broken.code = brokenPageCode;
                broken.message = QStringLiteral("Nieprawidłowa odpowiedź serwera dla tabeli %1: to nie jest lista wierszy").arg(table);
                throw SupabaseException(broken);
            }
            pageRows = std::move(*whole);
        }
        stopIfGone(alive);
        const qsizetype pageRowCount = pageRows.size();
        if (pageRows.isEmpty())
            break;
        // Rows without a text time and id sort last and give no place to go on from.
        const QJsonObject &last = pageRows.constLast();
        const QJsonValue lastAt = last.value(QStringLiteral("updated_at"));
        const QJsonValue lastId = last.value(QStringLiteral("id"));
        const bool canGoOn = lastAt.isString() && lastId.isString();
        if (canGoOn)
            after = PostgrestKeyCursor{lastAt.toString(), lastId.toString()};
        if (sink) {
            co_await taking;
            stopIfGone(alive);
            taking = sink(std::move(pageRows));
        } else {
            rows.append(std::move(pageRows));
        }
        if (pageRowCount < pageSize || !canGoOn)
            break;
        // A page the quick look misread is asked for again from the place it really ends.
        if (guessed != after)
            asked = ask(after);
    }
    co_await taking;
    co_return rows;
}

// ---- upsert -------------------------------------------------------------------------------

QFuture<PostgrestUpsertOutcome> SupabasePostgrestApi::upsert(QString table, QList<db::JsonObject> rows,
                                                             QString onConflict)
{
    return withAuthRetry<PostgrestUpsertOutcome>(
        [this, table, rows, onConflict] { return upsertOnce(table, rows, onConflict).future(); });
}

QFuture<PostgrestUpsertOutcome> SupabasePostgrestApi::upsertRestored(QString table, QList<db::JsonObject> rows)
{
    return withAuthRetry<PostgrestUpsertOutcome>(
        [this, table, rows] { return upsertOnce(table, rows, QString(), true).future(); });
}

Async<PostgrestUpsertOutcome> SupabasePostgrestApi::upsertOnce(QString table, QList<db::JsonObject> rows,
                                                               QString onConflict, bool restore)
{
    const std::weak_ptr<const bool> alive = m_alive;
    PostgrestUpsertOutcome outcome;
    for (qsizetype start = 0; start < rows.size(); start += chunkSize) {
        stopIfGone(alive);
        if (!m_client)
            throw SupabaseException(SupabaseError::notConfigured());
        const QString device = deviceId();
        // The rows are prepared and written out on a worker: a push of many thousand rows
        // never holds the UI thread for the JSON of a chunk.
        QFuture<UpsertChunk> preparing = QtConcurrent::run(QThreadPool::globalInstance(), [table, rows, start, device] {
            return prepareUpsertChunk(table, rows, start, std::min<qsizetype>(start + chunkSize, rows.size()), device);
        });
        co_await preparing;
        // Taken out of its future and let go on a worker once sent: 500 rows are tens of thousands of
        // small blocks.
        UpsertChunk chunk = preparing.takeResult();
        stopIfGone(alive);
        if (!m_client)
            throw SupabaseException(SupabaseError::notConfigured());
        QList<db::JsonObject> &payload = chunk.rows;
        logApiLine(JsonLine(QStringLiteral("api"), QStringLiteral("upsert"))
                       .add(QStringLiteral("table"), table)
                       .add(QStringLiteral("rows"), qint64(payload.size()))
                       .add(QStringLiteral("parish_id_present"), chunk.parishPresent)
                       .add(QStringLiteral("updated_by_present"), chunk.updatedByPresent)
                       .add(QStringLiteral("keys"), chunk.keys)
                       .add(QStringLiteral("auth_uid"), authUid()));

        bool oneByOne = false;
        for (int attempt = 1;; ++attempt) {
            PostgrestFilterBuilder request = m_client->from(table).upsertJson(chunk.body, onConflict);
            if (restore)
                request.asRestore();
            const PostgrestResult r = co_await request.timeout(m_timeoutMs).execute();
            stopIfGone(alive);
            if (r)
                break;
            const SupabaseError err = r.error();
            if (!err.isPostgrest()) {
                logUpsertError(table, std::nullopt, err.toString());
                throw SupabaseException(err);
            }
            logUpsertError(table, err, {});
            const std::optional<QString> column = missingColumn(err);
            if (column) {
                // The backend lacks a column: drop it and send again. When the attempts run
                // out the chunk was not written, and the caller must hear of it.
                if (attempt >= upsertAttempts)
                    throw SupabaseException(err);
                for (auto &row : payload)
                    row.remove(*column);
                QFuture<QByteArray> writing =
                    QtConcurrent::run(QThreadPool::globalInstance(), [rows = payload] { return upsertBody(rows); });
                chunk.body = co_await writing;
                stopIfGone(alive);
                if (!m_client)
                    throw SupabaseException(SupabaseError::notConfigured());
                continue;
            }
            if (isRowHitTwice(err) || isRowLevelError(err)) {
                oneByOne = true;
                break;
            }
            throw SupabaseException(err);
        }
        if (!oneByOne) {
            releaseOnWorker(std::move(chunk));
            continue;
        }

        for (const auto &row : payload) {
            stopIfGone(alive);
            PostgrestResult r;
            std::optional<SupabaseError> failure;
            try {
                PostgrestFilterBuilder request =
                    m_client->from(table).upsert(toJsonArray(QList<db::JsonObject>() << row), onConflict);
                if (restore)
                    request.asRestore();
                r = co_await request.timeout(m_timeoutMs).execute();
                if (!r) {
                    const SupabaseError err = r.error();
                    logUpsertError(table, err.isPostgrest() ? std::optional(err) : std::nullopt, err.toString());
                    failure = err;
                }
            } catch (...) {
                failure = SupabaseError::network(describeException(std::current_exception()));
                logUpsertError(table, std::nullopt, failure->message);
            }
            if (failure) {
                const db::JsonValue id = row.value(QStringLiteral("id"));
                outcome.failedIds.append(id.isString() ? id.toString() : QString::number(id.toInteger()));
                outcome.failures.append(*failure);
            }
        }
        releaseOnWorker(std::move(chunk));
    }
    co_return outcome;
}

// ---- delete -------------------------------------------------------------------------------

QFuture<void> SupabasePostgrestApi::deleteByIds(QString table, QStringList ids)
{
    return withAuthRetry<void>([this, table, ids] { return deleteOnce(table, ids).future(); });
}

Async<void> SupabasePostgrestApi::deleteOnce(QString table, QStringList ids)
{
    const std::weak_ptr<const bool> alive = m_alive;
    QStringList refused;
    std::optional<SupabaseError> refusal;
    for (qsizetype start = 0; start < ids.size(); start += chunkSize) {
        stopIfGone(alive);
        if (!m_client)
            throw SupabaseException(SupabaseError::notConfigured());
        const QStringList chunk = ids.mid(start, chunkSize);
        QList<PostgrestValue> values;
        for (const QString &id : chunk)
            values.append(id);
        const QString device = deviceId();
        // A request that got no answer says nothing about the rows: the chunk is tried again by
        // the next run, never deleted for good (a hard delete never reaches the other computers).
        auto failed = [](const PostgrestResult &r) {
            if (r)
                return false;
            if (r.error().isTransport())
                throw SupabaseException(r.error());
            return true;
        };

        if (softDeleteTables().contains(table)) {
            // These tables carry deletions as marked rows: a row that cannot be marked stays for
            // the next run, since a hard delete would hide the deletion from every other computer.
            const QJsonObject marks = deletionMarks(QString(), device);
            const PostgrestResult bulk = co_await m_client->from(table)
                                             .update(marks)
                                             .in(QStringLiteral("id"), values)
                                             .timeout(m_timeoutMs)
                                             .execute();
            stopIfGone(alive);
            if (!failed(bulk))
                continue;
            for (const QString &id : chunk) {
                stopIfGone(alive);
                const PostgrestResult single = co_await m_client->from(table)
                                                   .update(marks)
                                                   .eq(QStringLiteral("id"), id)
                                                   .timeout(m_timeoutMs)
                                                   .execute();
                stopIfGone(alive);
                if (failed(single)) {
                    refused << id;
                    refusal = single.error();
                }
            }
            continue;
        }

        QJsonArray tombstones;
        const QString now = nowUtcIso();
        for (const QString &id : chunk)
            tombstones.append(deletionMarks(id, device, now));
        const PostgrestResult r = co_await m_client->from(table).upsert(tombstones).timeout(m_timeoutMs).execute();
        stopIfGone(alive);
        if (failed(r)) {
            // The last resort of the tombstone tables: the rows go for good.
            const PostgrestResult gone = co_await m_client->from(table)
                                             .deleteRows()
                                             .in(QStringLiteral("id"), values)
                                             .timeout(m_timeoutMs)
                                             .execute();
            stopIfGone(alive);
            if (!gone)
                throw SupabaseException(gone.error());
        }
    }
    if (!refused.isEmpty())
        throw PostgrestDeleteIncomplete(refused, *refusal);
}

const Provider<PostgrestApi> postgrestApiProvider{
    "postgrestApiProvider", [](ProviderContainer &c) -> std::shared_ptr<PostgrestApi> {
        return std::make_shared<SupabasePostgrestApi>(c.watch(supabaseProvider), c.watch(deviceIdServiceProvider));
    }};
