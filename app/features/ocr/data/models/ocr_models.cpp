/*
 * Reads the recognition service's JSON answers into typed records, and turns one parish record
 * into JSON and back. A body passes through parseOcrJsonObject, which demands an object at the
 * top, and then through the fromJson functions, which fetch their fields with the small typed
 * readers of the anonymous namespace. Those readers return nullopt for an absent value, so the
 * caller picks the default, and throw OcrFormatException for a value of the wrong type, which ends
 * the whole reading. No state is kept between calls.
 */
#include "features/ocr/data/models/ocr_models.h"

#include <QLocale>

namespace {

// Being noreturn, it lets the readers below convert the value right after their type check without
// another branch. The message names only the key, not the path: a bad "confidence" inside the
// third record is reported just as "confidence".
[[noreturn]] void unreadable(const QString &key, const char *expected)
{
    throw OcrFormatException(QStringLiteral("Nieczytelna odpowiedź serwisu OCR: pole \"%1\" nie jest typu %2.")
                                 .arg(key, QLatin1String(expected)));
}

// Missing and null are the same: no value.
std::optional<db::JsonValue> present(const db::JsonObject &json, const QString &key)
{
    // Asked first, so nothing here depends on what value() gives for an unknown key.
    if (!json.contains(key))
        return std::nullopt;
    db::JsonValue v = json.value(key);
    if (v.isNull())
        return std::nullopt;
    return v;
}

// An empty text is still a value: for {"backend": ""} the caller gets "", not nullopt, and its
// value_or default does not apply.
std::optional<QString> textOf(const db::JsonObject &json, const QString &key)
{
    auto v = present(json, key);
    if (!v)
        return std::nullopt;
    if (!v->isString())
        unreadable(key, "text");
    return v->toString();
}

// A number literal without fraction or exponent.
std::optional<qint64> integer(const db::JsonObject &json, const QString &key)
{
    auto v = present(json, key);
    if (!v)
        return std::nullopt;
    if (!v->isInteger())
        unreadable(key, "integer");
    return v->toInteger();
}

std::optional<double> number(const db::JsonObject &json, const QString &key)
{
    auto v = present(json, key);
    if (!v)
        return std::nullopt;
    if (!v->isNumber())
        unreadable(key, "number");
    return v->toDouble();
}

std::optional<bool> boolean(const db::JsonObject &json, const QString &key)
{
    auto v = present(json, key);
    if (!v)
        return std::nullopt;
    if (!v->isBool())
        unreadable(key, "boolean");
    return v->toBool();
}

std::optional<db::JsonObject> object(const db::JsonObject &json, const QString &key)
{
    auto v = present(json, key);
    if (!v)
        return std::nullopt;
    if (!v->isObject())
        unreadable(key, "object");
    return v->toObject();
}

std::optional<db::JsonArray> array(const db::JsonObject &json, const QString &key)
{
    auto v = present(json, key);
    if (!v)
        return std::nullopt;
    if (!v->isArray())
        unreadable(key, "array");
    return v->toArray();
}

// Elements of a list of names: texts, and numbers or booleans in their text form.
QStringList texts(const db::JsonObject &json, const QString &key)
{
    // A missing, null or empty list all give an empty result, so callers cannot tell them apart.
    QStringList out;
    const auto items = array(json, key);
    if (!items)
        return out;
    for (const db::JsonValue &item : *items) {
        switch (item.type()) {
        case db::JsonValue::Type::String: out << item.toString(); break;
        case db::JsonValue::Type::Integer: out << QString::number(item.toInteger()); break;
        case db::JsonValue::Type::Double:
            // The shortest form that still reads back as the same double: 0.1 becomes "0.1", with
            // no trailing digits.
            out << QString::number(item.toDouble(), 'g', QLocale::FloatingPointShortest);
            break;
        case db::JsonValue::Type::Bool: out << (item.toBool() ? QStringLiteral("true") : QStringLiteral("false")); break;
        // Null counts as absent for a field but not for an element: one null, object or array
        // inside the list makes the whole answer unreadable.
        default: unreadable(key, "array of texts");
        }
    }
    return out;
}

// The default JsonValue is the null that present() later reads back as nullopt.
db::JsonValue optionalText(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); }

