/*
 * Answers an assistant question by trying its sources one after another, and opens the session
 * such a conversation belongs to. Each attempt runs inside its own try block; a failure is logged
 * and the next source takes over, so the caller sees an answer and its `source` mark rather than
 * the errors in between. The public calls hand the shared Deps to free coroutines, which keeps the
 * dependencies alive while a call is running even if the service object is gone. The provider at
 * the end connects the real client, model service, analytics and monitoring.
 */
#include "features/assistant/data/agent_service.h"

#include "base/config/environment.h"
#include "core/services/monitoring_service.h"
#include "core/services/open_panel_analytics_service.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase_client.h"
#include "features/assistant/domain/local_assistant_engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// A null or placeholder client counts as signed out, so the auth state is read from a real client
// only.
bool signedIn(SupabaseClient *client)
{
    if (!client || client->isPlaceholder())
        return false;
    const auto session = client->auth().currentSession();
    return session && !session->isEmpty();
}

QString describe(const std::exception_ptr &error) { return describeAgentError(error); }

// The data of a function call, or the error that ended it.
QJsonObject objectOf(const SupabaseResult<QJsonValue> &result)
{
    // The call reports its errors as a value. Throwing here lets one catch block in each task
    // handle a failed call, an error object and a wrong shape alike.
    if (!result)
        throw std::runtime_error(result.error().toString().toStdString());
    // Must come before the shape check: an error answer is a JSON object too and would otherwise
    // be read as a session or an answer.
    const QJsonValue data = AgentService::unwrapResponse(*result);
    if (!data.isObject())
        throw std::runtime_error("Odpowiedź funkcji nie jest obiektem JSON");
    return data.toObject();
}

// Reports a failure that the user doesn't see because another source still answers, hence the
// level warning. Does nothing when no monitoring was supplied.
void warn(AgentService::Deps &d, const QString &reason, const std::exception_ptr &error, const QString &sessionId)
{
    if (!d.monitoring)
        return;
    CaptureOptions options;
    options.extras = QVariantMap{{"session_id", sessionId}};
    options.level = SentryLevel::warning;
    d.monitoring->captureException(describe(error), reason, options);
}

void track(AgentService::Deps &d, const QString &event, const QVariantMap &properties)
{
    // The result is dropped: no answer waits for the event or depends on how sending it ended.
    if (d.analytics)
        (void)d.analytics->trackEvent(event, properties);
}

// Takes its arguments by value, because the coroutine may go on after the caller's variables are
// gone. `local` is ready before the call, so the fallback carries the time the session was asked
// for, not the time the server call failed.
QFuture<AgentSession> startSessionTask(std::shared_ptr<AgentService::Deps> d, AgentSession local)
{
    SupabaseClient *client = d->client ? d->client() : nullptr;
    if (signedIn(client)) {
        std::exception_ptr failure;
        try {
            FunctionInvokeOptions options;
            options.timeoutMs = d->sessionStartTimeoutMs;
            QFuture<SupabaseResult<QJsonValue>> call =
                client->functions().invoke(QStringLiteral("agent-session-start"), QJsonObject(), options);
            const SupabaseResult<QJsonValue> result = co_await call;
            // Reading the session stays inside the try block, so an exception thrown while parsing
            // leads to the local session as well.
            co_return AgentSession::fromJson(objectOf(result));
        } catch (...) {
            failure = std::current_exception();
        }
        SecureLoggerImpl::write(QStringLiteral("AgentService.startSession cloud function failed: ") + describe(failure));
    }
    co_return local;
}

// Kept out of the coroutine below: GCC 12 mishandles braced lists inside coroutine bodies.
void reportQuery(AgentService::Deps &d, const QString &sessionId, const QString &content, qsizetype historyCount)
{
    // Monitoring and analytics get the length of the question and not its text: a question of 40
    // characters is sent as chars = 40.
    if (d.monitoring)
        d.monitoring->breadcrumb(QStringLiteral("assistant.query"),
                                 QStringLiteral("Inteligentny Asystent: Zapytanie użytkownika"),
                                 QVariantMap{{"session_id", sessionId},
                                             {"chars", int(content.size())},
                                             {"history_count", int(historyCount)}});
    track(d, QStringLiteral("assistant_query_sent"), QVariantMap{{"session_id", sessionId}, {"chars", int(content.size())}});
}

