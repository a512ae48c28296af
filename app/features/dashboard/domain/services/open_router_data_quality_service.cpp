/*
 * Sends a batch of field values to a chat-completion service over HTTP and turns the reply into
 * suggestions keyed by item id. analyzeFieldsBatch creates a Call, which attempt and its reply
 * handler share, and attempt posts one request for the model the Call points at. A reply without a
 * usable suggestion moves the Call to the next model, whether it failed, timed out, was too long
 * or could not be parsed. When the models run out the future finishes with an empty result, which
 * callers have to read as no advice.
 */
#include "features/dashboard/domain/services/open_router_data_quality_service.h"

#include "base/config/environment.h"
#include "base/utils/product_info.h"
#include "data/local/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives a plain text for whichever JSON type the model chose: strings unchanged, objects and
// arrays as compact JSON, null and undefined as an empty string.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17).replace(QRegularExpression(u"\\.0+$"_s), QString());
    if (v.isBool())
        return v.toBool() ? u"true"_s : u"false"_s;
    if (v.isObject() || v.isArray())
        return QString::fromUtf8(v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

QString numberText(const QJsonValue &v)
{
    // Whole numbers without a fraction ("12", not "12.0").
    const double d = v.toDouble();
    // Below 9e15 a double holds whole numbers exactly, so the integer text loses nothing: 12.0
    // equals its integer 12 and gives "12", while 12.5 does not and is printed with up to 17
    // digits.
    if (d == double(qint64(d)) && std::abs(d) < 9e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
}

// Models may answer with a number where text was asked for; a postal number or an id then still
// comes out without a fraction or exponent.
QString toText(const QJsonValue &v) { return v.isDouble() ? numberText(v) : jsonText(v); }

// The id is what ties an answer back to its item, so it has to travel with the values.
db::JsonArray itemsArray(const QList<AssistantBatchItem> &items)
{
    db::JsonArray array;
    for (const auto &i : items)
        array.append(db::JsonObject{{u"id"_s, i.id},
                                    {u"field_key"_s, i.fieldKey},
                                    {u"original_value"_s, i.originalValue},
                                    {u"current_suggestion"_s, i.currentSuggestion}});
    return array;
}

} // namespace

AssistantSuggestion AssistantSuggestion::fromJson(const QJsonObject &object)
{
    AssistantSuggestion s;
    const QJsonValue value = object.value(u"suggested_value"_s);
    // A missing or null value leaves suggestedValue unset, which differs from an empty string the
    // model sent on purpose.
    if (!value.isUndefined() && !value.isNull())
        s.suggestedValue = toText(value);
    const QJsonValue explanation = object.value(u"explanation"_s);
    // Without an explanation the suggestion still gets a general note, so the issue does not end
    // up with a blank one.
    s.explanation = explanation.isUndefined() || explanation.isNull() ? u"Sugerowana korekta standaryzacyjna"_s
                                                                        : toText(explanation);
    return s;
}

// The order matters: attempt works through the list from the front.
QStringList OpenRouterDataQualitySettings::defaultModels()
{
    return {u"nvidia/nemotron-3.5-lightning:free"_s, u"google/gemma-4-26b-a4b-it:free"_s,
            u"qwen/qwen3.8-27b:free"_s,            u"inclusionai/ling-3.0-flash-sante:free"_s,
            u"inclusionai/ling-3.0-flash-fin:free"_s, u"stealth/space-bunny-alpha"_s,
            u"openrouter/free"_s};
}

OpenRouterDataQualitySettings OpenRouterDataQualitySettings::fromEnvironment()
{
    OpenRouterDataQualitySettings s;
    s.apiKey = Environment::openRouterApiKey();
    s.baseUrl = Environment::openRouterHost();
    s.models = defaultModels();
    // A comma-separated setting replaces the built-in list as a whole. "a, ,b" gives a and b: the
    // blank entry survives the split, since it holds a space, and is dropped by the trim test.
    if (const auto list = Environment::fromDotEnv(u"DATA_QUALITY_ASSISTANT_MODELS"_s)) {
        QStringList models;
        for (const QString &m : list->split(u',', Qt::SkipEmptyParts))
            if (!m.trimmed().isEmpty())
                models << m.trimmed();
        // A setting with nothing but commas and spaces keeps the default models, since an empty
        // list would switch the assistant off.
        if (!models.isEmpty())
            s.models = models;
    }
    s.referer = productWebAddress();
    s.webDomain = productWebDomain();
    s.exampleStreet = Environment::fromDotEnv(u"DATA_QUALITY_EXAMPLE_STREET"_s).value_or(u"Jana Pawła II"_s);
    return s;
}

// The state of one batch across its attempts. It lives in a shared pointer held by the reply
// handler, so it lasts as long as a request is under way.
struct OpenRouterDataQualityService::Call {
    QList<AssistantBatchItem> items;
    QPromise<AssistantSuggestions> promise;
    // Index of the model to try; it only moves up, which is what ends the retries.
    int model = 0;
    // To be called once per Call, after the promise was started: the result must be in place
    // before finish() wakes the waiting continuations.
    void finish(const AssistantSuggestions &result)
    {
        promise.addResult(result);
        promise.finish();
    }
};

OpenRouterDataQualityService::OpenRouterDataQualityService(OpenRouterDataQualitySettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_network(new QNetworkAccessManager(this))
{
}

OpenRouterDataQualityService::~OpenRouterDataQualityService() { dispose(); }

void OpenRouterDataQualityService::dispose()
{
    // The destructor calls this again after an explicit dispose, when the manager is already gone.
    if (!m_network)
        return;
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
        reply->abort();
    delete m_network;
    // Null is the sign for analyzeFieldsBatch and attempt that requests can no longer be sent.
    m_network = nullptr;
}

// Builds the fixed Polish instructions that go ahead of the items. Asking for bare JSON supports
// parseAssistantResponse, and the one-sentence explanation ends up as the note on an issue.
QString OpenRouterDataQualityService::systemText() const
{
    QStringList lines;
    lines << u"Jesteś modułem Inteligentnego Asystenta Jakości Danych w systemie kancelarii parafialnej Sorvia ("_s +
                 m_settings.webDomain + u")."_s;
    lines << u"Twoim zadaniem jest standaryzacja polskich nazw miejscowości, ulic, imion, nazwisk oraz analiza "
             u"poprawności i spójności metrykalnej."_s;
    lines << QString();
    lines << u"ZASADY:"_s;
    lines << u"1. Zawsze zwracaj poprawny, czysty format JSON."_s;
    lines << u"2. Zachowuj polskie znaki diakrytyczne (ą, ć, ę, ł, ń, ó, ś, ź, ż)."_s;
    lines << u"3. Standaryzuj nazwy miast i ulic do oficjalnych form w Polsce (np. \"ul. Lipowa\", \"Warszawa\", "
             u"\"Bielsko-Biała\")."_s;
    // Roman numerals are spelled out as a rule because ordinary title-casing would turn "II" into
    // "Ii".
    lines << u"4. Cyfry rzymskie (np. I, II, III, IV, V, VI, VII, VIII, IX, X, XI, XII, XVI, XXI) w nazwach ulic (np. "
             u"\"ul. "_s +
                 m_settings.exampleStreet +
                 u"\"), imionach i intencjach są w 100% poprawne i MUSZĄ zawsze pozostać wielkimi literami (nigdy "
                 u"\"Ii\", \"Iii\" czy \"Iv\")."_s;
    lines << u"5. Zwięźle wyjaśnij powód w języku polskim w polu \"explanation\" (maks. 1 zdanie)."_s;
    lines << u"6. NIE używaj w wypowiedziach słów: \"AI\", \"sztuczna inteligencja\", \"model\", \"LLM\", \"prompt\"."_s;
    return lines.join(u'\n') + u'\n';
}

// The format shown to the model and the keys read by parseAssistantResponse and
// AssistantSuggestion::fromJson belong together: renaming one here without the other loses the
// suggestions.
QString OpenRouterDataQualityService::userText(const QList<AssistantBatchItem> &items)
{
    const db::JsonObject payload{{u"task"_s, u"normalize_and_validate_parish_data"_s}, {u"items"_s, itemsArray(items)}};
    return u"Przeanalizuj poniższe pozycje z kartoteki parafialnej i zwróć JSON w formacie {\"suggestions\": [{\"id\": "
           u"\"...\", \"field_key\": \"...\", \"suggested_value\": \"...\", \"explanation\": \"...\", "
           u"\"is_high_confidence\": true}]}:\n"_s +
           QString::fromUtf8(payload.toJson());
}

QByteArray OpenRouterDataQualityService::requestBody(const QString &model, const QList<AssistantBatchItem> &items) const
{
    // The whole list goes along with the model of this attempt, so the service can fall back on
    // its side before attempt moves on here.
    db::JsonArray models;
    for (const QString &m : m_settings.models)
        models.append(m);
    db::JsonArray messages;
    messages.append(db::JsonObject{{u"role"_s, u"system"_s}, {u"content"_s, systemText()}});
    messages.append(db::JsonObject{{u"role"_s, u"user"_s}, {u"content"_s, userText(items)}});
    // An answer cut off by max_tokens is incomplete JSON; it fails to parse and counts as a failed
    // attempt. The low temperature keeps answers to the same items close to each other.
    const db::JsonObject body{{u"model"_s, model},
                              {u"models"_s, models},
                              {u"route"_s, u"fallback"_s},
                              {u"provider"_s, db::JsonObject{{u"zdr"_s, true}, {u"allow_fallbacks"_s, true}}},
                              {u"messages"_s, messages},
                              {u"max_tokens"_s, 1000},
                              {u"temperature"_s, 0.1},
                              {u"response_format"_s, db::JsonObject{{u"type"_s, u"json_object"_s}}}};
    return body.toJson();
}

// Reads the model's text leniently: an object with "suggestions" or "items", or a bare array. Text
// that is not JSON gives an empty result, which makes attempt try the next model.
AssistantSuggestions OpenRouterDataQualityService::parseAssistantResponse(const QString &text)
{
    // Models often wrap JSON in a Markdown fence. Multiline mode lets the patterns match at the
    // start of a line, so a json fence line before the array and a closing fence after it both go,
    // leaving the array alone.
    static const QRegularExpression fenceOpen(u"^```json\\s*"_s, QRegularExpression::MultilineOption);
    static const QRegularExpression fenceClose(u"^```[ \\t]*$\\n?"_s, QRegularExpression::MultilineOption);
    QString cleaned = text;
    cleaned.remove(fenceOpen);
    cleaned.remove(fenceClose);
    cleaned = cleaned.trimmed();

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(cleaned.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    QJsonArray elements;
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        QJsonValue list = o.value(u"suggestions"_s);
        // A null "suggestions" is treated like a missing one and gives "items" its chance.
        if (list.isUndefined() || list.isNull())
            list = o.value(u"items"_s);
        if (!list.isUndefined() && !list.isNull()) {
            if (!list.isArray())
                return {};
            elements = list.toArray();
        }
    } else if (doc.isArray()) {
        elements = doc.array();
    }
    AssistantSuggestions result;
    for (const QJsonValue &e : elements) {
        // A malformed element is skipped on its own; the other suggestions of the answer remain
        // usable.
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        const QJsonValue idValue = o.value(u"id"_s);
        if (idValue.isUndefined() || idValue.isNull())
            continue;
        // A model may return the id as a number: 7 becomes "7" and still matches the item's text
        // id.
        const QString id = toText(idValue);
        if (id.isEmpty())
            continue;
        result.insert(id, AssistantSuggestion::fromJson(o));
    }
    return result;
}

// The returned future may already be finished: without a key, items, models or network manager the
// call ends empty before anything is sent.
QFuture<AssistantSuggestions> OpenRouterDataQualityService::analyzeFieldsBatch(const QList<AssistantBatchItem> &items)
{
    auto call = std::make_shared<Call>();
    call->items = items;
    call->promise.start();
    QFuture<AssistantSuggestions> future = call->promise.future();
    if (m_settings.apiKey.trimmed().isEmpty() || items.isEmpty() || !m_network || m_settings.models.isEmpty()) {
        call->finish({});
        return future;
    }
    attempt(call);
    return future;
}

void OpenRouterDataQualityService::attempt(std::shared_ptr<Call> call)
{
    // Ends the chain of retries. With seven models the indexes 0 to 6 are tried, and at 7 the call
    // finishes empty.
    if (!m_network || call->model >= m_settings.models.size()) {
        call->finish({});
        return;
    }
    const QString model = m_settings.models.at(call->model);
    QNetworkRequest request(QUrl(m_settings.baseUrl + u"/api/v1/chat/completions"_s));
    // Trimmed because a stray line break around the configured key would not belong in a header
    // value.
    request.setRawHeader("Authorization", "Bearer " + m_settings.apiKey.trimmed().toUtf8());
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    request.setRawHeader("HTTP-Referer", m_settings.referer.toUtf8());
    request.setRawHeader("X-Title", "Sorvia Modul Jakosci Danych");
    // Qt's own time-out counts inactivity; the limits below are ours.
    request.setTransferTimeout(0);
    QNetworkReply *reply = m_network->post(request, requestBody(model, call->items));

    // Connection, response head and body each have their own limit.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] { reply->abort(); });
    timer->start(m_settings.connectTimeoutMs);
    const int headMs = m_settings.headTimeoutMs;
    const int bodyMs = m_settings.bodyTimeoutMs;
    // Starting a running timer restarts it, so the one timer serves the three phases in turn, each
    // with its own limit.
    QObject::connect(reply, &QNetworkReply::requestSent, timer, [timer, headMs] { timer->start(headMs); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, [timer, bodyMs] {
        // metaDataChanged can be emitted more than once; the property marks that the body phase
        // has begun, so later signals do not extend its limit.
        if (!timer->property("body").toBool()) {
            timer->setProperty("body", true);
            timer->start(bodyMs);
        }
    });

    const qint64 maxBody = m_settings.maxBodyBytes;
    // Stops an oversized body while it is still arriving, not after it has been downloaded.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBody](qint64 received, qint64) {
        if (received > maxBody)
            reply->abort();
    });

    // Runs for success, network errors and the aborts above alike, so each attempt has this one
    // exit: finish the call or go on to the next model.
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, call, maxBody] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        AssistantSuggestions result;
        // The one byte beyond the limit tells a full body from one that is too long: with a limit
        // of 100, reading 101 bytes means the reply is refused.
        const QByteArray raw = reply->read(maxBody + 1);
        if (reply->error() == QNetworkReply::NoError && status == 200 && raw.size() <= maxBody) {
            auto decoder = QStringDecoder(QStringDecoder::Utf8);
            const QString body = decoder(raw);
            // Asked after the decoding, since the error state is known only once the bytes have
            // gone through. Invalid UTF-8 is refused here, not passed on with replacement
            // characters.
            if (!decoder.hasError()) {
                const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
                if (doc.isObject()) {
                    const QJsonValue choices = doc.object().value(u"choices"_s);
                    if (choices.isArray() && !choices.toArray().isEmpty()) {
                        const QJsonValue message = choices.toArray().first().toObject().value(u"message"_s);
                        const QJsonValue content = message.toObject().value(u"content"_s);
                        // The text sits in the first choice's message. If a key on the way is
                        // missing, Qt's JSON lookups give undefined, the text becomes empty and so
                        // does the result.
                        result = parseAssistantResponse(content.isUndefined() || content.isNull() ? QString()
                                                                                                  : toText(content));
                    }
                }
            }
        }
        // A well-formed reply with no suggestions counts as a failure too, and the next model is
        // asked.
        if (!result.isEmpty()) {
            call->finish(result);
            return;
        }
        ++call->model;
        attempt(call);
    });
}