db::JsonValue textArray(const QStringList &list)
{
    db::JsonArray out;
    for (const QString &s : list)
        out << db::JsonValue(s);
    return out;
}

} // namespace

OcrResultModel OcrResultModel::fromJson(const db::JsonObject &json)
{
    OcrResultModel m;
    // An answer without "text" and a page with no text both end as an empty string.
    m.text = textOf(json, QStringLiteral("text")).value_or(QString());
    // Not held, but still checked.
    (void)number(json, QStringLiteral("confidence"));
    (void)integer(json, QStringLiteral("page_count"));
    (void)integer(json, QStringLiteral("elapsed_ms"));
    (void)boolean(json, QStringLiteral("cache_hit"));
    (void)textOf(json, QStringLiteral("fingerprint"));
    (void)textOf(json, QStringLiteral("filename"));
    (void)textOf(json, QStringLiteral("kind"));
    return m;
}

// Keeps the records in the order of the answer. A missing or null list gives no records, but a
// single malformed record throws, so a partly read page is never returned.
ParishPageExtractionDto ParishPageExtractionDto::fromJson(const db::JsonObject &json)
{
    ParishPageExtractionDto m;
    if (const auto records = array(json, QStringLiteral("records"))) {
        for (const db::JsonValue &item : *records) {
            // Null elements are refused here too, since they are not objects.
            if (!item.isObject())
                unreadable(QStringLiteral("records"), "array of objects");
            m.records << parishRecordFromJson(item.toObject());
        }
    }
    (void)integer(json, QStringLiteral("total_records_found"));
    // Nothing from the metrics is kept. They are read only so that a value of the wrong type is
    // noticed.
    if (const auto metrics = object(json, QStringLiteral("metrics"))) {
        (void)integer(*metrics, QStringLiteral("prompt_tokens"));
        (void)integer(*metrics, QStringLiteral("completion_tokens"));
        (void)integer(*metrics, QStringLiteral("total_tokens"));
        (void)number(*metrics, QStringLiteral("estimated_cost_usd"));
        (void)textOf(*metrics, QStringLiteral("model_used"));
        (void)boolean(*metrics, QStringLiteral("cached"));
    }
    return m;
}

ProcessParishRecordResponseDto ProcessParishRecordResponseDto::fromJson(const db::JsonObject &json)
{
    ProcessParishRecordResponseDto m;
    const auto raw = object(json, QStringLiteral("raw_ocr"));
    // "raw_ocr" is the one field that must be there; null counts as missing as well.
    if (!raw)
        throw OcrFormatException(QStringLiteral("Nieczytelna odpowiedź serwisu OCR: brak pola \"raw_ocr\"."));
    m.rawOcr = OcrResultModel::fromJson(*raw);
    // A missing extraction is read as an empty object, which gives an empty list of records
    // instead of an error.
    m.extraction = ParishPageExtractionDto::fromJson(object(json, QStringLiteral("extraction")).value_or(db::JsonObject()));
    return m;
}

ProcessParishRecordResponseDto ProcessParishRecordResponseDto::fromBody(const QByteArray &body)
{
    return fromJson(parseOcrJsonObject(body));
}

OcrServiceInfo OcrServiceInfo::fromJson(const db::JsonObject &json)
{
    // Holds the member initialisers of the struct, so the defaults are written in one place only.
    // With {"base_size": null}, for example, baseSize stays 1024.
    OcrServiceInfo d;
    OcrServiceInfo m;
    m.backend = textOf(json, QStringLiteral("backend")).value_or(d.backend);
    m.modelName = textOf(json, QStringLiteral("model_name")).value_or(d.modelName);
    m.baseSize = integer(json, QStringLiteral("base_size")).value_or(d.baseSize);
    m.imageSize = integer(json, QStringLiteral("image_size")).value_or(d.imageSize);
    m.cropMode = boolean(json, QStringLiteral("crop_mode")).value_or(d.cropMode);
    m.maxLength = integer(json, QStringLiteral("max_length")).value_or(d.maxLength);
    m.ngramWindow = integer(json, QStringLiteral("ngram_window")).value_or(d.ngramWindow);
    m.maxUploadBytes = integer(json, QStringLiteral("max_upload_bytes")).value_or(d.maxUploadBytes);
    m.maxConcurrentJobs = integer(json, QStringLiteral("max_concurrent_jobs")).value_or(d.maxConcurrentJobs);
    return m;
}

