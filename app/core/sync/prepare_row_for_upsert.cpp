// The wire mapping from a local row map to the backend's column layout.
#include "core/sync/postgrest_api.h"

#include "data/local/date_time.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <initializer_list>

namespace {

using db::JsonObject;
using db::JsonValue;

// The UTC time spec is what makes Qt end the text with Z, as in 2024-05-01T10:00:00.000Z, so the
// value names one instant whatever the computer's zone.
QString nowUtcIso() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

// Absent and null count alike, but an empty string counts as filled, so fill() leaves it in place.
bool isEmpty(const JsonObject &row, const QString &key) { return !row.contains(key) || row.value(key).isNull(); }
// Stricter than isEmpty: a number, a null and an empty string all fail this test.
bool isNonEmptyText(const JsonValue &v) { return v.isString() && !v.toString().isEmpty(); }

// Gives text for columns that are sent as text: the integer 12 becomes "12", a double takes the
// shortest digits that read back to the same value, and null gives an empty string rather than the
// word null.
QString textOf(const JsonValue &v)
{
    switch (v.type()) {
    case JsonValue::Type::String: return v.toString();
    case JsonValue::Type::Integer: return QString::number(v.toInteger());
    case JsonValue::Type::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case JsonValue::Type::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Type::Null: return {};
    // Whatever is left, such as an object, goes out as its JSON text.
    default: return QString::fromUtf8(v.toJson());
    }
}

// Outgoing rows carry their date-times as epoch milliseconds.
QString isoOfMillis(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

// When `key` is empty: the first candidate that is not null, else the default (when given).
void fill(JsonObject &row, const QString &key, std::initializer_list<const char *> from,
          std::optional<JsonValue> fallback = std::nullopt, bool asText = false)
{
    // A value already under the backend's key wins over any local source.
    if (!isEmpty(row, key))
        return;
    // The order of the list is the priority: for {"priest_performing", "given_by"} the second is
    // read only when the first gives null. An empty string is not null, so it ends the search and
    // is copied.
    for (const char *candidate : from) {
        const JsonValue v = row.value(QLatin1String(candidate));
        if (!v.isNull()) {
            row.insert(key, asText ? JsonValue(textOf(v)) : v);
            return;
        }
    }
    // Without a fallback the key stays as it was, absent or null. A fallback that itself holds
    // null is still inserted, which is how prepareBaptism sends an explicit null.
    if (fallback)
        row.insert(key, asText ? JsonValue(textOf(*fallback)) : *fallback);
}

// A row marked deleted that holds nothing but what marks the deletion.
bool isTombstone(const JsonObject &row)
{
    if (!row.value(QStringLiteral("is_deleted")).toBool())
        return false;
    static const QStringList marks{QStringLiteral("id"), QStringLiteral("parish_id"), QStringLiteral("is_deleted"),
                                   QStringLiteral("updated_at"), QStringLiteral("updated_by"), QStringLiteral("deleted_at")};
    // Names alone are compared, not values: id, is_deleted and updated_at make a tombstone, but
    // the same row with a null minister does not and goes through its table's full mapping.
    for (const auto &member : row)
        if (!marks.contains(member.first))
            return false;
    return true;
}

// Copy what is needed from a local key before dropping it here; the other way round its value
// would be lost.
void removeKeys(JsonObject &row, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        row.remove(QLatin1String(k));
}

QString joinedName(const JsonObject &row, const char *first, const char *last)
{
    // Trimming covers a missing half: "Anna" without a last name gives "Anna", and two missing
    // halves give an empty string rather than a lone space.
    return (textOf(row.value(QLatin1String(first))) + QLatin1Char(' ') + textOf(row.value(QLatin1String(last))))
        .trimmed();
}

// A date-time value as ISO text: a non-empty text as it is, epoch milliseconds converted.
QString dateTimeText(const JsonValue &v)
{
    if (isNonEmptyText(v))
        return v.toString();
    if (v.isNumber())
        return isoOfMillis(v.toInteger());
    // An empty result means no usable date, and prepareMarriage then tries its next source.
    return {};
}

void prepareMarriage(JsonObject &row)
{
    QString candidate = dateTimeText(row.value(QStringLiteral("date_of_marriage")));
    if (candidate.isEmpty())
        candidate = dateTimeText(row.value(QStringLiteral("marriageDate")));
    // A marriage_date key already in the row, whatever it holds, keeps the candidate out; the
    // check below then judges its value.
    if (!candidate.isEmpty() && !row.contains(QStringLiteral("marriage_date")))
        row.insert(QStringLiteral("marriage_date"), candidate);
    // Anything but a non-empty text is replaced by the creation time, or by the present moment
    // when that is missing too, so the column leaves with a text.
    if (!isNonEmptyText(row.value(QStringLiteral("marriage_date")))) {
        const QString created = dateTimeText(row.value(QStringLiteral("created_at")));
        row.insert(QStringLiteral("marriage_date"), created.isEmpty() ? nowUtcIso() : created);
    }
    fill(row, QStringLiteral("minister"), {"priest_performing", "given_by"}, JsonValue(""), true);
    // The empty list means that no local key feeds this column: it keeps its own value or gets the
    // default.
    fill(row, QStringLiteral("series_number"), {}, JsonValue(""));
    fill(row, QStringLiteral("document_number"), {"certificate_number"}, JsonValue(""), true);
    fill(row, QStringLiteral("groom_witness"), {"husband_witness_name"}, JsonValue(""), true);
    fill(row, QStringLiteral("bride_witness"), {"wife_witness_name"}, JsonValue(""), true);
    // marriage_place is dropped whether or not it was copied; a place_of_marriage already filled
    // wins, and the local key would otherwise go up beside it.
    if (row.contains(QStringLiteral("marriage_place"))) {
        fill(row, QStringLiteral("place_of_marriage"), {"marriage_place"});
        row.remove(QStringLiteral("marriage_place"));
    }
    // The banns dates have no backend pair: they go up under their own name.
    removeKeys(row, {"certificate_number", "husband_witness_name", "wife_witness_name", "priest_performing",
                     "bannsPublishedDates", "banns_published_dates_end"});
}

void prepareBaptism(JsonObject &row)
{
    // A priest's field the row carries empty goes up empty: the backend's older value would
    // else come back down over the cleared one.
    for (const auto &[remote, local] : {std::pair{"minister_title", "priest_title"}, {"minister_entries", "priest_entries"},
                                        {"minister_first_name", "priest_first_name"},
                                        {"minister_last_name", "priest_last_name"}}) {
        // Separates two cases that the value alone would merge: a null priest_title sends
        // minister_title as null, while a row without priest_title leaves minister_title out.
        const bool carried = row.contains(QLatin1String(local));
        fill(row, QLatin1String(remote), {local}, carried ? std::optional(JsonValue(nullptr)) : std::nullopt);
    }
    fill(row, QStringLiteral("place_of_baptism"), {"birth_place"}, JsonValue(""));
    // Must follow the loop above, which may just have filled minister_first_name and
    // minister_last_name from the priest's keys.
    if (isEmpty(row, QStringLiteral("minister")))
        row.insert(QStringLiteral("minister"), joinedName(row, "minister_first_name", "minister_last_name"));
    fill(row, QStringLiteral("document_number"), {"baptism_number"}, JsonValue(""));
    removeKeys(row, {"priest_title", "priest_entries", "priest_first_name", "priest_last_name", "baptism_number"});
}

void prepareConfirmation(JsonObject &row)
{
    fill(row, QStringLiteral("minister"), {"bishop_performing", "given_by"}, JsonValue(""), true);
    if (row.contains(QStringLiteral("confirmation_place"))) {
        fill(row, QStringLiteral("place_of_confirmation"), {"confirmation_place"});
        row.remove(QStringLiteral("confirmation_place"));
    }
    fill(row, QStringLiteral("confirmation_date"), {"date_of_confirmation", "created_at"}, JsonValue(nowUtcIso()));
    // The default differs from that of a marriage, which gets an empty string here.
    fill(row, QStringLiteral("series_number"), {}, JsonValue("N/A"));
    fill(row, QStringLiteral("document_number"), {"certificate_number"}, JsonValue(""));
    // witness_name is tried before witness. The second witness has no local source, so it goes up
    // empty unless the row already has witness2.
    fill(row, QStringLiteral("witness1"), {"witness_name", "witness"}, JsonValue(""));
    fill(row, QStringLiteral("witness2"), {}, JsonValue(""));
    // The place in the paper book has no backend pair: it goes up under its own names.
    removeKeys(row, {"certificate_number", "bishop_performing", "given_by", "witness_name", "witness"});
}

// Each backend column is derived only from a key the row carries: a partial row (a deletion
// mark, a merge) leaves the backend's act number, priest and burial place as they are.
void prepareFuneral(JsonObject &row)
{
    // Tests for the key, not for a value: a field cleared to null still counts as carried and
    // reaches the backend as an empty string.
    const auto carried = [&row](const char *key) { return row.contains(QLatin1String(key)); };
    if (carried("burial_place") && isEmpty(row, QStringLiteral("place_of_burial"))) {
        const JsonValue burial = row.value(QStringLiteral("burial_place"));
        row.insert(QStringLiteral("place_of_burial"), burial.isNull() ? JsonValue("") : burial);
    }
    // No local key feeds the funeral's place, so funeral_date stands in as the sign that the row
    // carries the funeral's details.
    if (carried("funeral_date"))
        fill(row, QStringLiteral("place_of_funeral"), {}, JsonValue(""));
    if (carried("priest_performing"))
        fill(row, QStringLiteral("minister"), {"priest_performing"}, JsonValue(""), true);
    if (carried("funeral_act_number"))
        fill(row, QStringLiteral("document_number"), {"funeral_act_number"}, JsonValue(""), true);
    // Either half is enough: with deceased_last_name alone the full name is built from that half.
    if ((carried("deceased_first_name") || carried("deceased_last_name")) && isEmpty(row, QStringLiteral("deceased_name")))
        row.insert(QStringLiteral("deceased_name"), joinedName(row, "deceased_first_name", "deceased_last_name"));
    // The priest's title has no backend pair: it goes up under its own name.
    removeKeys(row, {"burial_place", "priest_performing", "minister_title", "funeral_act_number"});
}

// The calendar day of a date value: ISO text in its own zone, epoch milliseconds in local time.
std::optional<QDate> intentionDay(const JsonValue &v)
{
    if (isNonEmptyText(v)) {
        const auto parsed = db::DateTime::parseIso8601(v.toString());
        // Text that does not parse gives no day, and intentionDateTime then uses the present
        // moment.
        if (!parsed)
            return std::nullopt;
        const QDateTime dt = parsed->toQDateTime();
        // The zone decides the day: 2024-03-09T23:30:00Z stays the 9th, while turning it into
        // local time at UTC+1 would make it the 10th.
        return parsed->isUtc() ? dt.toUTC().date() : dt.toLocalTime().date();
    }
    if (v.isNumber())
        return QDateTime::fromMSecsSinceEpoch(v.toInteger()).date();
    return std::nullopt;
}

// Joins the day and a clock time and labels the result UTC without converting it: the day
// 2024-03-09 and the time "18:30" give 2024-03-09T18:30:00.000Z in any zone.
QString intentionDateTime(const JsonObject &row)
{
    const std::optional<QDate> day = intentionDay(row.value(QStringLiteral("intention_date")));
    if (!day || !day->isValid())
        return nowUtcIso();
    // time is tried before intention_time, and textOf below lets either be a number: 18 reads as
    // 18:00.
    JsonValue time = row.value(QStringLiteral("time"));
    if (time.isNull())
        time = row.value(QStringLiteral("intention_time"));
    const QString timeText = textOf(time);
    int hour = 0, minute = 0;
    if (!timeText.isEmpty()) {
        const QStringList parts = timeText.split(QLatin1Char(':'));
        bool ok = false;
        // value() gives an empty string past the end of the list, and a part that does not parse
        // counts as zero: "18" reads as 18:00 and "x:30" as 00:30. Seconds are ignored.
        const int h = parts.value(0).trimmed().toInt(&ok);
        hour = ok ? h : 0;
        const int m = parts.value(1).trimmed().toInt(&ok);
        minute = ok ? m : 0;
    }
    const QDateTime value(*day, QTime(0, 0), Qt::UTC);
    // Adding seconds to midnight carries an hour past the day's end: "24:00" becomes 00:00 of the
    // next day, where QTime(24, 0) would be invalid. The 64-bit product keeps a huge hour from
    // overflowing int.
    const QDateTime shifted = value.addSecs(qint64(hour) * 3600 + qint64(minute) * 60);
    if (!shifted.isValid())
        return nowUtcIso();
    return shifted.toString(Qt::ISODateWithMs);
}

void prepareIntention(JsonObject &row)
{
    // content leaves as a string: its own text, else a textual description, else an empty string.
    if (!isNonEmptyText(row.value(QStringLiteral("content")))) {
        const JsonValue description = row.value(QStringLiteral("description"));
        row.insert(QStringLiteral("content"), description.isString() ? description : JsonValue(""));
    }
    if (isNonEmptyText(row.value(QStringLiteral("intention_date_time"))))
        return;
    row.insert(QStringLiteral("intention_date_time"), intentionDateTime(row));
}

// "data:<type>[;base64],<data>": the media type and the content as standard Base64.
bool readDataUri(const QString &text, QString &mime, QString &base64)
{
    // The first comma ends the header; later ones belong to the content.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (!text.startsWith(QLatin1String("data:")) || comma < 0)
        return false;
    // Five is the length of "data:", so "data:image/png;base64,AAAA" gives the header
    // "image/png;base64".
    const QString header = text.mid(5, comma - 5);
    const QStringList params = header.split(QLatin1Char(';'));
    // A data URI may leave out its media type, and the standard then reads it as text/plain.
    mime = params.value(0).isEmpty() ? QStringLiteral("text/plain") : params.value(0);
    const QString content = text.mid(comma + 1);
    // mid(1) skips the media type, so base64 counts only as a parameter after it.
    if (params.mid(1).contains(QLatin1String("base64"), Qt::CaseInsensitive)) {
        const auto decoded = QByteArray::fromBase64Encoding(content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // mime has been written by now although the read fails, so callers may use the outputs
        // only after a true result.
        if (!decoded)
            return false;
        base64 = QString::fromLatin1(decoded.decoded.toBase64());
    } else {
        // Percent-encoded content becomes bytes first: "%41B" is the two bytes AB and leaves as
        // "QUI=".
        base64 = QString::fromLatin1(QByteArray::fromPercentEncoding(content.toUtf8()).toBase64());
    }
    return true;
}

void moveInlineImage(JsonObject &row, const QString &pathKey, const QString &dataKey, const QString &mimeKey)
{
    QString mime, data;
    const JsonValue path = row.value(pathKey);
    if (path.isString() && path.toString().startsWith(QLatin1String("data:"))) {
        if (readDataUri(path.toString(), mime, data)) {
            row.insert(mimeKey, mime);
            row.insert(dataKey, data);
            // The key stays with a null value, so the upsert sends an explicit null for the path
            // instead of leaving it out.
            row.insert(pathKey, JsonValue(nullptr));
        }
        // Also reached when the URI could not be read: the three keys then stay as they came, and
        // dataKey is not examined.
        return;
    }
    // The data key may itself hold a data URI, which is split into type and bare Base64; any other
    // text in it is left alone.
    const JsonValue inlineData = row.value(dataKey);
    if (inlineData.isString() && inlineData.toString().startsWith(QLatin1String("data:"))
        && readDataUri(inlineData.toString(), mime, data)) {
        row.insert(mimeKey, mime);
        row.insert(dataKey, data);
    }
}

void prepareParishConfiguration(JsonObject &row)
{
    // A modules_enabled_json already present wins, and the local key is dropped either way.
    if (row.contains(QStringLiteral("modules_enabled")) && !row.contains(QStringLiteral("modules_enabled_json")))
        row.insert(QStringLiteral("modules_enabled_json"), row.value(QStringLiteral("modules_enabled")));
    row.remove(QStringLiteral("modules_enabled"));
    const JsonValue modules = row.value(QStringLiteral("modules_enabled_json"));
    // Only an object is turned into text; a value that is text already goes up unchanged and is
    // not encoded twice.
    if (modules.isObject())
        row.insert(QStringLiteral("modules_enabled_json"), QString::fromUtf8(modules.toJson()));
    // The parish's payment-provider keys never leave the computer this way.
    removeKeys(row, {"stripe_publishable_key", "stripe_secret_key", "stripe_webhook_secret",
                     "stripe_account_id", "stripe_connected_at", "stripe_charges_enabled", "stripe_payouts_enabled",
                     "stripe_details_submitted", "stripe_currency", "stripe_default_currency", "stripe_country"});
    moveInlineImage(row, QStringLiteral("logo_path"), QStringLiteral("logo_data"), QStringLiteral("logo_mime"));
    moveInlineImage(row, QStringLiteral("signature_path"), QStringLiteral("signature_data"),
                    QStringLiteral("signature_mime"));
}

// Copies by a list of allowed names, so a key added to the local parish stays behind until it is
// named here. Even the updated_by set by prepareRowForUpsert is left out.
JsonObject narrowParish(const JsonObject &row)
{
    JsonObject out;
    for (const char *key : {"id", "name", "created_at", "updated_at"})
        if (row.contains(QLatin1String(key)))
            out.insert(QLatin1String(key), row.value(QLatin1String(key)));
    // An empty or null pastor_id is left out, so this push does not blank that column.
    if (isNonEmptyText(row.value(QStringLiteral("pastor_id"))))
        out.insert(QStringLiteral("pastor_id"), row.value(QStringLiteral("pastor_id")));
    return out;
}

} // namespace

// Works on a copy. The bookkeeping keys have to go before the tombstone test, since a leftover _op
// would make a deletion mark look like a full record and fill it with defaults.
db::JsonObject SupabasePostgrestApi::prepareRowForUpsert(const QString &table, const db::JsonObject &input,
                                                         const QString &deviceId)
{
    JsonObject row = input;
    removeKeys(row, {"_op", "_req_id", "_queued_at", "_backfilled", "request_id", "is_synced", "isSynced", "revision",
                     "rowid"});
    if (table != QLatin1String("support_tickets")) {
        // The device id signs the row only when it names no author of its own.
        const JsonValue own = input.value(QStringLiteral("updated_by"));
        row.insert(QStringLiteral("updated_by"), !own.isNull() ? own : JsonValue(deviceId));
    }
    if (!row.contains(QStringLiteral("parish_id")) && input.contains(QStringLiteral("parishId")))
        row.insert(QStringLiteral("parish_id"), input.value(QStringLiteral("parishId")));
    // A deletion mark carries no record: filling the register's columns with defaults would
    // overwrite the stored act (its number, minister, place) on the backend.
    if (isTombstone(row))
        return row;

    // A table without a branch here goes up with just the common steps above applied.
    if (table == QLatin1String("marriages"))
        prepareMarriage(row);
    else if (table == QLatin1String("baptisms"))
        prepareBaptism(row);
    else if (table == QLatin1String("confirmations"))
        prepareConfirmation(row);
    else if (table == QLatin1String("funerals"))
        prepareFuneral(row);
    else if (table == QLatin1String("intentions"))
        prepareIntention(row);
    else if (table == QLatin1String("parish_configurations"))
        prepareParishConfiguration(row);
    else if (table == QLatin1String("parishes"))
        return narrowParish(row);
    return row;
}
