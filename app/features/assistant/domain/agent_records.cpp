/*
 * Converts the assistant's records from JSON and back for the cache, and words its errors for the
 * user. The fromJson functions rest on the small readers in the anonymous namespace, which treat a
 * missing key and a null alike and throw AgentReadError on a value of the wrong type. Nested
 * records are read through the same functions, so a fault deep inside a list or object makes the
 * whole outer record fail. AgentException carries a code from which displayMessage() picks the
 * Polish text.
 */
#include "features/assistant/domain/agent_records.h"

#include <QJsonArray>
#include <QUuid>

#include <cmath>

namespace {

QString typeFault(const QString &key) { return QStringLiteral("Nieprawidłowa wartość pola \"%1\"").arg(key); }

// Missing and null count as the same, which lets toCachedJson() write nulls that fromJson() reads
// back as unset.
bool absent(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    return v.isUndefined() || v.isNull();
}

// An empty string passes; the error tells a missing field from one of the wrong type.
QString requiredText(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (!v.isString())
        throw AgentReadError(absent(json, key) ? QStringLiteral("Brak pola \"%1\"").arg(key) : typeFault(key));
    return v.toString();
}

// Only absence gives nullopt. A present value that isn't a string throws, so a caller's default
// never hides malformed data.
std::optional<QString> optionalText(const QJsonObject &json, const QString &key)
{
    if (absent(json, key))
        return std::nullopt;
    const QJsonValue v = json.value(key);
    if (!v.isString())
        throw AgentReadError(typeFault(key));
    return v.toString();
}

QString textOr(const QJsonObject &json, const QString &key, const QString &fallback)
{
    return optionalText(json, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const QJsonObject &json, const QString &key)
{
    if (absent(json, key))
        return std::nullopt;
    const QJsonValue v = json.value(key);
    if (!v.isDouble())
        throw AgentReadError(typeFault(key));
    // JSON numbers arrive as doubles, so a fraction is cut towards zero: 12.9 becomes 12 and -12.9
    // becomes -12. Whole numbers are exact up to 2^53.
    return static_cast<qint64>(std::trunc(v.toDouble()));
}

double decimalOr(const QJsonObject &json, const QString &key, double fallback)
{
    if (absent(json, key))
        return fallback;
    const QJsonValue v = json.value(key);
    if (!v.isDouble())
        throw AgentReadError(typeFault(key));
    return v.toDouble();
}

bool boolOr(const QJsonObject &json, const QString &key, bool fallback)
{
    if (absent(json, key))
        return fallback;
    const QJsonValue v = json.value(key);
    if (!v.isBool())
        throw AgentReadError(typeFault(key));
    return v.toBool();
}

// An absent object reads as an empty one, so a record whose fields all have defaults can be built
// from it.
QJsonObject objectOr(const QJsonObject &json, const QString &key)
{
    if (absent(json, key))
        return {};
    const QJsonValue v = json.value(key);
    if (!v.isObject())
        throw AgentReadError(typeFault(key));
    return v.toObject();
}

// Checks presence first, because objectOr() would turn a missing object into an empty one; the
// type check is left to objectOr().
QJsonObject requiredObject(const QJsonObject &json, const QString &key)
{
    if (absent(json, key))
        throw AgentReadError(QStringLiteral("Brak pola \"%1\"").arg(key));
    return objectOr(json, key);
}

// T needs a static fromJson(QJsonObject). An absent list is empty, while a single bad element
// throws and discards the elements read before it.
template <typename T>
QList<T> listOf(const QJsonObject &json, const QString &key)
{
    QList<T> out;
    if (absent(json, key))
        return out;
    const QJsonValue v = json.value(key);
    if (!v.isArray())
        throw AgentReadError(typeFault(key));
    for (const QJsonValue &element : v.toArray()) {
        if (!element.isObject())
            throw AgentReadError(typeFault(key));
        out << T::fromJson(element.toObject());
    }
    return out;
}

QDateTime requiredDateTime(const QJsonObject &json, const QString &key)
{
    const QString text = requiredText(json, key);
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        throw AgentReadError(QStringLiteral("Nieprawidłowa data w polu \"%1\"").arg(key));
    // Text with "Z" or an offset is converted to local time; text without one is already taken as
    // local. Records therefore hold local times whatever form they came in.
    if (at.timeSpec() != Qt::LocalTime)
        at = at.toLocalTime();
    return at;
}

// An unset count is written as null, not 0, so that it stays distinguishable from a real zero.
QJsonValue orNull(const std::optional<qint64> &v) { return v ? QJsonValue(double(*v)) : QJsonValue(); }

} // namespace

QString roleName(AgentMessageRole role)
{
    switch (role) {
    case AgentMessageRole::user:
        return QStringLiteral("user");
    case AgentMessageRole::assistant:
        return QStringLiteral("assistant");
    case AgentMessageRole::system:
        return QStringLiteral("system");
    case AgentMessageRole::tool:
        return QStringLiteral("tool");
    }
    // Reached only by a value outside the enumerators; it matches the fallback of roleFromName().
    return QStringLiteral("system");
}

// Reverses roleName() for the four known names. Any other name, including one in different case,
// becomes system instead of failing.
AgentMessageRole roleFromName(const QString &name)
{
    if (name == QLatin1String("user"))
        return AgentMessageRole::user;
    if (name == QLatin1String("assistant"))
        return AgentMessageRole::assistant;
    if (name == QLatin1String("tool"))
        return AgentMessageRole::tool;
    return AgentMessageRole::system;
}

QString toText(AgentMessageRole role) { return QStringLiteral("AgentMessageRole.") + roleName(role); }

QString toText(AgentStatus status)
{
    // Indexed by the enumerator's value, so this order must follow the enum's declaration; adding
    // or moving an enumerator needs the same change here.
    static const char *names[] = {"idle", "initializing", "thinking", "error"};
    return QStringLiteral("AgentStatus.") + QLatin1String(names[int(status)]);
}

QString toText(AgentCategory category)
{
    // The same index rule as for AgentStatus applies: one name per enumerator, in declaration
    // order.
    static const char *names[] = {"all", "appGuide", "shortcuts", "registry", "pastoral", "canonicalKpk", "latinGlossary"};
    return QStringLiteral("AgentCategory.") + QLatin1String(names[int(category)]);
}

AgentToolCall AgentToolCall::fromJson(const QJsonObject &json)
{
    // The braces evaluate from left to right, so a call lacking both id and name reports id.
    return {requiredText(json, "id"), requiredText(json, "name"), objectOr(json, "input")};
}

QString AgentAction::newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

AgentAction AgentAction::fromJson(const QJsonObject &json)
{
    AgentAction a;
    a.id = textOr(json, "id", QString());
    // A key is made only when id is absent; an id that is present but empty stays empty. Reading
    // the same JSON without an id twice gives two different keys.
    if (absent(json, "id"))
        a.id = newKey();
    a.label = textOr(json, "label", QStringLiteral("Akcja"));
    a.type = textOr(json, "type", QStringLiteral("navigate"));
    a.target = optionalText(json, "target");
    // params stays unset when absent, unlike an empty object, and toJson() keeps that difference
    // by leaving the key out.
    if (!absent(json, "params"))
        a.params = objectOr(json, "params");
    a.icon = optionalText(json, "icon");
    return a;
}

// The id is written even if fromJson() generated it, so an action keeps its key once cached. Unset
// optional fields are omitted.
QJsonObject AgentAction::toJson() const
{
    QJsonObject o{{"id", id}, {"label", label}, {"type", type}};
    if (target)
        o.insert("target", *target);
    if (params)
        o.insert("params", *params);
    if (icon)
        o.insert("icon", *icon);
    return o;
}

AgentToolExecution AgentToolExecution::fromJson(const QJsonObject &json)
{
    AgentToolExecution e;
    e.name = requiredText(json, "name");
    // An execution that doesn't state its outcome counts as successful.
    e.success = boolOr(json, "success", true);
    e.latencyMs = optionalInteger(json, "latency_ms").value_or(0);
    // Kept as a raw JSON value, since the preview may be of any type; no type check applies here.
    if (!absent(json, "result_preview"))
        e.resultPreview = json.value("result_preview");
    return e;
}

AgentUsage AgentUsage::fromJson(const QJsonObject &json)
{
    AgentUsage u;
    u.inputTokens = optionalInteger(json, "input_tokens").value_or(0);
    u.outputTokens = optionalInteger(json, "output_tokens").value_or(0);
    u.totalLatencyMs = optionalInteger(json, "total_latency_ms").value_or(0);
    u.estimatedCostUsd = decimalOr(json, "estimated_cost_usd", 0);
    return u;
}

AgentResponse AgentResponse::fromJson(const QJsonObject &json)
{
    AgentResponse r;
    r.messageId = optionalText(json, "message_id");
    r.content = textOr(json, "content", QString());
    r.reasoning = optionalText(json, "reasoning");
    r.toolExecutions = listOf<AgentToolExecution>(json, "tool_executions");
    r.actions = listOf<AgentAction>(json, "actions");
    // Without a usage object, AgentUsage reads an empty one and all its figures come out as 0.
    r.usage = AgentUsage::fromJson(objectOr(json, "usage"));
    return r;
}

// Needs id, session_id, role and created_at; the other fields may be absent.
AgentMessage AgentMessage::fromJson(const QJsonObject &json)
{
    AgentMessage m;
    m.id = requiredText(json, "id");
    m.sessionId = requiredText(json, "session_id");
    m.role = roleFromName(requiredText(json, "role"));
    m.content = textOr(json, "content", QString());
    m.reasoning = optionalText(json, "reasoning");
    m.toolCalls = listOf<AgentToolCall>(json, "tool_calls");
    m.actions = listOf<AgentAction>(json, "actions");
    // Unlike in AgentUsage, the counts stay optional, so an unknown figure isn't shown as 0.
    m.inputTokens = optionalInteger(json, "input_tokens");
    m.outputTokens = optionalInteger(json, "output_tokens");
    m.latencyMs = optionalInteger(json, "latency_ms");
    m.createdAt = requiredDateTime(json, "created_at");
    return m;
}

// Uses the keys that fromJson() reads, so a cached message can be restored with it. createdAt must
// be valid: an invalid one is written as an empty string, which fromJson() rejects.
QJsonObject AgentMessage::toCachedJson() const
{
    QJsonObject o{{"id", id},
                  {"session_id", sessionId},
                  {"role", roleName(role)},
                  {"content", content},
                  {"reasoning", reasoning ? QJsonValue(*reasoning) : QJsonValue()}};
    // Empty lists are left out; listOf() reads the missing key back as an empty list.
    if (!toolCalls.isEmpty()) {
        QJsonArray calls;
        for (const AgentToolCall &c : toolCalls)
            calls.append(QJsonObject{{"id", c.id}, {"name", c.name}, {"input", c.input}});
        o.insert("tool_calls", calls);
    }
    if (!actions.isEmpty()) {
        QJsonArray list;
        for (const AgentAction &a : actions)
            list.append(a.toJson());
        o.insert("actions", list);
    }
    // Written in local time without an offset, the form requiredDateTime() takes as local, and
    // with milliseconds so that messages close together keep their order.
    o.insert("created_at", createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    o.insert("input_tokens", orNull(inputTokens));
    o.insert("output_tokens", orNull(outputTokens));
    o.insert("latency_ms", orNull(latencyMs));
    return o;
}

// Builds a message without any JSON. The caller supplies the id and the time; reasoning, tool
// calls and token counts are left at their defaults.
AgentMessage AgentMessage::local(const QString &content, AgentMessageRole role, const QString &sessionId,
                                 const QString &id, const QList<AgentAction> &actions, const QDateTime &now)
{
    AgentMessage m;
    m.id = id;
    m.sessionId = sessionId;
    m.role = role;
    m.content = content;
    m.actions = actions;
    m.createdAt = now;
    return m;
}

AgentSessionConfig AgentSessionConfig::fromJson(const QJsonObject &json)
{
    AgentSessionConfig c;
    c.maxMessagesInContext = optionalInteger(json, "max_messages_in_context").value_or(20);
    if (!absent(json, "available_tools")) {
        if (!json.value("available_tools").isArray())
            throw AgentReadError(typeFault("available_tools"));
        // Entries that aren't strings are converted to text, not rejected: 5 becomes "5" and true
        // becomes "true".
        for (const QJsonValue &tool : json.value("available_tools").toArray())
            c.availableTools << (tool.isString() ? tool.toString() : tool.toVariant().toString());
    }
    c.llmModel = requiredText(json, "llm_model");
    c.costEstimatePerMessage = decimalOr(json, "cost_estimate_per_message", 0.002);
    return c;
}

AgentRealtimeChannels AgentRealtimeChannels::fromJson(const QJsonObject &json)
{
    // All three names are required; one missing makes the whole session unreadable.
    return {requiredText(json, "agent"), requiredText(json, "action"), requiredText(json, "log")};
}

AgentSession AgentSession::fromJson(const QJsonObject &json)
{
    AgentSession s;
    s.id = requiredText(json, "id");
    s.parishId = requiredText(json, "parish_id");
    s.userId = requiredText(json, "user_id");
    s.role = requiredText(json, "role");
    s.status = requiredText(json, "status");
    s.context = objectOr(json, "context");
    s.startedAt = requiredDateTime(json, "started_at");
    s.lastActivityAt = requiredDateTime(json, "last_activity_at");
    s.messageCount = optionalInteger(json, "message_count").value_or(0);
    s.model = requiredText(json, "model");
    s.totalInputTokens = optionalInteger(json, "total_input_tokens").value_or(0);
    s.totalOutputTokens = optionalInteger(json, "total_output_tokens").value_or(0);
    // config can't default to an empty object, because AgentSessionConfig requires llm_model. The
    // check here names the missing object itself.
    s.config = AgentSessionConfig::fromJson(requiredObject(json, "config"));
    s.realtimeChannels = AgentRealtimeChannels::fromJson(requiredObject(json, "realtime_channels"));
    return s;
}

// The base class is initialised first, so the text for what() is built from both arguments before
// they are moved into the members.
AgentException::AgentException(QString message_, QString code_, std::optional<qint64> retryAfterSeconds_)
    : std::runtime_error(QStringLiteral("AgentException(%1): %2").arg(code_, message_).toStdString()),
      message(std::move(message_)), code(std::move(code_)), retryAfterSeconds(retryAfterSeconds_)
{
}

// Passing both values to one arg() call fills the places together, so a "%1" or "%2" inside the
// message or code isn't replaced in turn.
QString AgentException::toString() const { return QStringLiteral("AgentException(%1): %2").arg(code, message); }

QString AgentException::displayMessage() const
{
    // Compares the whole code, case included, with each listed one, letting several codes share a
    // text.
    const auto is = [this](std::initializer_list<const char *> codes) {
        for (const char *c : codes)
            if (code == QLatin1String(c))
                return true;
        return false;
    };
    // With retryAfterSeconds of 30 the text ends in "za 30s."; without it the user is asked to
    // wait a moment.
    if (is({"RATE_LIMIT"}))
        return retryAfterSeconds
                   ? QStringLiteral("Zbyt wiele zapytań. Spróbuj ponownie za %1s.").arg(*retryAfterSeconds)
                   : QStringLiteral("Zbyt wiele zapytań. Spróbuj za chwilę.");
    if (is({"SESSION_RATE_LIMIT"}))
        return QStringLiteral("Ta sesja wykorzystała limit. Otwórz nową rozmowę lub poczekaj chwilę.");
    if (is({"UNAUTHORIZED"}))
        return QStringLiteral("Sesja wygasła. Zaloguj się ponownie.");
    if (is({"FORBIDDEN", "INSUFFICIENT_ROLE"}))
        return QStringLiteral("Brak uprawnień do korzystania z asystenta kancelarii.");
    if (is({"INVALID_SESSION"}))
        return QStringLiteral("Sesja asystenta wygasła. Otwórz ponownie czat.");
    // The message itself is shown here, as it can say more than a fixed text.
    if (is({"MESSAGE_TOO_LONG"}))
        return message;
    if (is({"NETWORK_ERROR", "FunctionsFetchError", "FunctionsRelayError"}))
        return QStringLiteral("Brak połączenia z serwerem. Sprawdź internet.");
    if (is({"TIMEOUT"}))
        return QStringLiteral("Asystent nie odpowiedział w oczekiwanym czasie. Spróbuj ponownie.");
    if (is({"TARGET_NOT_FOUND"}))
        return QStringLiteral("Nie znaleziono rekordu, który agent chce zmodyfikować.");
    if (is({"TOKEN_USED", "TOKEN_EXPIRED", "EXPIRED"}))
        return QStringLiteral("Token potwierdzenia wygasł. Spróbuj ponownie.");
    if (is({"INVALID_TOKEN"}))
        return QStringLiteral("Nieprawidłowy token potwierdzenia.");
    if (is({"EXECUTION_FAILED"}))
        return QStringLiteral("Nie udało się wykonać akcji. Sprawdź uprawnienia.");
    // An unlisted code falls back to the message, without the code that toString() would add.
    return message;
}

// Takes a non-null exception_ptr, since rethrowing a null one is undefined. Rethrowing is how the
// stored error's type is recovered.
QString describeAgentError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AgentException &e) {
        // This handler has to precede the one for std::exception, a base of AgentException, or it
        // would never run.
        return e.toString();
    } catch (const std::exception &e) {
        // what() is read as UTF-8, the encoding toStdString() produces, so Polish letters survive.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Nieznany błąd");
    }
}
