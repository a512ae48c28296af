/*
 * Serves function calls addressed by name: handle() settles who is calling, checks the name, the
 * HTTP method and the JSON body, and passes control to one handler. Work judged by the caller's
 * rights runs in a transaction from begin(), which carries the caller's claims into SQL; handlers
 * that write there answer 200 only after commit(). Rows in the private tables are read and written
 * over a plain pool lease instead. The rate counters are members that outlive a request, and each
 * is used in the order prune, exceeded, record, with one timestamp for all three steps.
 */
#include "functions_service.h"

#include "patch_key_map.h"
#include "sql_text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

// Gives failures one shape, a text under "error" and a fixed word under "code". The invalid API
// key answer uses "message" instead, and the rate limit answers add retry_after_seconds, so those
// are built without this helper.
HttpReply FunctionsService::error(int status, const QString &message, const QString &code)
{
    return HttpReply::json(status, QJsonObject{{"error", message}, {"code", code}});
}

namespace {
// A limit of the user's within a minute.
HttpReply tooManyForUser(const char *what)
{
    return HttpReply::json(429, QJsonObject{{"error", what}, {"code", "RATE_LIMIT"}, {"retry_after_seconds", 60}});
}
} // namespace

// The order of the checks decides which answer wins: credentials come first, so a caller without a
// valid token gets 401 even for a name that does not exist, then 404 for the name, 405 for the
// method and 400 for the body.
HttpReply FunctionsService::handle(const HttpRequestData &request, const QString &name)
{
    auto caller = m_gate.resolve(request);
    if (!caller) {
        if (caller.error() == CallerFailure::InvalidApiKey)
            return HttpReply::json(401, QJsonObject{{"message", "Invalid API key"}});
        return error(401, "Invalid JWT", "UNAUTHORIZED");
    }
    // An anonymous caller resolves successfully, so it has to be turned away separately; the
    // handlers compare, store and count by caller.userId.
    if (caller->anon)
        return error(401, "Unauthorized", "UNAUTHORIZED");
    // Must stay in step with the branches below: the last return runs provision() for whatever is
    // left, so a name added here without its own branch would provision a database.
    static const QStringList known{"acquireLock", "refreshLock", "releaseLock", "applyPatch", "provision_user_db",
                                     "admin-tenant-backup", "send_support_email", "agent-session-start",
                                     "agent-message"};
    if (!known.contains(name))
        return error(404, "Function not found", "NOT_FOUND");
    if (request.method != "POST")
        return error(405, "Method not allowed", "METHOD_NOT_ALLOWED");
    QJsonObject body;
    // An empty or blank body counts as an empty object, so handlers see absent fields rather than
    // an error. Valid JSON that is not an object, such as [1], is refused with 400.
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError parseError;
        QJsonDocument doc = QJsonDocument::fromJson(request.body, &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return error(400, "Invalid JSON body", "INVALID_BODY");
        body = doc.object();
    }
    if (name == QLatin1String("acquireLock"))
        return lock(*caller, "acquire", body);
    if (name == QLatin1String("refreshLock"))
        return lock(*caller, "refresh", body);
    if (name == QLatin1String("releaseLock"))
        return lock(*caller, "release", body);
    if (name == QLatin1String("applyPatch"))
        return applyPatch(*caller, body);
    if (name == QLatin1String("admin-tenant-backup"))
        return tenantBackup(*caller, body);
    if (name == QLatin1String("send_support_email"))
        return sendSupportEmail(*caller, body);
    if (name == QLatin1String("agent-session-start"))
        return agentSessionStart(*caller);
    if (name == QLatin1String("agent-message"))
        return agentMessage(*caller, body);
    // Only provision_user_db can get here, since the other known names have returned above.
    return provision(*caller, body);
}

// The lease is moved into the transaction, so handlers hold a single object for both. An exhausted
// pool and a failed start give the same 503, which handlers return as it is through tx.error().
std::expected<PgTransaction, HttpReply> FunctionsService::begin(const Caller &caller)
{
    auto lease = m_pool.acquire();
    if (!lease)
        return std::unexpected(error(503, "Database unavailable", "EXECUTION_FAILED"));
    auto tx = PgTransaction::begin(std::move(*lease), caller.claimsJson);
    if (!tx)
        return std::unexpected(error(503, "Database unavailable", "EXECUTION_FAILED"));
    return std::move(*tx);
}

