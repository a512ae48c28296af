/*
 * Converts a funeral record to and from its server JSON form, copies it with selected changes and
 * hashes it. Reading is tolerant: small helpers try alternative key names, fall back from one date
 * to another and accept several spellings of a boolean, while a non-text value under a text key
 * throws. Writing is strict and emits each key, with null for an absent optional. The priest's
 * title is merged into the name on reading, in a way that lets a written record be read back
 * without doubling it.
 */
#include "features/funerals/domain/entities/funeral.h"

#include <QJsonValue>

namespace funerals {

namespace {

// For a required field: an unset patch member leaves it as it was. A call whose target is itself
// optional goes to the overload below, which is the more specialised template.
template <typename V>
void keep(V &field, const std::optional<V> &value)
{
    if (value)
        field = *value;
}

// For an optional field: the patch value is unwrapped first, so an unset one cannot clear the
// field. An empty text is still a set value and does overwrite.
template <typename V>
void keep(std::optional<V> &field, const std::optional<V> &value)
{
    if (value)
        field = *value;
}

db::JsonValue orNull(const std::optional<QString> &text) { return text ? db::JsonValue(*text) : db::JsonValue(); }
db::JsonValue orNull(const std::optional<db::DateTime> &dt) { return dt ? db::JsonValue(isoText(*dt)) : db::JsonValue(); }

// QJsonObject::value gives Undefined for a missing key and Null for an explicit null; the readers
// treat both as no value.
bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// A key read as text: absent or null gives none, a text itself, anything else cannot be read.
std::optional<QString> textOf(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        throw FuneralFormatError(QStringLiteral("\"%1\" is not a text").arg(key).toStdString());
    return v.toString();
}

// Folds a missing key, a null and an empty text into an empty string, for members that have no
// absent state. A value of another kind still throws through textOf.
QString plainText(const QJsonObject &json, const QString &key) { return textOf(json, key).value_or(QString()); }

// A column under the program's name or the backend's own name for it: the first non-empty
// text of the two, else what the first key holds, else what the second holds.
std::optional<QString> eitherName(const QJsonObject &json, const char *own, const char *backend)
{
    // Both keys are read before either is chosen, so a number under the second throws even when
    // the first holds a usable text.
    const auto first = textOf(json, QString::fromLatin1(own));
    const auto second = textOf(json, QString::fromLatin1(backend));
    if (first && !first->isEmpty())
        return first;
    if (second && !second->isEmpty())
        return second;
    // Reached when neither text has content. An empty text under the first key and nothing under
    // the second gives a present, empty text; nothing under either gives none.
    return first ? first : second;
}

// The first non-empty text among the keys; only that one is parsed, and one that does not
// parse gives now, as no text at all does.
db::DateTime dateWithFallbacks(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue v = json.value(QLatin1String(key));
        // A value that is not a text, such as a number, is passed over here rather than thrown on,
        // so the next key gets its turn.
        if (!v.isString() || v.toString().isEmpty())
            continue;
        const auto parsed = db::DateTime::parseIso8601(v.toString());
        return parsed ? *parsed : db::DateTime::nowLocal();
    }
    return db::DateTime::nowLocal();
}

// Unlike dateWithFallbacks, this never substitutes the current time: a missing, empty or
// unparsable value leaves the optional date absent.
std::optional<db::DateTime> optionalDate(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    if (absent(v))
        return std::nullopt;
    // Going through QVariant avoids the exception of textOf: a number is turned into text and then
    // parsed, while a list or an object becomes an empty string and so gives none.
    const QString text = v.toVariant().toString();
    if (text.isEmpty())
        return std::nullopt;
    return db::DateTime::parseIso8601(text);
}

// Any number but zero is true, and texts are compared without regard to case, so "TRUE" and "1"
// are true. Everything else, such as null, a missing key or the text "yes", gives the caller's
// fallback.
bool lenientBool(const QJsonObject &json, const QString &key, bool fallback)
{
    const QJsonValue v = json.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString t = v.toString().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return false;
    }
    return fallback;
}

} // namespace