void reportAnswer(AgentService::Deps &d, const QString &sessionId, const QString &source, const AgentResponse &answer)
{
    QVariantMap properties{{"session_id", sessionId}, {"source", source}};
    if (source == QLatin1String("direct_llm")) {
        const auto model = d.environmentValue ? d.environmentValue(QStringLiteral("GEMINI_MODEL")) : std::nullopt;
        properties.insert("model", model.value_or(QStringLiteral("gemini-flash-latest")));
        properties.insert("has_actions", !answer.actions.isEmpty());
    }
    track(d, QStringLiteral("assistant_response_received"), properties);
}

// Only the new question goes to the server function; the history is passed to the language model
// alone.
QJsonObject messageBody(const QString &sessionId, const QString &content)
{
    return QJsonObject{{"session_id", sessionId}, {"content", content}};
}

QFuture<AgentResponse> sendMessageTask(std::shared_ptr<AgentService::Deps> d, QString content,
                                       QList<AgentMessage> history, QString sessionId)
{
    // Runs once, ahead of all attempts, so a message counts as one query however many sources are
    // tried for it.
    reportQuery(*d, sessionId, content, history.size());
    // Holds the exception beyond the catch block, since C++ allows no co_await inside a handler
    // and the next attempt has to wait for its own call.
    std::exception_ptr failure;
    if (d->llm) {
        try {
            QFuture<AgentResponse> asking = d->llm->generateResponse(history, content);
            AgentResponse answer = co_await asking;
            // Set before reporting and returning, so the caller can tell which of the three
            // sources answered.
            answer.source = QStringLiteral("direct_llm");
            reportAnswer(*d, sessionId, QStringLiteral("direct_llm"), answer);
            co_return answer;
        } catch (...) {
            failure = std::current_exception();
        }
        SecureLoggerImpl::write(QStringLiteral("AgentService: Direct LLM connection notice (%1). Trying Edge Function / "
                                               "Local fallback...")
                                    .arg(describe(failure)));
        warn(*d, QStringLiteral("AgentService.DirectLLMNotice"), failure, sessionId);
    }

    SupabaseClient *client = d->client ? d->client() : nullptr;
    // The sign-in state is read only now, after the model attempt, so a sign-in or sign-out during
    // that wait counts.
    if (signedIn(client)) {
        failure = nullptr;
        try {
            FunctionInvokeOptions options;
            options.timeoutMs = d->messageTimeoutMs;
            QFuture<SupabaseResult<QJsonValue>> call =
                client->functions().invoke(QStringLiteral("agent-message"), messageBody(sessionId, content), options);
            const SupabaseResult<QJsonValue> result = co_await call;
            AgentResponse answer = AgentResponse::fromJson(objectOf(result));
            // Written after parsing, so it replaces any source the server's JSON may have set.
            answer.source = QStringLiteral("edge_function");
            reportAnswer(*d, sessionId, QStringLiteral("edge_function"), answer);
            co_return answer;
        } catch (...) {
            failure = std::current_exception();
        }
        SecureLoggerImpl::write(QStringLiteral("AgentService.sendMessage cloud function unavailable (%1) -> using "
                                               "LocalAssistantEngine")
                                    .arg(describe(failure)));
        warn(*d, QStringLiteral("AgentService.EdgeFunctionFallback"), failure, sessionId);
    }
    // The last resort runs without waiting and works from the question alone, without history or
    // session.
    AgentResponse local = LocalAssistantEngine::processQuery(content);
    local.source = QStringLiteral("local_engine");
    reportAnswer(*d, sessionId, QStringLiteral("local_engine"), local);
    co_return local;
}

} // namespace

AgentService::AgentService(Deps deps) : d(std::make_shared<Deps>(std::move(deps))) {}

QFuture<AgentSession> AgentService::startSession() { return startSessionTask(d, localSession()); }

QFuture<AgentResponse> AgentService::sendMessage(QString content, QList<AgentMessage> history, QString sessionId)
{
    return sendMessageTask(d, std::move(content), std::move(history), std::move(sessionId));
}