// The counterpart of parishRecordFromJson; the keys in both must stay the same. An absent field is
// written as null and an empty one as "", so the difference survives writing and reading back.
db::JsonObject parishRecordToJson(const ParishRecordDto &dto)
{
    db::JsonObject o;
    o.insert(QStringLiteral("sacrament_type"), dto.sacramentType);
    o.insert(QStringLiteral("act_number"), optionalText(dto.actNumber));
    o.insert(QStringLiteral("date_of_sacrament"), optionalText(dto.dateOfSacrament));
    o.insert(QStringLiteral("date_of_birth"), optionalText(dto.dateOfBirth));
    o.insert(QStringLiteral("first_name"), optionalText(dto.firstName));
    o.insert(QStringLiteral("last_name"), optionalText(dto.lastName));
    o.insert(QStringLiteral("father_name"), optionalText(dto.fatherName));
    o.insert(QStringLiteral("mother_name"), optionalText(dto.motherName));
    o.insert(QStringLiteral("godparents_or_witnesses"), textArray(dto.godparentsOrWitnesses));
    o.insert(QStringLiteral("place_or_parish"), optionalText(dto.placeOrParish));
    o.insert(QStringLiteral("notes"), optionalText(dto.notes));
    o.insert(QStringLiteral("confidence"), db::JsonValue(dto.confidence));
    o.insert(QStringLiteral("validation_warnings"), textArray(dto.validationWarnings));
    return o;
}

// Reads the records of a service answer as well as those written by parishRecordToJson. Absent
// texts stay absent, except for the sacrament type.
ParishRecordDto parishRecordFromJson(const db::JsonObject &json)
{
    ParishRecordDto d;
    d.sacramentType = textOf(json, QStringLiteral("sacrament_type")).value_or(QStringLiteral("chrzest"));
    d.actNumber = textOf(json, QStringLiteral("act_number"));
    d.dateOfSacrament = textOf(json, QStringLiteral("date_of_sacrament"));
    d.dateOfBirth = textOf(json, QStringLiteral("date_of_birth"));
    d.firstName = textOf(json, QStringLiteral("first_name"));
    d.lastName = textOf(json, QStringLiteral("last_name"));
    d.fatherName = textOf(json, QStringLiteral("father_name"));
    d.motherName = textOf(json, QStringLiteral("mother_name"));
    d.godparentsOrWitnesses = texts(json, QStringLiteral("godparents_or_witnesses"));
    d.placeOrParish = textOf(json, QStringLiteral("place_or_parish"));
    d.notes = textOf(json, QStringLiteral("notes"));
    // 0.9 stands in for a missing confidence. A given value is taken as it is, without clamping.
    d.confidence = number(json, QStringLiteral("confidence")).value_or(0.9);
    d.validationWarnings = texts(json, QStringLiteral("validation_warnings"));
    return d;
}

db::JsonObject parseOcrJsonObject(const QByteArray &body)
{
    QString error;
    const auto value = db::JsonValue::parse(body, &error);
    if (!value)
        throw OcrFormatException(QStringLiteral("Nieczytelna odpowiedź serwisu OCR: ") + error);
    // Valid JSON is not enough: a body of [] or 42 parses, but is refused here.
    if (!value->isObject())
        throw OcrFormatException(QStringLiteral("Nieczytelna odpowiedź serwisu OCR: oczekiwano obiektu JSON."));
    return value->toObject();
}
