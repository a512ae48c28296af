/*
 * Turns dictated text into form fields by asking language models and falling back on built-in
 * rules. The text is cleaned first, and blank text ends with empty fields and no request.
 * askModels() tries Gemini and then OpenRouter, while runService() walks through a service's
 * candidate models one request at a time until readAnswer() yields fields the form knows. Model
 * failures do not reach the caller as errors: the rule parser supplies the fields instead. The
 * two-phase variant delivers the rule fields at once and merges the model's into them later.
 */
#include "features/dictation/data/dictation_parser_service.h"
#include "features/dictation/data/model_service_text.h"

#include "base/config/environment.h"
#include "core/services/http_call.h"
#include "base/utils/product_info.h"
#include "features/dictation/data/dictation_system_instruction.h"
#include "features/dictation/domain/dictation_rules.h"
#include "features/dictation/domain/polish_speech_sanitizer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPromise>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

using model_service_text::joinUrl;
using model_service_text::uniqueNonEmpty;
using model_service_text::withoutKeys;

void debugLine(const QString &line) { qDebug().noquote() << line; }

// The prefixes are removed one after the other, so "models/google/x" ends as "x"; both are 7
// characters long. The Gemini address adds "models/" itself, and a name that kept the prefix would
// hold it twice.
QString stripModelPrefix(QString name)
{
    if (name.startsWith(QStringLiteral("models/")))
        name = name.mid(7);
    if (name.startsWith(QStringLiteral("google/")))
        name = name.mid(7);
    return name;
}

// Strict UTF-8 text of an answer, or none when a byte sequence is not valid UTF-8.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error as well, instead of
    // leaving it pending for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

DictationFieldMap fromJsonObject(const QJsonObject &object)
{
    DictationFieldMap fields;
    // QJsonObject keeps keys sorted; the answer's own order is not kept by Qt's parser.
    for (auto it = object.begin(); it != object.end(); ++it)
        fields.insert(it.key(), it.value().toVariant());
    return fields;
}

std::optional<QJsonObject> decodeObject(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isObject())
        return doc.object();
    // A list holding exactly one object stands for that object.
    if (doc.isArray() && doc.array().size() == 1 && doc.array().at(0).isObject())
        return doc.array().at(0).toObject();
    return std::nullopt;
}

// Decides in mergeFields() whether a model's value may replace a rule's: null and whitespace-only
// text may not, while a list or object may even when it is empty.
bool isBlankValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    const int type = value.typeId();
    if (type == QMetaType::QVariantList || type == QMetaType::QVariantMap || type == QMetaType::QStringList)
        return false; // a list or object always has a text form
    return DictationFieldMap::text(value).trimmed().isEmpty();
}

// Result of one request. With fields set it succeeded; with otherStatus or error set it failed for
// that reason. With none of them the service answered 200 but nothing usable was found, and
// runService() moves on without a log line.
struct Attempt {
    std::optional<DictationFieldMap> fields;
    QString error;         // a failed request or a malformed answer
    int otherStatus = 0;   // an answer other than 200
};