// Shared by the three lock functions; the action is a constant chosen by handle(), never text from
// the body. The access check and the lock call run in the same transaction, under the same claims.
HttpReply FunctionsService::lock(const Caller &caller, const QString &action, const QJsonObject &body)
{
    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    const QByteArray table = body.value("table").toString().toUtf8();
    const QByteArray record = body.value("recordId").toString().toUtf8();
    auto access = tx->exec("SELECT app.lock_access($1, $2)", {table, record});
    if (!access)
        return error(500, access.error().message, "EXECUTION_FAILED");
    const QByteArray verdict = access->value(0, 0);
    if (verdict == "INVALID_TABLE")
        return error(400, "Invalid table", "INVALID_TABLE");
    // Anything but "ok" is a refusal, so a verdict this code does not know denies access instead
    // of granting it.
    if (verdict != "ok")
        return error(403, "Forbidden", "FORBIDDEN");
    // The lock time goes along with every action, including release. The function's JSON result
    // comes back as text and is passed on without being parsed.
    auto result = tx->exec("SELECT app.lock_record($1, $2, $3, $4::int)::text",
                           {action.toUtf8(), table, record, QByteArray::number(m_settings.lockTtl)});
    if (!result)
        return error(500, result.error().message, "EXECUTION_FAILED");
    // The result is answered only once the commit has succeeded; otherwise a client could believe
    // it holds a lock that the database rolled back.
    if (!tx->commit())
        return error(500, "Commit failed", "EXECUTION_FAILED");
    return HttpReply::raw(200, result->value(0, 0));
}

// Checks what it can without a database first (table, patch shape, keys), so a bad request takes
// no connection. Then it checks the right to write and runs one UPDATE, with identifiers taken
// from the catalogue and values passed as parameters.
HttpReply FunctionsService::applyPatch(const Caller &caller, const QJsonObject &body)
{
    const QString tableName = body.value("table").toString();
    const QString recordId = body.value("recordId").toString();
    const TableInfo *table = m_catalogue.table(tableName);
    // The table must be open to patches and also be in the catalogue; the pointer is dereferenced
    // below, so the null test has to stay.
    if (!patch_key_map::isPatchTable(tableName) || !table)
        return error(400, "Invalid table", "INVALID_TABLE");
    if (!body.value("patch").isObject())
        return error(400, "patch must be an object", "INVALID_BODY");
    auto columns = patch_key_map::columnsOf(tableName, body.value("patch").toObject());
    if (!columns)
        return error(400, QStringLiteral("Unknown key: ") + columns.error(), "UNKNOWN_KEY");

    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    auto parish = tx->exec("SELECT app.record_parish($1, $2), app.can_write(app.record_parish($1, $2))",
                           {tableName.toUtf8(), recordId.toUtf8()});
    if (!parish)
        return error(500, parish.error().message, "EXECUTION_FAILED");
    // Tested before the write right: without a parish the second column would not be "t" either,
    // and a missing record would be answered 403 instead of 404.
    if (parish->isNull(0, 0))
        return error(404, "Record not found", "NOT_FOUND");
    if (parish->value(0, 1) != "t")
        return error(403, "Forbidden", "FORBIDDEN");

    sql_text::Params params;
    QStringList sets;
    // Each value is added to the parameters and only its placeholder enters the SQL text. A name
    // the catalogue lacks ends the request before any statement is built.
    for (const auto &[name, value] : *columns) {
        const ColumnInfo *column = table->column(name);
        if (!column)
            return error(400, QStringLiteral("Unknown key: ") + name, "UNKNOWN_KEY");
        sets << sql_text::ident(column->name) + " = "
                    + sql_text::writeExpression(column->type, params.add(sql_text::fromJson(column->type, value)));
    }
    // This assignment is always added, so the SET list is never empty, even for a patch that
    // changes no column.
    sets << QStringLiteral("updated_by = ") + params.add(("patch:" + caller.userId).toUtf8()) + "::text";
    // The read expressions refer to the alias t, which the outer SELECT gives to the CTE w, so
    // they read the updated row.
    QStringList items;
    for (const ColumnInfo &c : table->columns)
        items << sql_text::readExpression(c, "t") + " AS " + sql_text::ident(c.name);
    // The multi-argument arg() fills all four places in one pass, so a percent sign and digit
    // inside an inserted piece is not expanded again. The record id is added to the parameters
    // here, after the SET values, and params.values() is read only afterwards.
    const QString sql = QStringLiteral("WITH w AS (UPDATE public.%1 AS t SET %2 WHERE t.id = %3 RETURNING t.*) "
                                       "SELECT row_to_json(r)::text FROM (SELECT %4 FROM w t) r")
                            .arg(sql_text::ident(table->name), sets.join(", "), params.add(recordId.toUtf8()),
                                 items.join(", "));
    auto updated = tx->exec(sql.toUtf8(), params.values());
    if (!updated) {
        // 23505 is PostgreSQL's unique violation and 42501 its insufficient privilege. Other SQL
        // errors are answered as 400 with the SQLSTATE itself as the code.
        if (updated.error().sqlstate == "23505")
            return error(409, updated.error().message, "23505");
        if (updated.error().sqlstate == "42501")
            return error(403, "Forbidden", "FORBIDDEN");
        return error(400, updated.error().message, QString::fromLatin1(updated.error().sqlstate));
    }
    // Row-level security can filter a row out of an UPDATE without raising an error, so a row
    // count other than one is treated as a refusal.
    if (updated->rows() != 1)
        return error(403, "Forbidden", "FORBIDDEN");
    if (!tx->commit())
        return error(500, "Commit failed", "EXECUTION_FAILED");
    // The record is already JSON text from row_to_json, so it is joined into the answer as it
    // stands.
    return HttpReply::raw(200, "{\"ok\":true,\"record\":" + updated->value(0, 0) + '}');
}

