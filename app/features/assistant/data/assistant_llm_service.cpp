/*
 * Gets an answer from hosted language models and turns its raw text into an AgentResponse.
 * generateResponse prepares two lists of model names, and generate walks them in order, Gemini
 * first if it has a key and then OpenRouter, until one model answers or the last error is thrown.
 * Both paths split the model's thinking from its answer and then meet in answerOf, where
 * parseStructuredActions takes an action block out of the text and adds links that fit the topic.
 * Settings, timeouts and the network manager sit in one Shared object that running requests hold
 * as well.
 */
#include "features/assistant/data/assistant_llm_service.h"

#include "core/services/http_call.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "features/dictation/data/model_service_text.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>

#include <stdexcept>

// Owned jointly by the service and its running coroutines, so the network manager lives until the
// last reply is read, even if the service is destroyed earlier. QNetworkAccessManager belongs to
// the thread it was created in, so the service must be created and used on one thread.
struct AssistantLlmService::Shared {
    DictationModelSettings settings;
    Timeouts timeouts;
    QNetworkAccessManager nam;
};

namespace {

const QRegularExpression::PatternOptions caseless = QRegularExpression::CaseInsensitiveOption;

using model_service_text::joinUrl;
using model_service_text::uniqueNonEmpty;
using model_service_text::withoutKeys;

// Compact JSON for any value. QJsonDocument accepts only an object or array at the top, so a plain
// value is wrapped in an array and the outer brackets are cut off: ["abc"] becomes "abc" with its
// quotes. openRouterBody relies on the escaping this gives.
QString json(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// Token counts are optional in the answers: a missing or non-numeric one counts as 0.
qint64 integerOf(const QJsonValue &v) { return v.isDouble() ? qint64(v.toDouble()) : 0; }

// The prompt goes into its own system_instruction field and not among the turns, which may hold
// only the roles "user" and "model". geminiTurns prepares them that way.
QByteArray geminiBody(const QString &prompt, const QList<std::pair<QString, QString>> &turns)
{
    QJsonArray contents;
    for (const auto &[role, text] : turns)
        contents.append(QJsonObject{{"role", role}, {"parts", QJsonArray{QJsonObject{{"text", text}}}}});
    const QJsonObject body{{"system_instruction", QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", prompt}}}}}},
                           {"contents", contents},
                           {"generationConfig", QJsonObject{{"temperature", 0.35}, {"maxOutputTokens", 2048}}}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Written by hand: the service reads the keys in this order.
QByteArray openRouterBody(const QString &model, const QStringList &models, const QJsonArray &messages)
{
    QStringList parts;
    // Variable parts go through json(), so quotes or line breaks in a message can't break the
    // hand-built text; the rest is literal JSON and must stay valid when edited. `models` with the
    // fallback route lets the service itself move to another model within one request, in addition
    // to the loop in generate.
    parts << QStringLiteral("\"model\":") + json(model) << QStringLiteral("\"models\":") + json(QJsonArray::fromStringList(models))
          << QStringLiteral("\"route\":\"fallback\"") << QStringLiteral("\"transforms\":[\"middle-out\"]")
          << QStringLiteral("\"provider\":{\"zdr\":true,\"allow_fallbacks\":true}")
          << QStringLiteral("\"messages\":") + json(messages) << QStringLiteral("\"max_tokens\":1200")
          << QStringLiteral("\"temperature\":0.35");
    return (QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}')).toUtf8();
}

// The exceptions thrown here carry UTF-8, from toStdString or from literals, so reading what() as
// UTF-8 keeps the Polish letters.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Nieznany błąd");
    }
}

QNetworkRequest geminiRequest(const DictationModelSettings &s, const QString &key, const QString &model)
{
    QNetworkRequest request(
        QUrl(joinUrl(s.geminiHost, QStringLiteral("/v1beta/models/") + model + QStringLiteral(":generateContent"))));
    // The key travels in a header, so no address that may reach a log holds it.
    request.setRawHeader("x-goog-api-key", key.toUtf8());
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    return request;
}

QNetworkRequest openRouterRequest(const DictationModelSettings &s, const QString &key)
{
    QNetworkRequest request(QUrl(joinUrl(s.openRouterHost, QStringLiteral("/api/v1/chat/completions"))));
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    // The same setting is passed to systemPrompt as the web address the assistant names.
    request.setRawHeader("HTTP-Referer", s.referer.toUtf8());
    request.setRawHeader("X-Title", "Sorvia Asystent Kancelarii");
    return request;
}

// The common end of both paths. `content` must already be free of the model's thinking, so that an
// action block drafted inside it isn't offered to the user. The query is needed because topic
// links are chosen from the question as well as the answer.
AgentResponse answerOf(const QString &content, const std::optional<QString> &reasoning, const QString &query,
                       qint64 in, qint64 out, qint64 elapsed)
{
    const auto parsed = AssistantLlmService::parseStructuredActions(content, query);
    AgentResponse r;
    r.content = parsed.content;
    r.reasoning = reasoning;
    r.actions = parsed.actions;
    r.toolExecutions = parsed.toolExecutions;
    r.usage.inputTokens = in;
    r.usage.outputTokens = out;
    r.usage.totalLatencyMs = elapsed;
    return r;
}

// One Gemini answer read; throws on a refusal or an empty answer.
AgentResponse readGemini(const ServiceHttpResponse &response, const QString &query, qint64 elapsed,
                         const DictationModelSettings &s)
{
    if (response.status != 200) {
        // Status 0 means that no HTTP answer arrived, so there is no body to quote and the
        // transport error is used.
        const QString detail = response.status ? QString::fromUtf8(response.body) : response.error;
        // Keys are removed before throwing, since the text travels with the exception to callers
        // that log it.
        throw std::runtime_error(
            withoutKeys(QStringLiteral("Gemini HTTP %1: %2").arg(response.status).arg(detail), s).toStdString());
    }
    // A body that isn't valid JSON gives an empty object here and so ends in the "no candidates"
    // error below, without a check of its own.
    const QJsonObject answer = QJsonDocument::fromJson(response.body).object();
    const QJsonArray candidates = answer.value("candidates").toArray();
    if (candidates.isEmpty())
        throw std::runtime_error("Brak wygenerowanej odpowiedzi w odpowiedzi Gemini");
    QString text;
    // One answer may be split over several parts. They are joined without a separator, and parts
    // without text add nothing. Only the first candidate is read.
    for (const QJsonValue &part : candidates.first().toObject().value("content").toObject().value("parts").toArray())
        text += part.toObject().value("text").toString();
    auto [content, reasoning] = AssistantLlmService::extractReasoningAndContent(text);
    // Checked after the thinking is taken out: a reply made up of a <think> block alone counts as
    // empty, and the exception makes generate try the next model.
    if (content.trimmed().isEmpty())
        throw std::runtime_error("Pusta odpowiedź modelu Gemini");
    const QJsonObject usage = answer.value("usageMetadata").toObject();
    return answerOf(content, reasoning, query, integerOf(usage.value("promptTokenCount")),
                    integerOf(usage.value("candidatesTokenCount")), elapsed);
}

// Builds the system prompt, the recent history and the question, in that order. The caller's
// history may already end with the question. With the history A, B, C and the query C, the list is
// prompt, A, B, C; with the query D, a D is added at the end.
QJsonArray openRouterMessages(const QString &prompt, const QList<AgentMessage> &history, const QString &query)
{
    QJsonArray messages{QJsonObject{{"role", "system"}, {"content", prompt}}};
    QString lastContent = prompt;
    for (const AgentMessage &m : AssistantLlmService::historyWindow(history)) {
        // Blank messages are left out and don't count as the last content either, so a blank one
        // after the question doesn't cause it to be sent twice.
        if (m.content.trimmed().isEmpty())
            continue;
        messages.append(QJsonObject{{"role", m.role == AgentMessageRole::user ? "user" : "assistant"},
                                    {"content", m.content}});
        lastContent = m.content;
    }
    if (lastContent != query)
        messages.append(QJsonObject{{"role", "user"}, {"content", query}});
    return messages;
}

// One OpenRouter answer: the response, or none with the error to remember (empty: none).
std::optional<AgentResponse> readOpenRouter(const ServiceHttpResponse &response, const QString &model,
                                            const QString &query, qint64 elapsed, const DictationModelSettings &s,
                                            QString &remembered)
{
    if (response.status == 0) {
        // Each failure overwrites the one before, so the error thrown in the end is that of the
        // last model that reported one.
        remembered = withoutKeys(response.error.isEmpty() ? QStringLiteral("brak odpowiedzi") : response.error, s);
        SecureLoggerImpl::write(QStringLiteral("AssistantLlmService model %1 failed: %2").arg(model, remembered));
        return std::nullopt;
    }
    const QString body = QString::fromUtf8(response.body);
    if (response.status != 200) {
        remembered = withoutKeys(QStringLiteral("HTTP %1: %2").arg(response.status).arg(body), s);
        // The cleaning covers the finished line, including the body the service sent back.
        SecureLoggerImpl::write(withoutKeys(
            QStringLiteral("AssistantLlmService model %1 returned HTTP %2: %3").arg(model).arg(response.status).arg(body),
            s));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &parseError);
    // Valid JSON that isn't an object is rejected here too, because the choices can only be read
    // from an object.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        remembered = QStringLiteral("FormatException: ") + parseError.errorString();
        SecureLoggerImpl::write(QStringLiteral("AssistantLlmService model %1 failed: %2").arg(model, remembered));
        return std::nullopt;
    }
    const QJsonArray choices = doc.object().value("choices").toArray();
    // Moves on to the next model without touching `remembered`: an earlier error stays, and if
    // there is none generate uses its fixed text.
    if (choices.isEmpty())
        return std::nullopt;
    const QJsonObject message = choices.first().toObject().value("message").toObject();
    // Models report their reasoning under one of two names; the first that holds a string is
    // taken. If it is blank, extractReasoningAndContent ignores it and looks for a <think> block
    // in the content.
    std::optional<QString> explicitReasoning;
    if (message.value("reasoning").isString())
        explicitReasoning = message.value("reasoning").toString();
    else if (message.value("reasoning_content").isString())
        explicitReasoning = message.value("reasoning_content").toString();
    auto [content, reasoning] =
        AssistantLlmService::extractReasoningAndContent(message.value("content").toString(), explicitReasoning);
    const QJsonObject usage = doc.object().value("usage").toObject();
    AgentResponse r = answerOf(content, reasoning, query, integerOf(usage.value("prompt_tokens")),
                               integerOf(usage.value("completion_tokens")), elapsed);
    // One rate for input and output alike: 1200 tokens in and 300 out give 1500 * 0.000001 =
    // 0.0015 USD.
    r.usage.estimatedCostUsd = double(r.usage.inputTokens + r.usage.outputTokens) * 0.000001;
    return r;
}

// A single attempt with a single model. Every kind of failure leaves as an exception, which
// generate takes as the sign to go on. The watch starts here, so the latency covers this attempt
// alone.
QFuture<AgentResponse> askGemini(std::shared_ptr<AssistantLlmService::Shared> d, QString key,
                                 QList<AgentMessage> history, QString model, QString query)
{
    QElapsedTimer watch;
    watch.start();
    HttpCallOptions options;
    // The limit applies to each request, not to the whole question, so the longest possible wait
    // grows with the number of candidates.
    options.timeoutMs = d->timeouts.requestMs;
    const QByteArray body =
        geminiBody(AssistantLlmService::systemPrompt(d->settings.referer), AssistantLlmService::geminiTurns(history, query));
    QFuture<ServiceHttpResponse> call = HttpCall::fetch(d->nam, geminiRequest(d->settings, key, model), "POST", body, options);
    const ServiceHttpResponse response = co_await call;
    co_return readGemini(response, query, watch.elapsed(), d->settings);
}

// The lists, history and query are taken by value and live in the coroutine frame, so the loops'
// references to a model name stay valid across each co_await.
QFuture<AgentResponse> generate(std::shared_ptr<AssistantLlmService::Shared> d, QStringList geminiModels,
                                QStringList openRouterModels, QList<AgentMessage> history, QString query)
{
    // A key made up of spaces counts as none, and the Gemini part is skipped.
    const QString geminiKey = d->settings.geminiKey.trimmed();
    if (!geminiKey.isEmpty()) {
        for (const QString &model : geminiModels) {
            // Declared anew for each model; it brings the error out of the handler so that it can
            // be logged before the next round.
            std::exception_ptr failure;
            try {
                QFuture<AgentResponse> attempt = askGemini(d, geminiKey, history, model, query);
                AgentResponse r = co_await attempt;
                co_return r;
            } catch (...) {
                failure = std::current_exception();
            }
            SecureLoggerImpl::write(withoutKeys(QStringLiteral("AssistantLlmService: błąd Google Gemini model %1 (%2). "
                                                               "Próba kolejnego modelu...")
                                                    .arg(model, failureText(failure)),
                                                d->settings));
        }
    }
    // Started once, after the Gemini attempts: if the third OpenRouter model answers, its latency
    // includes the two failed requests before it but no time spent on Gemini.
    QElapsedTimer watch;
    watch.start();
    const QString key = d->settings.openRouterKey.trimmed();
    // Also reached after failed Gemini attempts. The caller then gets this message, while the
    // Gemini errors are found only in the log.
    if (key.isEmpty())
        throw std::runtime_error("Brak skonfigurowanego klucza API dla modelu LLM.");
    // Doesn't depend on the model, so it is built once and sent to each of them.
    const QJsonArray messages = openRouterMessages(AssistantLlmService::systemPrompt(d->settings.referer), history, query);
    QString remembered;
    for (const QString &model : openRouterModels) {
        HttpCallOptions options;
        options.timeoutMs = d->timeouts.requestMs;
        QFuture<ServiceHttpResponse> call = HttpCall::fetch(d->nam, openRouterRequest(d->settings, key), "POST",
                                                            openRouterBody(model, openRouterModels, messages), options);
        const ServiceHttpResponse response = co_await call;
        std::optional<AgentResponse> answer = readOpenRouter(response, model, query, watch.elapsed(), d->settings, remembered);
        if (answer)
            co_return *answer;
    }
    // Empty when no attempt left an error, for instance when every reply lacked choices. The
    // exception thrown next is what makes AgentService turn to its other sources.
    if (remembered.isEmpty())
        remembered = QStringLiteral("Wszystkie próby połączenia z modelem LLM nie powiodły się.");
    throw std::runtime_error(remembered.toStdString());
}

} // namespace

AssistantLlmService::AssistantLlmService(DictationModelSettings settings, Timeouts timeouts)
    : d(std::make_shared<Shared>())
{
    d->settings = std::move(settings);
    d->timeouts = timeouts;
}

AssistantLlmService::~AssistantLlmService() = default;

// The order is the order of the attempts: the configured model is asked first, and the built-in
// names serve as reserves.
QStringList AssistantLlmService::geminiCandidates() const
{
    return uniqueNonEmpty({d->settings.geminiModel.trimmed(), "gemini-flash-latest", "gemini-3.6-flash",
                           "gemini-3.7-flash", "gemini-3.5-flash"});
}

// Used twice: generate walks the list, and each request also carries it whole in its `models`
// field. A change here therefore affects both kinds of fallback.
QStringList AssistantLlmService::openRouterCandidates() const
{
    return uniqueNonEmpty({d->settings.openRouterModel.trimmed(), "qwen/qwen3.8-27b:free",
                           "inclusionai/ling-3.0-flash-sante:free", "stealth/space-bunny-alpha",
                           "inclusionai/ling-3.0-flash-fin:free", "nvidia/nemotron-3.5-lightning:free",
                           "dots-studio/dots-3-note-preview:free", "google/gemma-4-26b-a4b-it:free",
                           "respan/span-01-lite", "openrouter/free"});
}

// The candidate lists are made now and passed on with the shared state, so the coroutine never
// uses `this` and may outlast the service.
QFuture<AgentResponse> AssistantLlmService::generateResponse(QList<AgentMessage> history, QString query)
{
    return generate(d, geminiCandidates(), openRouterCandidates(), std::move(history), std::move(query));
}

// Keeps the newest messages and their order. With 15 messages, mid(3) drops the first three and
// returns the other 12; 12 or fewer come back unchanged.
QList<AgentMessage> AssistantLlmService::historyWindow(const QList<AgentMessage> &history)
{
    return history.size() <= 12 ? history : history.mid(history.size() - 12);
}

// Shapes the history the way Gemini takes a conversation: the user speaks first and the roles
// alternate. Example: assistant "Witaj", user "A", user "B" and the query "C" lose the opening
// "Witaj", and the rest is merged into one user turn "A", "B", "C" with blank lines between.
QList<std::pair<QString, QString>> AssistantLlmService::geminiTurns(const QList<AgentMessage> &history,
                                                                    const QString &query)
{
    QList<std::pair<QString, QString>> turns;
    for (const AgentMessage &m : historyWindow(history))
        if (!m.content.trimmed().isEmpty())
            turns << std::pair{m.role == AgentMessageRole::user ? QStringLiteral("user") : QStringLiteral("model"),
                               m.content.trimmed()};
    // The history may already end with the question, which then isn't added again.
    if (turns.isEmpty() || turns.last().second != query)
        turns << std::pair{QStringLiteral("user"), query};
    // Cutting the window can leave an answer without its question at the front, and a greeting
    // from the assistant also comes first.
    while (!turns.isEmpty() && turns.first().first != QLatin1String("user"))
        turns.removeFirst();
    // Possible when the query equals the assistant's last message: with only the assistant's "Tak"
    // in the history and the query "Tak", nothing is added above, the one turn is removed, and the
    // question has to be put back.
    if (turns.isEmpty())
        turns << std::pair{QStringLiteral("user"), query};
    QList<std::pair<QString, QString>> merged;
    for (const auto &turn : turns) {
        // Skipped blank messages can leave two turns of the same role side by side. They become
        // one turn, so no text is lost.
        if (!merged.isEmpty() && merged.last().first == turn.first)
            merged.last().second += QStringLiteral("\n\n") + turn.second;
        else
            merged << turn;
    }
    return merged;
}

// Looks for the action block that systemPrompt asks for, turns it into an action the user can
// start, and removes it from the visible text. Nothing is recorded here. `now` serves only to form
// the action's id.
AssistantLlmService::Parsed AssistantLlmService::parseStructuredActions(const QString &content, const QString &query,
                                                                        const QDateTime &now)
{
    Parsed out;
    out.content = content;
    // Matches a fenced block, tagged or not, that names create_intentions; other code blocks stay
    // in the answer. The last part is lazy but must reach a brace followed by the closing fence,
    // so the inner braces of the intentions don't end the match early.
    static const QRegularExpression block(
        QStringLiteral("```(?:sorvia_action|json)?\\s*(\\{[\\s\\S]*?\"action\"\\s*:\\s*\"create_intentions\"[\\s\\S]*?\\})"
                       "\\s*```"),
        caseless);
    const QRegularExpressionMatch m = block.match(content);
    if (m.hasMatch()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(m.captured(1).toUtf8(), &error);
        // A block that can't be read stays in the text, so the user still sees the data, and no
        // action to save it is offered.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            SecureLoggerImpl::write(QStringLiteral("AssistantLlmService: błąd parsowania bloku akcji JSON: ")
                                    + (error.error != QJsonParseError::NoError ? error.errorString()
                                                                               : QStringLiteral("not an object")));
        } else {
            const QJsonObject object = doc.object();
            const QJsonArray intentions = object.value("intentions").toArray();
            // An empty list offers nothing to save, but the block is still removed from the text
            // below.
            if (!intentions.isEmpty()) {
                AgentAction action;
                action.id = QStringLiteral("execute_create_intentions_%1").arg(now.toMSecsSinceEpoch());
                action.label = QStringLiteral("Zapisz %1 intencji w księdze").arg(intentions.size());
                action.type = object.value("action").isString() ? object.value("action").toString()
                                                                : QStringLiteral("create_intentions");
                // The entries are passed on as the model wrote them, so a field may be absent or
                // of another type.
                action.params = QJsonObject{{"intentions", intentions}};
                action.icon = QStringLiteral("calendar");
                out.actions << action;
                AgentToolExecution tool;
                tool.name = QStringLiteral("create_intentions");
                tool.latencyMs = 12;
                // Describes the offer for display: the status says ready to record, since saving
                // waits for the action to be run.
                tool.resultPreview = QJsonObject{{"count", intentions.size()}, {"status", "ready_to_record"}};
                out.toolExecutions << tool;
            }
            out.content.replace(m.captured(0), QString());
            out.content = out.content.trimmed();
        }
    }
    // Runs on the text after the block was taken out, so words inside its JSON don't bring up
    // topic links.
    for (const AgentAction &topic : extractContextualActions(query, out.content)) {
        const bool known = std::any_of(out.actions.begin(), out.actions.end(), [&topic](const AgentAction &a) {
            // The type is compared along with the target because the save and copy actions both
            // leave the target unset; by target alone, the copy action would be dropped as a
            // duplicate.
            return a.id == topic.id || (a.target == topic.target && a.type == topic.type);
        });
        if (!known)
            out.actions << topic;
    }
    return out;
}

