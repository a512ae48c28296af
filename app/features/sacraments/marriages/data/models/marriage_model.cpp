/*
 * Reads a backend JSON row into a marriage act and writes an act back as JSON. fromJson fetches
 * each value by key, tries alternate keys where a field has them, and passes the raw value through
 * small readers that decide what counts as absent. Texts and dates are read leniently and fall
 * back, whereas the two flags and the banns list are strict and throw MarriageFormatError. The
 * order inside fromJson matters, because the creation time serves as fallback for other dates.
 */
#include "features/sacraments/marriages/data/models/marriage_model.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace marriages {

namespace {

// A key that is not in the object gives an Undefined value, not Null, which is why missing() tests
// for both.
QJsonValue at(const QJsonObject &json, const char *key) { return json.value(QLatin1String(key)); }

bool missing(const QJsonValue &v) { return v.isNull() || v.isUndefined(); }

// The first key's value unless it is missing or null (an empty text stays).
QJsonValue firstPresent(const QJsonObject &json, const char *key, const char *alternate)
{
    // With husband_first_name "" and groom_first_name "Jan" the result is "": only null or no key
    // at all leads to the alternate.
    const QJsonValue v = at(json, key);
    return missing(v) ? at(json, alternate) : v;
}

// Gives any JSON value a text, so a certificate number sent as the number 12 reads as "12".
QString textForm(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        const qint64 whole = static_cast<qint64>(d);
        // Whole numbers are printed without a fraction or exponent. Others get 17 significant
        // digits, enough to restore the same double, though 0.1 then reads as 0.10000000000000001.
        return double(whole) == d ? QString::number(whole) : QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        // QJsonDocument holds only an array or an object at its top, hence the two branches; the
        // compact form keeps the text on one line.
        return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// A missing flag means false, but a present one must be a real boolean: the text "true" or the
// number 1 throws. Guessing here could bring a deleted act back.
bool readFlag(const QJsonObject &json, const char *key)
{
    const QJsonValue v = at(json, key);
    if (missing(v))
        return false;
    if (!v.isBool())
        throw MarriageFormatError(QStringLiteral("\"%1\" nie jest wartością logiczną").arg(QLatin1String(key)).toStdString());
    return v.toBool();
}

// Missing gives nullopt and [] gives an empty list. One bad element rejects the whole row, so a
// partly read list is never passed on as complete.
std::optional<QList<db::DateTime>> readBanns(const QJsonObject &json)
{
    const QJsonValue v = at(json, "banns_published_dates");
    if (missing(v))
        return std::nullopt;
    if (!v.isArray())
        throw MarriageFormatError("\"banns_published_dates\" nie jest listą");
    QList<db::DateTime> dates;
    for (const QJsonValue &e : v.toArray()) {
        // Only texts are parsed; a number or null among the elements takes the same error path as
        // an unreadable date.
        const auto d = e.isString() ? db::DateTime::parseIso8601(e.toString()) : std::nullopt;
        if (!d)
            throw MarriageFormatError("\"banns_published_dates\" zawiera element, który nie jest datą");
        dates.append(*d);
    }
    return dates;
}

} // namespace

// Treats "" like a missing value, which lets callers go on to the next key and keeps empty texts
// out of optional fields.
std::optional<QString> MarriageModel::stringOrNull(const QJsonValue &v)
{
    if (missing(v))
        return std::nullopt;
    QString text = textForm(v);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString MarriageModel::stringOrEmpty(const QJsonValue &v) { return missing(v) ? QString() : textForm(v); }

// An unreadable date gives nullopt just like a missing one, so it raises no error and
// requiredDateTime can try its next source.
std::optional<db::DateTime> MarriageModel::dateTimeOrNull(const QJsonValue &v)
{
    if (missing(v))
        return std::nullopt;
    const QString text = textForm(v);
    if (text.isEmpty())
        return std::nullopt;
    return db::DateTime::parseIso8601(text);
}

// Tries first, second and fallback in that order. It never fails: with none of them usable the act
// gets the current UTC time.
db::DateTime MarriageModel::requiredDateTime(const QJsonValue &first, const QJsonValue &second,
                                             const std::optional<db::DateTime> &fallback)
{
    if (auto d = dateTimeOrNull(first))
        return *d;
    if (auto d = dateTimeOrNull(second))
        return *d;
    if (fallback)
        return *fallback;
    return db::DateTime::nowUtc();
}

MarriageModel MarriageModel::fromJson(const QJsonObject &json)
{
    // Unlike firstPresent, this also skips an empty text: marriage_place "" with place_of_marriage
    // "Kraków" gives "Kraków".
    const auto textOr = [&](const char *key, const char *alternate) {
        auto v = stringOrNull(at(json, key));
        return v ? v : stringOrNull(at(json, alternate));
    };
    MarriageModel m;
    // Must be read first, since the next two lines fall back on it. A row with created_at
    // 2024-05-01 and no other dates gets that day for updatedAt and marriageDate too.
    m.createdAt = requiredDateTime(at(json, "created_at"), at(json, "createdAt"), std::nullopt);
    m.updatedAt = requiredDateTime(at(json, "updated_at"), at(json, "updatedAt"), m.createdAt);
    m.marriageDate = requiredDateTime(at(json, "marriage_date"), at(json, "date_of_marriage"), m.createdAt);
    m.marriagePlace = textOr("marriage_place", "place_of_marriage");
    // Three keys are tried in turn. The last is read with stringOrEmpty, because the number is a
    // plain text that is "" when no key has one.
    if (auto n = textOr("certificate_number", "document_number"))
        m.certificateNumber = *n;
    else
        m.certificateNumber = stringOrEmpty(at(json, "series_number"));
    // "minister" is what this program sends; other clients' rows may carry only that.
    m.priestPerforming = textOr("priest_performing", "given_by");
    if (!m.priestPerforming)
        m.priestPerforming = stringOrNull(at(json, "minister"));
    m.id = stringOrEmpty(at(json, "id"));
    m.parishId = stringOrEmpty(firstPresent(json, "parish_id", "parishId"));
    m.husbandFirstName = stringOrEmpty(firstPresent(json, "husband_first_name", "groom_first_name"));
    m.husbandLastName = stringOrEmpty(firstPresent(json, "husband_last_name", "groom_last_name"));
    m.husbandReligion = stringOrNull(at(json, "husband_religion"));
    m.husbandBirthDate = dateTimeOrNull(at(json, "husband_birth_date"));
    m.husbandBirthPlace = stringOrNull(at(json, "husband_birth_place"));
    m.wifeFirstName = stringOrEmpty(firstPresent(json, "wife_first_name", "bride_first_name"));
    m.wifeLastName = stringOrEmpty(firstPresent(json, "wife_last_name", "bride_last_name"));
    m.wifeReligion = stringOrNull(at(json, "wife_religion"));
    m.wifeBirthDate = dateTimeOrNull(at(json, "wife_birth_date"));
    m.wifeBirthPlace = stringOrNull(at(json, "wife_birth_place"));
    m.husbandWitnessName = textOr("husband_witness_name", "groom_witness");
    m.wifeWitnessName = textOr("wife_witness_name", "bride_witness");
    m.bannsPublishedDates = readBanns(json);
    m.notes = stringOrNull(at(json, "notes"));
    m.isSynced = readFlag(json, "is_synced");
    m.isDeleted = readFlag(json, "is_deleted");
    return m;
}

// Where fromJson knows several keys for a value, the one it tries first is written, so the output
// can be read back. An optional text holding "" comes back as absent.
db::JsonObject MarriageModel::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("parish_id"), parishId},
        {QStringLiteral("husband_first_name"), husbandFirstName},
        {QStringLiteral("husband_last_name"), husbandLastName},
        {QStringLiteral("husband_religion"), textOrNull(husbandReligion)},
        {QStringLiteral("husband_birth_date"), isoTextOrNull(husbandBirthDate)},
        {QStringLiteral("husband_birth_place"), textOrNull(husbandBirthPlace)},
        {QStringLiteral("wife_first_name"), wifeFirstName},
        {QStringLiteral("wife_last_name"), wifeLastName},
        {QStringLiteral("wife_religion"), textOrNull(wifeReligion)},
        {QStringLiteral("wife_birth_date"), isoTextOrNull(wifeBirthDate)},
        {QStringLiteral("wife_birth_place"), textOrNull(wifeBirthPlace)},
        {QStringLiteral("marriage_date"), isoText(marriageDate)},
        {QStringLiteral("marriage_place"), textOrNull(marriagePlace)},
        {QStringLiteral("certificate_number"), certificateNumber},
        {QStringLiteral("priest_performing"), textOrNull(priestPerforming)},
        {QStringLiteral("husband_witness_name"), textOrNull(husbandWitnessName)},
        {QStringLiteral("wife_witness_name"), textOrNull(wifeWitnessName)},
        {QStringLiteral("banns_published_dates"), isoListOrNull(bannsPublishedDates)},
        {QStringLiteral("notes"), textOrNull(notes)},
        {QStringLiteral("created_at"), isoText(createdAt)},
        {QStringLiteral("updated_at"), isoText(updatedAt)},
        {QStringLiteral("is_synced"), isSynced},
        {QStringLiteral("is_deleted"), isDeleted},
    };
}

} // namespace marriages