// A body without user_id is accepted; one that is not a string reads as empty text and is compared
// as such. The SQL function takes no argument, so the account can only come from the transaction's
// claims.
HttpReply FunctionsService::provision(const Caller &caller, const QJsonObject &body)
{
    // Acts for the token's account only; a different user_id in the body is refused.
    if (body.contains("user_id") && body.value("user_id").toString() != caller.userId)
        return error(403, "Forbidden", "FORBIDDEN");
    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    auto result = tx->exec("SELECT app.provision_user_db()::text");
    if (!result) {
        if (result.error().sqlstate == "42501")
            return error(403, "Forbidden", "FORBIDDEN");
        return error(500, result.error().message, "EXECUTION_FAILED");
    }
    if (!tx->commit())
        return error(500, "Commit failed", "EXECUTION_FAILED");
    return HttpReply::raw(200, result->value(0, 0));
}

// Passes the whole body on as jsonb next to the action, and otherwise only turns SQL errors into
// HTTP answers. A new action therefore needs no change here unless it raises an error that
// deserves its own status.
HttpReply FunctionsService::tenantBackup(const Caller &caller, const QJsonObject &body)
{
    // The operator check and every action live in SQL, shared with the procedures.
    auto tx = begin(caller);
    if (!tx)
        return tx.error();
    const QByteArray action = body.value("action").toString().toUtf8();
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    auto result = tx->exec("SELECT app.tenant_backup_action($1, $2::jsonb)::text", {action, json});
    if (!result) {
        const QByteArray state = result.error().sqlstate;
        if (state == "42501")
            return error(403, "Forbidden", "FORBIDDEN");
        if (state == "P0002")
            return error(404, result.error().message, "NOT_FOUND");
        // The hint is looked at before the general bad-value states, so an unknown action raised
        // with one of those still gets its own code.
        if (result.error().hint == QLatin1String("INVALID_ACTION"))
            return error(400, "Invalid action", "INVALID_ACTION");
        if (state == "22023" || state == "22P02")
            return error(400, result.error().message, "INVALID_BODY");
        return error(500, result.error().message, "EXECUTION_FAILED");
    }
    if (!tx->commit())
        return error(500, "Commit failed", "EXECUTION_FAILED");
    return HttpReply::raw(200, result->value(0, 0));
}

