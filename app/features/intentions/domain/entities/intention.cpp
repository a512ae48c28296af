/*
 * Converts intentions between the stored row, the outbox payload and the backend's JSON, and
 * supplies their patching and hashing. Rows spell a missing reference as an empty string, while
 * the record and its JSON use none and null; reference() and the value_or() calls translate
 * between the two. Backend JSON is checked field by field and a wrong type throws, so no
 * half-filled record comes out. Dates read from either side end up in local time.
 */
#include "features/intentions/domain/entities/intention.h"

#include "data/local/date_time.h"

#include <QHashFunctions>
#include <QTimeZone>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace intentions {

namespace {

// ISO-8601 as the date-time is held: a local one without a zone designator, a UTC one with "Z".
QString iso(const QDateTime &dt) { return db::DateTime(dt).toIso8601(); }

// Writes an explicit null instead of leaving the key out, so a cleared field can be told from one
// that was not sent.
db::JsonValue optionalText(const std::optional<QString> &text)
{
    return text ? db::JsonValue(*text) : db::JsonValue(nullptr);
}

// Does not return, so the readers below may use the value straight after their check.
[[noreturn]] void wrongKind(const char *key)
{
    throw std::runtime_error(std::string("Nieprawidłowa wartość pola ") + key + " w wierszu intencji");
}

// A missing key reads as undefined, which is not a string, and is refused just like a number or
// null. An empty string passes.
QString requiredText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isString())
        wrongKind(key);
    return v.toString();
}

// Missing and null both mean none; any other type but a string throws.
std::optional<QString> nullableText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        wrongKind(key);
    return v.toString();
}

// The instant is kept and only its presentation changes: 10:00Z becomes 12:00 in a zone two hours
// ahead.
QDateTime requiredInstant(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isString())
        wrongKind(key);
    const auto parsed = db::DateTime::parseIso8601(v.toString());
    if (!parsed)
        wrongKind(key);
    return parsed->toQDateTime().toLocalTime();
}

// The caller chooses what a missing or null flag means. Numbers such as 0 and 1 are refused, not
// read as booleans.
bool flag(const QJsonObject &json, const char *key, bool whenNull)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return whenNull;
    if (!v.isBool())
        wrongKind(key);
    return v.toBool();
}

// The row keeps "" for no type and no priest (its type column takes no NULL); "" names no row,
// so the record, its payloads and the backend hold no reference.
std::optional<QString> reference(const std::optional<QString> &id)
{
    return id && !id->isEmpty() ? id : std::nullopt;
}

// The local date-time of a stored instant, as toQDateTime().toLocalTime() gives it. Each such
// conversion makes the C library look at the zone file again, while rows come in runs of one
// day and an untouched row's update stamp is its creation stamp: the last answer of each kind
// is kept, for as long as the process's zone stays the same.
class LocalTimes {
public:
    // Days and stamps have a slot each; in a shared one, the stamps of every row would push out
    // the day that the next row could reuse.
    QDateTime day(const db::DateTime &value) { return of(value, m_day); }
    QDateTime stamp(const db::DateTime &value) { return of(value, m_stamp); }

    static LocalTimes &forThisThread()
    {
        // One instance per thread, so the kept answers need no lock when rows are converted on
        // several threads.
        thread_local LocalTimes times;
        const char *tz = std::getenv("TZ");
        // With TZ set, the answers are dropped if its text differs or if it was not set before;
        // with TZ unset, if it was set before. The flag is needed because m_zone alone cannot tell
        // an empty variable from an absent one.
        if (tz ? times.m_zone != tz || !times.m_zoneSet : times.m_zoneSet)
            times = LocalTimes(tz);
        return times;
    }

private:
    struct Kept {
        std::optional<db::DateTime> value;
        QDateTime local;
    };
    LocalTimes() = default;
    explicit LocalTimes(const char *tz) : m_zone(tz ? tz : ""), m_zoneSet(tz != nullptr) {}
    static QDateTime of(const db::DateTime &value, Kept &kept)
    {
        // An empty optional is unequal to any value, so the first call always converts.
        if (kept.value != value) {
            kept.value = value;
            kept.local = value.toQDateTime().toLocalTime();
        }
        return kept.local;
    }