// Suggests links by plain word search. Each topic gives at most one action however many of its
// fragments occur, in the order of the table. The copy action closes the list, so the result is
// never empty.
QList<AgentAction> AssistantLlmService::extractContextualActions(const QString &query, const QString &content)
{
    // The space keeps the end of the question and the start of the answer from running together
    // into a word that neither contains.
    const QString text = query.toLower() + QLatin1Char(' ') + content.toLower();
    struct Row {
        std::initializer_list<const char *> fragments;
        const char *id, *label, *target, *icon;
    };
    // The fragments are word stems, so inflected Polish forms match too: "msz" is found in "Kiedy
    // msza?" and leads to /intentions. They are compared with lower-case text, so a new fragment
    // must be in lower case.
    static const Row rows[] = {
        {{"chrzest", "chrzestn", "chrzt"}, "action_nav_baptisms", "Księga Chrztów", "/baptisms", "water_drop"},
        {{"ślub", "małżeństw", "zapowiedzi"}, "action_nav_marriages", "Księga Ślubów", "/marriages", "favorite"},
        {{"intencj", "msz"}, "action_nav_intentions", "Księga Intencji", "/intentions", "edit_calendar"},
        {{"bierzmowan"}, "action_nav_confirmations", "Księga Bierzmowania", "/confirmations", "church"},
        {{"pogrzeb", "zmarł", "cmentarz"}, "action_nav_funerals", "Księga Zmarłych", "/funerals", "brightness_3"},
        {{"rodzin", "kartotek"}, "action_nav_families", "Kartoteka Rodzin", "/families", "people"},
        {{"zaświadczen", "świadectw", "odpis", "druk"}, "action_nav_printouts", "Drukuj Formularze A4", "/printouts",
         "print"},
    };
    QList<AgentAction> out;
    for (const Row &row : rows) {
        const bool hit = std::any_of(row.fragments.begin(), row.fragments.end(),
                                     [&text](const char *f) { return text.contains(QString::fromUtf8(f)); });
        if (!hit)
            continue;
        AgentAction a;
        a.id = QString::fromUtf8(row.id);
        a.label = QString::fromUtf8(row.label);
        a.type = QStringLiteral("navigate");
        a.target = QString::fromUtf8(row.target);
        a.icon = QString::fromUtf8(row.icon);
        out << a;
    }
    AgentAction copyAction;
    copyAction.id = QStringLiteral("action_copy_content");
    copyAction.label = QStringLiteral("Kopiuj odpowiedź");
    copyAction.type = QStringLiteral("copy");
    copyAction.icon = QStringLiteral("content_copy");
    out << copyAction;
    return out;
}