// `keys`: the fields the form has; a model's other keys never reach it.
Attempt readAnswer(bool gemini, const ServiceHttpResponse &response, const QSet<QString> &keys)
{
    Attempt attempt;
    if (response.status != 200) {
        if (response.status != 0)
            attempt.otherStatus = response.status;
        else
            attempt.error = response.error.isEmpty() ? QStringLiteral("brak odpowiedzi") : response.error;
        return attempt;
    }
    const auto text = strictUtf8(response.body);
    if (!text) {
        attempt.error = QStringLiteral("FormatException: odpowiedź nie jest poprawnym UTF-8");
        return attempt;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        attempt.error = QStringLiteral("FormatException: odpowiedź nie jest obiektem JSON");
        return attempt;
    }
    // Missing or mistyped levels need no checks of their own: Qt turns them into empty objects,
    // lists or text, and empty content yields no fields from extractJson().
    const QJsonObject root = doc.object();
    QString content;
    if (gemini) {
        const QJsonArray candidates = root.value(QStringLiteral("candidates")).toArray();
        if (candidates.isEmpty())
            return attempt;
        const QJsonArray parts =
            candidates.at(0).toObject().value(QStringLiteral("content")).toObject().value(QStringLiteral("parts")).toArray();
        if (parts.isEmpty())
            return attempt;
        content = parts.at(0).toObject().value(QStringLiteral("text")).toString();
    } else {
        const QJsonArray choices = root.value(QStringLiteral("choices")).toArray();
        if (choices.isEmpty())
            return attempt;
        content = choices.at(0).toObject().value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toString();
    }
    // Only keys of the form are copied. An answer whose keys are all foreign leaves known empty
    // and counts as unusable, so the next model is asked.
    if (auto fields = DictationParserService::extractJson(content); fields && !fields->isEmpty()) {
        DictationFieldMap known;
        for (const auto &[name, value] : fields->entries())
            if (keys.contains(name))
                known.insert(name, value);
        if (known.isEmpty())
            return attempt;
        // Runs after the filter, so an alias gets this far only if it is among the keys passed in.
        DictationRules::normalizeParsedAliases(known);
        attempt.fields = known;
    }
    return attempt;
}

// One JSON member "name":value in compact form.
QByteArray member(const char *name, const QJsonValue &value)
{
    // The name goes into the output without escaping, so callers have to pass a plain literal.
    QByteArray encoded;
    if (value.isObject())
        encoded = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        encoded = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A scalar: encode it inside a one-element list and take the element's text.
        const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // Cuts off the brackets: 650 is encoded as [650], 5 bytes long, and mid(1, 3) leaves 650.
        encoded = list.mid(1, list.size() - 2);
    }
    return QByteArray("\"") + name + "\":" + encoded;
}

QByteArray joinMembers(const QList<QByteArray> &members)
{
    QByteArray out("{");
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            out += ',';
        out += members[i];
    }
    out += '}';
    return out;
}

// Bodies are written member by member: QJsonObject would sort the keys, and the services'
// documented order is kept.
QByteArray geminiBody(const QString &text)
{
    const auto parts = [](const QString &partText) {
        return QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), partText}}}}};
    };
    return joinMembers({
        member("system_instruction", parts(dictationSystemInstruction())),
        member("contents", QJsonArray{parts(QStringLiteral("Podyktowany tekst aktu kościelnego lub kartoteki "
                                                           "parafialnej w Sorvia do wyekstrahowania pól:\n")
                                            + text)}),
        QByteArray("\"generationConfig\":{\"response_mime_type\":\"application/json\",\"temperature\":0.0}"),
    });
}

// The model to try goes into "model", while "models" carries the whole candidate list in each
// request, so the service can fall back by itself besides the retries in runService(). max_tokens
// caps the answer; an object cut off by it does not parse and the attempt yields no fields.
QByteArray openRouterBody(const QString &model, const QStringList &candidates, const QString &text)
{
    return joinMembers({
        member("model", model),
        member("models", QJsonArray::fromStringList(candidates)),
        member("route", QStringLiteral("fallback")),
        member("transforms", QJsonArray{QStringLiteral("middle-out")}),
        QByteArray("\"provider\":{\"zdr\":true,\"allow_fallbacks\":true}"),
        member("messages",
               QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                      {QStringLiteral("content"), dictationSystemInstruction()}},
                          QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                      {QStringLiteral("content"), text}}}),
        member("response_format", QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}}),
        QByteArray("\"temperature\":0.0"),
        member("max_tokens", 650),
    });
}

} // namespace

DictationModelSettings DictationModelSettings::fromEnvironment()
{
    DictationModelSettings s;
    s.geminiKey = Environment::geminiApiKey();
    s.geminiModel = Environment::geminiModel();
    s.openRouterKey = Environment::openRouterApiKey();
    s.openRouterModel = Environment::openRouterModel();
    s.geminiHost = Environment::geminiHost();
    s.openRouterHost = Environment::openRouterHost();
    s.referer = productWebAddress();
    return s;
}