// Unlike in provision(), the id is required here: a missing userId reads as empty text and fails
// the comparison. The result is a row in the mail log; this method itself sends nothing.
HttpReply FunctionsService::sendSupportEmail(const Caller &caller, const QJsonObject &body)
{
    // The mail speaks for the token's account only: a foreign id or address is refused.
    if (body.value("userId").toString() != caller.userId)
        return error(403, "Forbidden", "FORBIDDEN");
    // Compared as addresses: case and surrounding spaces do not make another one.
    if (body.value("userEmail").toString().trimmed().toLower() != caller.email.trimmed().toLower())
        return error(403, "Forbidden", "FORBIDDEN");
    // A missing parishId and an explicit null both mean that no parish is named. Any other type
    // than a string, such as a number, is refused.
    const QJsonValue parish = body.value("parishId");
    if (!parish.isNull() && !parish.isUndefined() && !parish.isString())
        return error(400, "Invalid parishId", "INVALID_BODY");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_supportMails.prune(now);
    if (m_supportMails.exceeded(caller.userId, now)) {
        return HttpReply::json(429, QJsonObject{{"error", "Too many support mails"},
                                                {"code", "RATE_LIMIT"},
                                                {"retry_after_seconds", 3600}});
    }
    // The transaction lives only inside this block, so its connection is let go before the next
    // lease is taken and one request does not hold two at once.
    if (parish.isString()) {
        // Read as the caller: a parish the sender cannot see is refused.
        auto tx = begin(caller);
        if (!tx)
            return tx.error();
        auto readable = tx->exec("SELECT app.can_read($1)", {parish.toString().toUtf8()});
        if (!readable)
            return error(500, readable.error().message, "EXECUTION_FAILED");
        if (readable->value(0, 0) != "t")
            return error(403, "Forbidden", "FORBIDDEN");
    }
    auto lease = m_pool.acquire();
    if (!lease)
        return error(503, "Database unavailable", "EXECUTION_FAILED");
    // Category "billing" and subject "Invoice" give "[billing] Invoice".
    const QString subject = QStringLiteral("[") + body.value("category").toString() + QStringLiteral("] ") +
                            body.value("subject").toString();
    auto written = (**lease).exec("INSERT INTO private.mail_log (kind, to_email, subject) VALUES ('support', $1, $2)",
                                  {m_settings.supportEmail.toUtf8(), subject.toUtf8()});
    if (!written)
        return error(500, written.error().message, "EXECUTION_FAILED");
    // Recorded only after the row is written, so refused or failed attempts do not use up the
    // user's allowance.
    m_supportMails.record(caller.userId, now);
    return HttpReply::json(200, QJsonObject{{"ok", true}});
}

HttpReply FunctionsService::agentSessionStart(const Caller &caller)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_agentSessions.prune(now);
    if (m_agentSessions.exceeded(caller.userId, now))
        return tooManyForUser("Too many assistant sessions");
    // Counted before any database work, so a start that fails later still uses up allowance,
    // unlike a support mail.
    m_agentSessions.record(caller.userId, now);
    // Stays empty when the caller may write to no parish; the session is started all the same.
    QString parishId;
    {
        // Read as the caller: the first parish the caller may write.
        auto tx = begin(caller);
        if (!tx)
            return tx.error();
        // PostgreSQL arrays count from 1, and reading past the end gives NULL rather than an
        // error, so an empty list shows up as a null value below.
        auto writable = tx->exec("SELECT (app.writable_parishes())[1]", {});
        if (!writable)
            return error(500, writable.error().message, "EXECUTION_FAILED");
        if (!writable->isNull(0, 0))
            parishId = QString::fromUtf8(writable->value(0, 0));
    }
    auto lease = m_pool.acquire();
    if (!lease)
        return error(503, "Database unavailable", "EXECUTION_FAILED");
    // The database supplies both the id and the creation time, the latter as UTC text with
    // milliseconds and a closing Z. That one text serves as started_at and last_activity_at in the
    // answer.
    auto stored = (**lease).exec("INSERT INTO private.agent_sessions (user_id, parish_id) VALUES ($1, $2) "
                                 "RETURNING id, to_char(created_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')",
                                 {caller.userId.toUtf8(), parishId.toUtf8()});
    if (!stored)
        return error(500, stored.error().message, "EXECUTION_FAILED");
    const QString id = QString::fromUtf8(stored->value(0, 0));
    const QString at = QString::fromUtf8(stored->value(0, 1));
    const QJsonObject config{{"max_messages_in_context", 20},
                             {"available_tools", QJsonArray{"canonical_kpk_search", "latin_glossary", "pastoral_generator",
                                                            "registry_navigation", "document_issuer"}},
                             {"llm_model", "standin"},
                             {"cost_estimate_per_message", 0}};
    // The counters are the constants of a fresh session. The "agent" channel name must match the
    // one agentMessage() broadcasts on, or clients would listen in the wrong place.
    return HttpReply::json(200, QJsonObject{{"id", id},
                                            {"parish_id", parishId},
                                            {"user_id", caller.userId},
                                            {"role", "priest"},
                                            {"status", "active"},
                                            {"context", QJsonObject()},
                                            {"started_at", at},
                                            {"last_activity_at", at},
                                            {"message_count", 0},
                                            {"model", "standin"},
                                            {"total_input_tokens", 0},
                                            {"total_output_tokens", 0},
                                            {"config", config},
                                            {"realtime_channels", QJsonObject{{"agent", "agent:" + id},
                                                                              {"action", "agent-action:" + id},
                                                                              {"log", "agent-log:" + id}}}});
}