// Having the key "error" is what marks a failure, even when its value is null; that gives "Unknown
// error". Example: {"error":"limit","code":429,"retry_after_seconds":2.9} throws with the text
// "limit", the code "429" and a retry after 2 seconds. Data without that key is returned
// unchanged.
QJsonValue AgentService::unwrapResponse(const QJsonValue &data)
{
    if (!data.isObject() || !data.toObject().contains(QStringLiteral("error")))
        return data;
    const QJsonObject o = data.toObject();
    const QJsonValue error = o.value("error");
    const QJsonValue code = o.value("code");
    const QJsonValue retry = o.value("retry_after_seconds");
    // Values that aren't strings are shown as JSON. QJsonDocument takes only an object or array at
    // the top, so the value is wrapped and the brackets are cut off again: 429 becomes [429], then
    // 429.
    const auto text = [](const QJsonValue &v) {
        return v.isString() ? v.toString() : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    throw AgentException(error.isNull() || error.isUndefined() ? QStringLiteral("Unknown error") : text(error),
                         code.isNull() || code.isUndefined() ? QStringLiteral("UNKNOWN") : text(code),
                         retry.isDouble() ? std::optional<qint64>(qint64(std::trunc(retry.toDouble()))) : std::nullopt);
}

// A missing entry takes the built-in default, while an entry that is present but empty passes the
// choice on. With an empty GEMINI_MODEL the OPENROUTER_MODEL value or its default is used; with
// both empty, the fixed name at the end.
QString AgentService::localModelName() const
{
    const auto value = [this](const char *key) {
        return d->environmentValue ? d->environmentValue(QLatin1String(key)) : std::optional<QString>();
    };
    const QString gemini = value("GEMINI_MODEL").value_or(QStringLiteral("gemini-flash-latest"));
    if (!gemini.isEmpty())
        return gemini;
    const QString openRouter = value("OPENROUTER_MODEL").value_or(QStringLiteral("nvidia/nemotron-3.5-lightning:free"));
    if (!openRouter.isEmpty())
        return openRouter;
    return QStringLiteral("Google Gemini Flash");
}

// Built on every startSession, also when the server then supplies the session. One `now` feeds the
// id and both times, so they agree.
AgentSession AgentService::localSession(const QDateTime &now) const
{
    AgentSession s;
    s.id = QStringLiteral("session-%1").arg(now.toMSecsSinceEpoch());
    s.parishId = QStringLiteral("parish-active");
    s.userId = QStringLiteral("user-active");
    SupabaseClient *client = d->client ? d->client() : nullptr;
    // The real user id replaces the fixed one only when a signed-in session has a non-empty id.
    if (client && !client->isPlaceholder())
        if (const auto session = client->auth().currentSession(); session && !session->user.id.isEmpty())
            s.userId = session->user.id;
    s.role = QStringLiteral("priest");
    s.status = QStringLiteral("active");
    s.startedAt = now;
    s.lastActivityAt = now;
    s.model = localModelName();
    s.config.maxMessagesInContext = 20;
    s.config.availableTools = QStringList{"canonical_kpk_search", "latin_glossary", "pastoral_generator",
                                          "registry_navigation", "document_issuer"};
    // Copies s.model, so the model must be set before this line.
    s.config.llmModel = s.model;
    s.config.costEstimatePerMessage = 0.0001;
    s.realtimeChannels = {QStringLiteral("local:agent"), QStringLiteral("local:action"), QStringLiteral("local:log")};
    return s;
}

const Provider<AgentService> agentServiceProvider{
    "agentServiceProvider", [](ProviderContainer &c) {
        AgentService::Deps deps;
        ProviderContainer *container = &c;
        // The client is looked up at each use, and a provider that throws gives null, which the
        // service treats as signed out. The lambda holds a plain pointer, so the container must
        // outlive every call that uses it.
        deps.client = [container]() -> SupabaseClient * {
            try {
                return &supabaseProvider(*container);
            } catch (...) {
                return nullptr;
            }
        };
        deps.llm = std::make_shared<AssistantLlmService>();
        deps.analytics = &OpenPanelAnalyticsService::instance();
        deps.monitoring = &MonitoringService::instance();
        deps.environmentValue = [](const QString &key) { return Environment::fromDotEnv(key); };
        return std::make_shared<AgentService>(std::move(deps));
    }};