DictationParserService::DictationParserService(SettingsSource settings, DictationTimeouts timeouts, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_timeouts(timeouts)
{
}

// The configured model is tried first, then the built-in names. A blank setting enters the list as
// an empty name, and a setting equal to a built-in name as a second copy; both are left to
// uniqueNonEmpty().
QStringList DictationParserService::geminiCandidates(const QString &configuredModel)
{
    QStringList names;
    for (const QString &name : {configuredModel.trimmed(), QStringLiteral("gemini-3.6-flash"),
                                QStringLiteral("gemini-3.7-flash"), QStringLiteral("gemini-3.5-flash")})
        names << stripModelPrefix(name);
    return uniqueNonEmpty(names);
}

// The order differs from Gemini's: the configured model comes after the five named ones and before
// the general "openrouter/free". Names keep their vendor prefix, such as "qwen/", because it is
// part of the model's id here.
QStringList DictationParserService::openRouterCandidates(const QString &configuredModel)
{
    QStringList names{QStringLiteral("qwen/qwen3.8-27b:free"), QStringLiteral("inclusionai/ling-3.0-flash-sante:free"),
                      QStringLiteral("stealth/space-bunny-alpha"), QStringLiteral("nvidia/nemotron-3.5-lightning:free"),
                      QStringLiteral("google/gemma-4-26b-a4b-it:free")};
    const QString configured = configuredModel.trimmed();
    if (!configured.isEmpty() && configured != names.first())
        names << configured;
    names << QStringLiteral("openrouter/free");
    return uniqueNonEmpty(names);
}

// Makes two tries: first the whole text without its code fence, then the span from the first
// opening to the last closing brace, for an object with words around it. In 'Here {"a":1} ok' the
// braces stand at 5 and 11, so 7 characters are parsed. Two separate objects make a span that is
// not valid JSON and give none.
std::optional<DictationFieldMap> DictationParserService::extractJson(const QString &answerText)
{
    if (answerText.trimmed().isEmpty())
        return std::nullopt;
    QString body = answerText;
    static const QRegularExpression openingFence(QStringLiteral("^```(?:json)?\\s*"));
    static const QRegularExpression closingFence(QStringLiteral("\\s*```$"));
    // The patterns are not multiline, so only a fence at the very start and one at the end are
    // removed; a fence that follows other text is left to the brace search below.
    body.remove(openingFence);
    body.remove(closingFence);
    if (auto object = decodeObject(body.trimmed()))
        return fromJsonObject(*object);
    const qsizetype open = answerText.indexOf(QLatin1Char('{'));
    const qsizetype close = answerText.lastIndexOf(QLatin1Char('}'));
    if (open >= 0 && close > open) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(answerText.mid(open, close - open + 1).toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject())
            return fromJsonObject(doc.object());
    }
    return std::nullopt;
}

// Rule fields are the base, and a model's value wins unless it is blank: rules {a: "Jan"} with
// model {a: " ", b: "Anna"} give a = "Jan" and b = "Anna". Aliases are normalized again because
// the two sets have only now come together in one map.
DictationFieldMap DictationParserService::mergeFields(const DictationFieldMap &ruleFields,
                                                      const DictationFieldMap &modelFields)
{
    DictationFieldMap merged = ruleFields;
    for (const auto &[key, value] : modelFields.entries())
        if (!isBlankValue(value))
            merged.insert(key, value);
    DictationRules::normalizeParsedAliases(merged);
    return merged;
}