// Ownership is settled before length and rate limits, so a caller learns nothing about someone
// else's session and cannot spend its budget. One lease serves both statements.
HttpReply FunctionsService::agentMessage(const Caller &caller, const QJsonObject &body)
{
    const QString sessionId = body.value("session_id").toString();
    if (!body.value("content").isString())
        return error(400, "content must be a text", "INVALID_BODY");
    const QString content = body.value("content").toString();
    auto lease = m_pool.acquire();
    if (!lease)
        return error(503, "Database unavailable", "EXECUTION_FAILED");
    // Only the session's owner may speak in it.
    auto owner = (**lease).exec("SELECT user_id FROM private.agent_sessions WHERE id = $1", {sessionId.toUtf8()});
    if (!owner)
        return error(500, owner.error().message, "EXECUTION_FAILED");
    // An unknown session and one owned by another user get the same answer, so a reply does not
    // reveal which ids exist.
    if (owner->rows() == 0 || QString::fromUtf8(owner->value(0, 0)) != caller.userId)
        return error(403, "Invalid session", "INVALID_SESSION");
    // QString::size() counts UTF-16 units: 8000 pass and 8001 do not, and a character outside the
    // basic plane, such as most emoji, counts as two.
    if (content.size() > 8000)
        return error(400, "Wiadomość jest zbyt długa (maksymalnie 8000 znaków).", "MESSAGE_TOO_LONG");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Two budgets apply, one per session and one per user, so opening more sessions does not raise
    // a user's total. Both are tested before either is recorded, so a message refused by one does
    // not count against the other.
    m_agentMessages.prune(now);
    m_agentUserMessages.prune(now);
    if (m_agentMessages.exceeded(sessionId, now))
        return HttpReply::json(429, QJsonObject{{"error", "Session rate limit"},
                                                {"code", "SESSION_RATE_LIMIT"},
                                                {"retry_after_seconds", 60}});
    // The user's budget is spent: another session would not help, so the answer is the one of
    // too many sessions.
    if (m_agentUserMessages.exceeded(caller.userId, now))
        return tooManyForUser("Too many assistant messages");
    m_agentMessages.record(sessionId, now);
    m_agentUserMessages.record(caller.userId, now);
    // Comes after the recording, so messages count towards the limits even while no reply is
    // configured; the session's message_count is left alone.
    if (m_settings.assistantReply.isEmpty())
        return error(503, QStringLiteral("Asystent w chmurze jest niedostępny"), "EXECUTION_FAILED");
    // One statement raises the count and produces the message id. No row comes back if the session
    // vanished after the owner check, hence the second INVALID_SESSION answer below.
    auto bumped = (**lease).exec("UPDATE private.agent_sessions SET message_count = message_count + 1 WHERE id = $1 "
                                 "RETURNING gen_random_uuid()::text",
                                 {sessionId.toUtf8()});
    if (!bumped)
        return error(500, bumped.error().message, "EXECUTION_FAILED");
    if (bumped->rows() == 0)
        return error(403, "Invalid session", "INVALID_SESSION");
    const QString messageId = QString::fromUtf8(bumped->value(0, 0));
    // The broadcast is optional and goes out only after the update has succeeded. It carries just
    // the two ids; the text travels in the HTTP answer.
    if (m_broadcast)
        m_broadcast("agent:" + sessionId, "message", QJsonObject{{"session_id", sessionId}, {"message_id", messageId}});
    // Token counts are estimated at four characters each, rounded up: 10 characters give (10 + 3)
    // / 4 = 3, and an empty text gives 0.
    const QJsonObject usage{{"input_tokens", (content.size() + 3) / 4},
                            {"output_tokens", (m_settings.assistantReply.size() + 3) / 4},
                            {"total_latency_ms", 0},
                            {"estimated_cost_usd", 0}};
    return HttpReply::json(200, QJsonObject{{"message_id", messageId},
                                            {"content", m_settings.assistantReply},
                                            {"reasoning", QJsonValue()},
                                            {"tool_executions", QJsonArray()},
                                            {"actions", QJsonArray()},
                                            {"usage", usage}});
}