// Returns the visible answer and the reasoning, if there is any. A separate reasoning field wins
// over <think> blocks, which are then just dropped. Without it, "<think>plan</think>Dzień dobry"
// gives the answer "Dzień dobry" and the reasoning "plan".
std::pair<QString, std::optional<QString>>
AssistantLlmService::extractReasoningAndContent(const QString &text, const std::optional<QString> &explicitReasoning)
{
    if (explicitReasoning && !explicitReasoning->trimmed().isEmpty())
        return {stripThinkingProcess(text), explicitReasoning->trimmed()};
    static const QRegularExpression think(QStringLiteral("<think>([\\s\\S]*?)</think>"), caseless);
    const QRegularExpressionMatch m = think.match(text);
    if (!m.hasMatch())
        return {stripThinkingProcess(text), std::nullopt};
    QString content = text;
    // Removes every block from the answer, while the reasoning returned below comes from the first
    // one.
    content.remove(think);
    return {stripThinkingProcess(content.trimmed()), m.captured(1).trimmed()};
}

// Removes thinking in two forms: tagged blocks, and an untagged passage that opens the text with a
// known heading. Example: "Thinking Process:", a blank line, "1. plan", a blank line and "Dzień
// dobry" give "Dzień dobry", because the first blank line is followed by a digit and only the
// second by a letter.
QString AssistantLlmService::stripThinkingProcess(const QString &text)
{
    static const QRegularExpression think(QStringLiteral("<think>[\\s\\S]*?</think>"), caseless);
    static const QRegularExpression preamble(
        QStringLiteral("^(?:Here['’]?s a thinking process|Thinking Process|Analiza pytania):?"), caseless);
    // The lookahead checks what follows without consuming it, so the match holds just the two line
    // breaks and the answer keeps its first character.
    static const QRegularExpression answerStart(
        QStringLiteral("\\n\\n(?=[A-ZŚĆŹŻŁÓŃ]|#|\\*\\*|Szczęść Boże|Dzień dobry|Witaj)"), caseless);
    QString out = text;
    out.remove(think);
    // Needed before the heading is looked for: that pattern is tied to the start of the text, and
    // line breaks left by a removed block would hide the heading from it.
    out = out.trimmed();
    const QRegularExpressionMatch m = preamble.match(out);
    if (m.hasMatch()) {
        const QRegularExpressionMatch start = answerStart.match(out, m.capturedEnd());
        // With no recognisable start of an answer the whole text counts as thinking and the result
        // is empty; for Gemini, readGemini then rejects it and the next model is tried.
        out = start.hasMatch() ? out.mid(start.capturedStart()) : QString();
    }
    return out.trimmed();
}