// Asks one service and reports through done once: with the fields of the first model that gives
// some, or with none when the key is empty, the candidates are used up or the time runs out. Error
// text is passed on only for the time-out; failed attempts are dealt with here. With an empty key,
// done runs before this method returns.
void DictationParserService::runService(Service service, const DictationModelSettings &settings, const QString &text,
                                        const QSet<QString> &keys, ServiceDone done)
{
    const bool gemini = service == Service::Gemini;
    const QString key = (gemini ? settings.geminiKey : settings.openRouterKey).trimmed();
    if (key.isEmpty()) {
        done(std::nullopt, QString());
        return;
    }
    const QStringList candidates =
        gemini ? geminiCandidates(settings.geminiModel) : openRouterCandidates(settings.openRouterModel);

    // State shared by the timer and the replies, which can come in either order; settled lets the
    // first outcome count and later ones be dropped.
    struct Run {
        bool settled = false;
        QTimer limit;
        ServiceDone done;
    };
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    const auto settle = [run](std::optional<DictationFieldMap> fields, const QString &error) {
        if (run->settled)
            return;
        run->settled = true;
        run->limit.stop();
        run->done(std::move(fields), error);
    };
    run->limit.setSingleShot(true);
    // serviceMs limits all candidates of the service together, while requestMs below limits a
    // single request. The time-out does not abort a request that is still running.
    const int serviceMs = m_timeouts.serviceMs;
    QObject::connect(&run->limit, &QTimer::timeout, this, [settle, serviceMs] {
        settle(std::nullopt, QStringLiteral("TimeoutException after %1 ms").arg(serviceMs));
    });
    run->limit.start(serviceMs);

    // Kept in a shared function so that the reply to one request can start the next. Requests thus
    // run one after another: candidate 1 is asked only once candidate 0 has failed or answered
    // without usable fields.
    auto attempt = std::make_shared<std::function<void(qsizetype)>>();
    *attempt = [this, run, settle, attempt, candidates, gemini, key, settings, text, keys](qsizetype index) {
        if (run->settled)
            return;
        if (index >= candidates.size()) {
            settle(std::nullopt, QString());
            return;
        }
        const QString model = candidates.at(index);
        QNetworkRequest request;
        QByteArray body;
        if (gemini) {
            request.setUrl(QUrl(joinUrl(settings.geminiHost, QStringLiteral("/v1beta/models/") + model
                                                                 + QStringLiteral(":generateContent"))));
            // The key travels in a header, so no address that may reach a log holds it.
            request.setRawHeader("x-goog-api-key", key.toUtf8());
            body = geminiBody(text);
        } else {
            request.setUrl(QUrl(joinUrl(settings.openRouterHost, QStringLiteral("/api/v1/chat/completions"))));
            request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
            request.setRawHeader("HTTP-Referer", settings.referer.toUtf8());
            request.setRawHeader("X-Title", "Sorvia Parish Management");
            body = openRouterBody(model, candidates, text);
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        HttpCallOptions options;
        options.timeoutMs = m_timeouts.requestMs;
        HttpCall::send(m_nam, request, "POST", body, options, this,
                       [run, settle, attempt, index, model, gemini, settings, keys](const ServiceHttpResponse &response) {
                           if (run->settled)
                               return; // the service's time is up: this answer is not awaited
                           const Attempt outcome = readAnswer(gemini, response, keys);
                           if (outcome.fields) {
                               settle(outcome.fields, QString());
                               return;
                           }
                           // A status other than 200 is logged for Gemini only, with no more than
                           // the model and the code. Error text passes through withoutKeys()
                           // before it is logged.
                           if (outcome.otherStatus != 0 && gemini)
                               debugLine(QStringLiteral("[DictationParser] Gemini %1 zwrócił kod %2")
                                             .arg(model)
                                             .arg(outcome.otherStatus));
                           else if (!outcome.error.isEmpty())
                               debugLine(withoutKeys(QStringLiteral("[DictationParser] %1 model %2 próba nieudana: %3")
                                                         .arg(gemini ? QStringLiteral("Gemini")
                                                                     : QStringLiteral("OpenRouter"),
                                                              model, outcome.error),
                                                     settings));
                           (*attempt)(index + 1);
                       });
    };
    (*attempt)(0);
}

// Chains the services: OpenRouter starts only from Gemini's callback, so with both keys set the
// wait can reach about twice serviceMs. done gets the fields of the first service that has some,
// or none when both fail. The log prefixes let each caller word its own messages.
void DictationParserService::askModels(const DictationModelSettings &settings, const QString &text,
                                       const QString &documentType, const QString &geminiLog,
                                       const QString &openRouterLog,
                                       std::function<void(std::optional<DictationFieldMap>)> done)
{
    // The callbacks can run after this object is gone, so they hold a guarded pointer; in that
    // case the caller is still answered, with none, instead of being left waiting.
    QPointer<DictationParserService> self(this);
    const QSet<QString> keys = dictationAnswerKeys(documentType);
    runService(Service::Gemini, settings, text, keys,
               [self, settings, text, keys, geminiLog, openRouterLog, done](std::optional<DictationFieldMap> gemini,
                                                                      const QString &error) {
                   if (gemini && !gemini->isEmpty()) {
                       done(gemini);
                       return;
                   }
                   if (!error.isEmpty())
                       debugLine(withoutKeys(geminiLog + error, settings));
                   if (!self) {
                       done(std::nullopt);
                       return;
                   }
                   self->runService(Service::OpenRouter, settings, text, keys,
                                    [settings, openRouterLog, done](std::optional<DictationFieldMap> openRouter,
                                                                    const QString &error) {
                                        if (openRouter && !openRouter->isEmpty()) {
                                            done(openRouter);
                                            return;
                                        }
                                        if (!error.isEmpty())
                                            debugLine(withoutKeys(openRouterLog + error, settings));
                                        done(std::nullopt);
                                    });
               });
}

QFuture<DictationFieldMap> DictationParserService::parseDictation(const QString &documentType, const QString &text)
{
    const QString cleaned = PolishSpeechSanitizer::clean(text);
    if (cleaned.trimmed().isEmpty())
        return QtFuture::makeReadyFuture(DictationFieldMap());
    // std::function must be copyable while QPromise can only be moved, so the callback holds it
    // through a shared pointer.
    auto promise = std::make_shared<QPromise<DictationFieldMap>>();
    promise->start();
    // The settings source is asked on each parse, so new values it returns count from the next
    // dictation on.
    askModels(m_settings(), cleaned, documentType, QStringLiteral("[DictationParser] Błąd Gemini, próba fallbacku: "),
              QStringLiteral("[DictationParser] Błąd OpenRouter, użycie wbudowanego parsera: "),
              [promise, cleaned, documentType](std::optional<DictationFieldMap> model) {
                  // Model failures end here: the rules parse the same cleaned text, so the future
                  // yields fields rather than an error.
                  promise->addResult(model ? *model : DictationRules::clientSideParse(cleaned, documentType));
                  promise->finish();
              });
    return promise->future();
}

// Delivers twice: onPreview gets the rule fields before this method returns, onFinal the merged
// ones once the models are done. Either callback may be empty. Blank text calls both at once with
// no fields and returns a finished future.
QFuture<DictationFieldMap> DictationParserService::parseDictationTwoPhase(FieldsCallback onFinal,
                                                                          FieldsCallback onPreview,
                                                                          const QString &documentType,
                                                                          const QString &text)
{
    const QString cleaned = PolishSpeechSanitizer::clean(text);
    if (cleaned.trimmed().isEmpty()) {
        if (onPreview)
            onPreview({});
        if (onFinal)
            onFinal({});
        return QtFuture::makeReadyFuture(DictationFieldMap());
    }
    // Computed before any request, these fields are the preview, the base of the merge and the
    // final result when no model gives fields.
    const DictationFieldMap rules = DictationRules::clientSideParse(cleaned, documentType);
    if (onPreview)
        onPreview(rules);
    auto promise = std::make_shared<QPromise<DictationFieldMap>>();
    promise->start();
    askModels(m_settings(), cleaned, documentType, QStringLiteral("[DictationParser] Gemini Faza 2 próba nieudana: "),
              QStringLiteral("[DictationParser] OpenRouter Faza 2 próba nieudana: "),
              [promise, rules, onFinal](std::optional<DictationFieldMap> model) {
                  const DictationFieldMap final = model ? mergeFields(rules, *model) : rules;
                  // onFinal runs before the promise is finished, so code waiting on the future
                  // already finds its effects in place.
                  if (onFinal)
                      onFinal(final);
                  promise->addResult(final);
                  promise->finish();
              });
    return promise->future();
}