QString isoText(const db::DateTime &dt) { return dt.toIso8601(); }

db::DateTime unknownBirthDate() { return db::DateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0))); }

// Compares the local calendar day only, so any time on that day counts as unknown. The conversion
// matters for values held in UTC: in a zone one hour ahead, 31 December 1899 23:00 UTC is already
// 1 January 1900.
bool isUnknownBirthDate(const db::DateTime &birthDate)
{
    return birthDate.toLocal().toQDateTime().date() == QDate(1900, 1, 1);
}

// Starts from a full copy, so members without a patch counterpart, such as the id and the names,
// carry over unchanged. The update time and the sync flag are not touched on their own; a caller
// that wants them changed sets them in the patch.
Funeral Funeral::copyWith(const FuneralPatch &p) const
{
    Funeral f = *this;
    keep(f.parishId, p.parishId);
    keep(f.funeralDate, p.funeralDate);
    keep(f.burialPlace, p.burialPlace);
    keep(f.priestPerforming, p.priestPerforming);
    keep(f.notes, p.notes);
    keep(f.cemeteryName, p.cemeteryName);
    keep(f.updatedAt, p.updatedAt);
    keep(f.isSynced, p.isSynced);
    keep(f.isDeleted, p.isDeleted);
    return f;
}

// Optional members go through orNull so that their keys stay in the object as null instead of
// disappearing, which keeps the key set the same for every record.
db::JsonObject Funeral::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("parish_id"), parishId},
        {QStringLiteral("funeral_act_number"), funeralActNumber},
        {QStringLiteral("deceased_first_name"), deceasedFirstName},
        {QStringLiteral("deceased_last_name"), deceasedLastName},
        {QStringLiteral("birth_date"), isoText(birthDate)},
        {QStringLiteral("birth_place"), birthPlace},
        {QStringLiteral("death_place"), deathPlace},
        {QStringLiteral("cause_of_death"), causeOfDeath},
        {QStringLiteral("priest_title"), priestTitle},
        {QStringLiteral("diocese"), diocese},
        {QStringLiteral("death_date"), isoText(deathDate)},
        {QStringLiteral("funeral_date"), isoText(funeralDate)},
        {QStringLiteral("burial_place"), orNull(burialPlace)},
        {QStringLiteral("priest_performing"), orNull(priestPerforming)},
        {QStringLiteral("notes"), orNull(notes)},
        {QStringLiteral("rosary_date_time"), orNull(rosaryDateTime)},
        {QStringLiteral("church_ceremony_date_time"), orNull(churchCeremonyDateTime)},
        {QStringLiteral("cemetery_name"), orNull(cemeteryName)},
        {QStringLiteral("cemetery_plot"), orNull(cemeteryPlot)},
        {QStringLiteral("allow_online_intentions"), allowOnlineIntentions},
        {QStringLiteral("is_published_on_web"), isPublishedOnWeb},
        {QStringLiteral("created_at"), isoText(createdAt)},
        {QStringLiteral("updated_at"), isoText(updatedAt)},
        {QStringLiteral("is_synced"), isSynced},
        {QStringLiteral("is_deleted"), isDeleted},
    };
}