    std::string m_zone;
    bool m_zoneSet = false;
    Kept m_day, m_stamp;
};

} // namespace

// Fields absent from the patch keep their value. Type, priest and time can be replaced this way
// but not set back to none, since none in the patch means "leave as is". Notes and the deleted
// flag are carried over unchanged.
Intention Intention::copyWith(const Patch &p) const
{
    Intention out = *this;
    if (p.id) out.id = *p.id;
    if (p.parishId) out.parishId = *p.parishId;
    if (p.intentionTypeId) out.intentionTypeId = p.intentionTypeId;
    if (p.priestId) out.priestId = p.priestId;
    if (p.intentionDate) out.intentionDate = *p.intentionDate;
    if (p.time) out.time = p.time;
    if (p.description) out.description = *p.description;
    if (p.orderedBy) out.orderedBy = *p.orderedBy;
    if (p.amount) out.amount = *p.amount;
    if (p.isPaid) out.isPaid = *p.isPaid;
    if (p.isRecorded) out.isRecorded = *p.isRecorded;
    if (p.createdAt) out.createdAt = *p.createdAt;
    if (p.updatedAt) out.updatedAt = *p.updatedAt;
    if (p.isSynced) out.isSynced = *p.isSynced;
    return out;
}

Intention Intention::fromRow(const db::Intention &row)
{
    Intention i;
    i.id = row.id;
    i.parishId = row.parishId;
    i.intentionTypeId = reference(row.intentionTypeId);
    i.priestId = reference(row.priestId);
    LocalTimes &local = LocalTimes::forThisThread();
    i.intentionDate = local.day(row.intentionDate);
    i.time = row.time;
    i.description = row.description;
    i.orderedBy = row.orderedBy;
    i.amount = row.amount;
    i.isPaid = row.isPaid;
    i.isRecorded = row.isRecorded;
    i.notes = row.notes;
    i.createdAt = local.stamp(row.createdAt);
    // Goes right after createdAt in the same slot, so a row whose two stamps are equal costs one
    // conversion.
    i.updatedAt = local.stamp(row.updatedAt);
    i.isSynced = row.isSynced;
    i.isDeleted = row.isDeleted;
    return i;
}

// The inverse of fromRow() for storage, with none written as "" for type, priest, time and notes.
// On reading back, type and priest become none again, but time and notes stay empty strings.
db::IntentionsCompanion Intention::toCompanion() const
{
    db::IntentionsCompanion c;
    c.id = id;
    c.parishId = parishId;
    c.intentionTypeId = intentionTypeId.value_or(QString());
    c.priestId = std::optional<QString>(priestId.value_or(QString()));
    c.intentionDate = db::DateTime(intentionDate);
    c.time = std::optional<QString>(time.value_or(QString()));
    c.description = description;
    c.orderedBy = orderedBy;
    c.amount = amount;
    c.isPaid = isPaid;
    c.isRecorded = isRecorded;
    c.notes = std::optional<QString>(notes.value_or(QString()));
    c.createdAt = db::DateTime(createdAt);
    c.updatedAt = db::DateTime(updatedAt);
    c.isSynced = isSynced;
    c.isDeleted = isDeleted;
    return c;
}

// Holds no creation or update stamp; toBackendJson() adds those. is_synced is written as false
// whatever the record says.
db::JsonObject Intention::toOutboxPayload() const
{
    db::JsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("parish_id"), parishId);
    o.insert(QStringLiteral("intention_type_id"), optionalText(intentionTypeId));
    o.insert(QStringLiteral("priest_id"), optionalText(priestId));
    o.insert(QStringLiteral("intention_date"), iso(intentionDate));
    o.insert(QStringLiteral("time"), optionalText(time));
    o.insert(QStringLiteral("description"), description);
    o.insert(QStringLiteral("ordered_by"), orderedBy);
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("is_paid"), isPaid);
    o.insert(QStringLiteral("is_recorded"), isRecorded);
    o.insert(QStringLiteral("notes"), optionalText(notes));
    o.insert(QStringLiteral("is_deleted"), isDeleted);
    o.insert(QStringLiteral("is_synced"), false);
    return o;
}