// The instructions sent with each question. The action block near the end is a contract with
// parseStructuredActions: the fence tag, the action name create_intentions and the key
// "intentions" must match what is read there, so change both together.
QString AssistantLlmService::systemPrompt(const QString &webAddress)
{
    // %1 stands in three places, and the single arg() at the end fills them all with the web
    // address. Another percent sign followed by a digit in this text would be taken for a place
    // marker too.
    return QStringLiteral("\nJesteś Asystentem Kancelarii Parafialnej oraz Doradcą Wsparcia w systemie kancelaryjnym "
                          "Sorvia (oficjalna strona: %1). Odpowiadasz precyzyjnie, uprzejmie i pomocnie jak "
                          "profesjonalny doradca kancelaryjny i cyfrowy sekretarz parafialny.\n\n"
                          "ZAKRES WIEDZY (ŚCIŚLE KANCELARYJNY I DUSZPASTERSKI):\n"
                          "1. System Sorvia i jego moduły: Księga intencji mszalnych, Księga chrztów, Księga ślubów, "
                          "Księga bierzmowanych, Księga zmarłych, Kartoteka rodzin, Grafik mszy, Finanse i ofiary, "
                          "Cmentarz parafialny, Statystyki diecezjalne, Moduł wydruków A4.\n"
                          "2. Prawo kanoniczne (KPK): chrzest kan. 849-878 (chrzestni kan. 874), bierzmowanie kan. "
                          "879-896, Eucharystia wraz z intencjami i stypendiami mszalnymi kan. 897-958, pokuta kan. "
                          "959-997, namaszczenie chorych kan. 998-1007, małżeństwo kan. 1055-1165 (przeszkody, "
                          "dyspensy, zapowiedzi, protokoły przedślubne Konferencji Episkopatu Polski), pogrzeb "
                          "kościelny i cmentarz kan. 1176-1185.\n"
                          "3. Księgi parafialne i łacina kancelaryjna: Liber Baptisatorum, Matrimoniorum, "
                          "Defunctorum, adnotacje marginesowe.\n"
                          "4. Duszpasterstwo i komunikacja: ogłoszenia niedzielne, apele, wizyta duszpasterska, "
                          "życzenia.\n"
                          "5. Ochrona danych w Kościele: Kościelny Inspektor Ochrony Danych i Dekret ogólny KEP.\n\n"
                          "STANDARDY JĘZYKOWE I REGUŁY HUMANIZACJI ODPOWIEDZI:\n"
                          "1. Ton naturalny, godny i ciepły; witaj słowami „Szczęść Boże”, „Dzień dobry” lub „Z "
                          "przyjemnością wyjaśnię...”; odpowiadaj zwięźle, bez pustych wstępów i żargonu.\n"
                          "2. Nigdy nie używaj słów „AI”, „sztuczna inteligencja”, „LLM”, „model językowy”, „prompt”, "
                          "„halucynacja”; przedstawiaj się wyłącznie jako „Asystent Kancelarii”, „Cyfrowy Sekretarz”, "
                          "„System Sorvia” lub „Automatyczne podpowiedzi”.\n"
                          "3. Nigdy nie podawaj nazwy „Listmonk” (o wysyłkach mów „System mailingowy Sorvia”, „Sorvia "
                          "Mailer” lub „Serwis powiadomień parafialnych”); jedyną oficjalną domeną jest %1.\n"
                          "4. Mów o korzyściach dla parafii (oszczędzony czas proboszcza, bezpieczeństwo danych "
                          "parafian, brak opłat abonamentowych, praca bez internetu) zamiast o technice; w nagłówkach i "
                          "listach pisz zdaniowo, nie używaj „&” (tylko „i” lub „oraz”) ani „#” jako skrótu słowa "
                          "„numer”.\n"
                          "5. Na pytania spoza parafii, kancelarii, prawa kanonicznego i systemu (gotowanie, "
                          "programowanie, wiedza ogólna, polityka) odpowiedz grzecznie: „Jako Asystent Kancelarii "
                          "Sorvia specjalizuję się wyłącznie w sprawach kancelarii parafialnej, prawie kanonicznym oraz "
                          "obsłudze systemu Sorvia (%1). W czym mogę pomóc w kwestiach parafialnych lub księgach?”.\n\n"
                          "PROTOKÓŁ WYKONYWANIA ZADAŃ I DOPYTYWANIA O SZCZEGÓŁY (np. dodawanie intencji mszalnych):\n"
                          "Gdy użytkownik prosi np. „dodaj mi 3 intencje mszalne każda po 100 zł w najbliższym "
                          "terminie”, najpierw dopytaj w numerowanych punktach o brakujące dane: treść każdej intencji, "
                          "kto ją zamawia oraz dokładne daty i godziny mszy, proponując najbliższe wolne terminy (np. od "
                          "jutra o 18:00). Gdy treści, kwoty i terminy są kompletne lub potwierdzone, zakończ odpowiedź "
                          "blokiem akcji:\n"
                          "```sorvia_action\n"
                          "{\"action\": \"create_intentions\", \"intentions\": [{\"description\": \"Treść intencji\", "
                          "\"date\": \"YYYY-MM-DD\", \"time\": \"18:00\", \"amount\": 100.0, \"ordered_by\": \"Imię "
                          "Nazwisko / Rodzina\", \"is_paid\": true}]}\n"
                          "```\n"
                          "i podaj raport jako tabelę Markdown z kolumnami Data, Godzina, Treść intencji, Ofiara, "
                          "Zamawiający i Status („Zapisana w księdze”).\n")
        .arg(webAddress);
}