Funeral Funeral::fromJson(const QJsonObject &json)
{
    Funeral f;
    f.id = plainText(json, QStringLiteral("id"));
    f.parishId = plainText(json, QStringLiteral("parish_id"));

    // Each date has its own chain of substitutes, nearest in meaning first. A row holding only
    // funeral_date 2024-05-10 gives that date to all five members; a row with no dates gives the
    // current time, taken separately for each.
    f.birthDate = dateWithFallbacks(json, {"birth_date", "death_date", "funeral_date", "created_at"});
    f.deathDate = dateWithFallbacks(json, {"death_date", "funeral_date", "created_at"});
    f.funeralDate = dateWithFallbacks(json, {"funeral_date", "death_date", "created_at"});
    f.createdAt = dateWithFallbacks(json, {"created_at", "funeral_date", "death_date"});
    f.updatedAt = dateWithFallbacks(json, {"updated_at", "created_at", "funeral_date", "death_date"});

    // The backend keeps the priest under "minister" and drops the title; the title, when
    // given, goes in front of the name unless the name already starts with it.
    f.priestTitle = plainText(json, QStringLiteral("priest_title")).trimmed();
    QString performing = eitherName(json, "priest_performing", "minister").value_or(QString()).trimmed();
    // Title "ks." and name "Adam" give "ks. Adam"; a name already reading "ks. Adam" is left
    // alone, so the output of toJson survives another read. With no name, the trim leaves just
    // "ks.".
    if (!f.priestTitle.isEmpty() && !performing.startsWith(f.priestTitle))
        performing = (f.priestTitle + QLatin1Char(' ') + performing).trimmed();
    // When both title and name are empty the member stays absent rather than becoming a present,
    // empty text.
    if (!performing.isEmpty())
        f.priestPerforming = performing;

    f.funeralActNumber = eitherName(json, "funeral_act_number", "document_number").value_or(QString());
    f.deceasedFirstName = plainText(json, QStringLiteral("deceased_first_name"));
    f.deceasedLastName = plainText(json, QStringLiteral("deceased_last_name"));
    f.birthPlace = plainText(json, QStringLiteral("birth_place"));
    f.deathPlace = plainText(json, QStringLiteral("death_place"));
    f.causeOfDeath = plainText(json, QStringLiteral("cause_of_death"));
    f.diocese = plainText(json, QStringLiteral("diocese"));

    // These members keep the difference between absent and empty, which the plainText members
    // above lose; equality and the hash both see it.
    f.burialPlace = eitherName(json, "burial_place", "place_of_burial");
    f.notes = textOf(json, QStringLiteral("notes"));
    f.cemeteryName = textOf(json, QStringLiteral("cemetery_name"));
    f.cemeteryPlot = textOf(json, QStringLiteral("cemetery_plot"));

    f.rosaryDateTime = optionalDate(json, QStringLiteral("rosary_date_time"));
    f.churchCeremonyDateTime = optionalDate(json, QStringLiteral("church_ceremony_date_time"));

    // The fallbacks repeat the member defaults of the struct, so a row without these keys reads
    // like a freshly made record.
    f.allowOnlineIntentions = lenientBool(json, QStringLiteral("allow_online_intentions"), true);
    f.isPublishedOnWeb = lenientBool(json, QStringLiteral("is_published_on_web"), true);
    f.isSynced = lenientBool(json, QStringLiteral("is_synced"), false);
    f.isDeleted = lenientBool(json, QStringLiteral("is_deleted"), false);
    return f;
}

// Covers the same members as the defaulted equality, so equal records hash alike. A member added
// to the struct belongs here too; leaving it out would only cause more collisions, but hashing
// something equality ignores would break lookups.
size_t qHash(const Funeral &f, size_t seed)
{
    const auto text = [](const std::optional<QString> &t) { return t.value_or(QString()); };
    const auto date = [](const std::optional<db::DateTime> &d) { return d.value_or(db::DateTime()); };
    seed = qHashMulti(seed, f.id, f.parishId, f.funeralActNumber, f.deceasedFirstName, f.deceasedLastName, f.birthDate,
                      f.birthPlace, f.deathPlace, f.causeOfDeath, f.priestTitle, f.diocese, f.deathDate, f.funeralDate);
    // Each optional contributes its value and a flag for its presence, so absent notes and empty
    // notes, which compare unequal, also feed different input to the hash.
    seed = qHashMulti(seed, text(f.burialPlace), bool(f.burialPlace), text(f.priestPerforming), bool(f.priestPerforming),
                      text(f.notes), bool(f.notes), date(f.rosaryDateTime), bool(f.rosaryDateTime),
                      date(f.churchCeremonyDateTime), bool(f.churchCeremonyDateTime));
    return qHashMulti(seed, text(f.cemeteryName), bool(f.cemeteryName), text(f.cemeteryPlot), bool(f.cemeteryPlot),
                      f.allowOnlineIntentions, f.isPublishedOnWeb, f.createdAt, f.updatedAt, f.isSynced, f.isDeleted);
}

} // namespace funerals