// Builds on the outbox payload, so a field added there appears here too. The later insert replaces
// the fixed is_synced with the record's own value.
QJsonObject Intention::toBackendJson(const QString &deviceId) const
{
    QJsonObject o = toOutboxPayload().toQJsonObject();
    o.insert(QStringLiteral("created_at"), iso(createdAt));
    o.insert(QStringLiteral("updated_at"), iso(updatedAt));
    o.insert(QStringLiteral("is_synced"), isSynced);
    o.insert(QStringLiteral("updated_by"), deviceId);
    return o;
}

// Gives none for a record marked deleted and throws when a required field is missing or of the
// wrong type.
std::optional<Intention> Intention::fromBackendJson(const QJsonObject &json)
{
    // Tested first, so a deleted record is accepted even if it carries nothing but its id and this
    // flag.
    if (flag(json, "is_deleted", false))
        return std::nullopt;
    Intention i;
    i.id = requiredText(json, "id");
    i.parishId = requiredText(json, "parish_id");
    i.orderedBy = requiredText(json, "ordered_by");
    i.intentionTypeId = reference(nullableText(json, "intention_type_id"));
    i.priestId = reference(nullableText(json, "priest_id"));
    i.time = nullableText(json, "time");
    i.notes = nullableText(json, "notes");
    i.intentionDate = requiredInstant(json, "intention_date");
    i.createdAt = requiredInstant(json, "created_at");
    i.updatedAt = requiredInstant(json, "updated_at");
    i.description = nullableText(json, "description").value_or(QString());
    // Missing or null counts as 0, but a text such as "50" throws instead of silently turning into
    // 0.
    const QJsonValue amount = json.value(QStringLiteral("amount"));
    if (!amount.isNull() && !amount.isUndefined() && !amount.isDouble())
        wrongKind("amount");
    i.amount = amount.toDouble(0);
    i.isPaid = flag(json, "is_paid", false);
    i.isRecorded = flag(json, "is_recorded", false);
    // A record that comes from the backend without this flag counts as synchronised.
    i.isSynced = flag(json, "is_synced", true);
    i.isDeleted = false;
    return i;
}

// Deleted records are skipped, but a single malformed one throws and the caller gets no list at
// all.
QList<Intention> Intention::fromBackendList(const QJsonArray &rows)
{
    QList<Intention> out;
    for (const QJsonValue &row : rows) {
        if (!row.isObject())
            throw std::runtime_error("Nieprawidłowy wiersz intencji");
        if (auto intention = fromBackendJson(row.toObject()))
            out << *intention;
    }
    return out;
}

// Dates go in as milliseconds since the epoch, so equal instants hash alike whatever zone they are
// held in. None and an empty text also hash alike, which costs a collision at most.
size_t qHash(const Intention &i, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, i.id);
    seed = combine(seed, i.parishId);
    seed = combine(seed, i.intentionTypeId.value_or(QString()));
    seed = combine(seed, i.priestId.value_or(QString()));
    seed = combine(seed, i.intentionDate.toMSecsSinceEpoch());
    seed = combine(seed, i.time.value_or(QString()));
    seed = combine(seed, i.description);
    seed = combine(seed, i.orderedBy);
    seed = combine(seed, i.amount);
    seed = combine(seed, i.isPaid);
    seed = combine(seed, i.isRecorded);
    seed = combine(seed, i.notes.value_or(QString()));
    seed = combine(seed, i.createdAt.toMSecsSinceEpoch());
    seed = combine(seed, i.updatedAt.toMSecsSinceEpoch());
    seed = combine(seed, i.isSynced);
    seed = combine(seed, i.isDeleted);
    return seed;
}

QDateTime startOfLocalDay(const QDate &date) { return QDateTime(date, QTime(0, 0, 0)); }
// The last whole second of the day, meant as an inclusive bound; monthRows() builds its own end,
// with 999 milliseconds.
QDateTime endOfLocalDay(const QDate &date) { return QDateTime(date, QTime(23, 59, 59)); }

} // namespace intentions
