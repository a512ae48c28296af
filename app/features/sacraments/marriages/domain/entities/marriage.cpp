/*
 * Implements the marriage record's copying, JSON form and hash, the couple's display names, and
 * the helpers that turn optional values into JSON. copyWith lays the set members of a patch over a
 * copy and leaves the original untouched. The JSON helpers at the end are shared with the data
 * layer, so a change to their null handling also changes the outbox payload and the backend JSON.
 */
#include "features/sacraments/marriages/domain/entities/marriage.h"

namespace marriages {

namespace {

// For fields that always have a value. The compiler picks between the two overloads by the field's
// type, so copyWith can list all fields alike.
template <typename V>
void keep(V &field, const std::optional<V> &value)
{
    if (value)
        field = *value;
}

// For optional fields: an unset patch member leaves the field alone instead of clearing it, but a
// set one holding "" does overwrite it.
template <typename V>
void keep(std::optional<V> &field, const std::optional<V> &value)
{
    if (value)
        field = *value;
}

// The trim only decides whether a part counts; the part itself is added as held. "Anna" with a
// surname of blanks gives "Anna", without a trailing blank.
QString displayName(const QString &first, const QString &last)
{
    QStringList parts;
    for (const QString *p : {&first, &last})
        if (!p->trimmed().isEmpty())
            parts.append(*p);
    return parts.isEmpty() ? QStringLiteral("Brak danych") : parts.join(QLatin1Char(' '));
}

} // namespace

// Neither updatedAt nor isSynced changes by itself: a caller that edits an act has to put both
// into the patch if they should reflect the edit.
Marriage Marriage::copyWith(const MarriagePatch &p) const
{
    Marriage m = *this;
    keep(m.parishId, p.parishId);
    keep(m.husbandFirstName, p.husbandFirstName);
    keep(m.husbandLastName, p.husbandLastName);
    keep(m.husbandReligion, p.husbandReligion);
    keep(m.husbandBirthDate, p.husbandBirthDate);
    keep(m.husbandBirthPlace, p.husbandBirthPlace);
    keep(m.wifeFirstName, p.wifeFirstName);
    keep(m.wifeLastName, p.wifeLastName);
    keep(m.wifeReligion, p.wifeReligion);
    keep(m.wifeBirthDate, p.wifeBirthDate);
    keep(m.wifeBirthPlace, p.wifeBirthPlace);
    keep(m.marriageDate, p.marriageDate);
    keep(m.marriagePlace, p.marriagePlace);
    keep(m.certificateNumber, p.certificateNumber);
    keep(m.priestPerforming, p.priestPerforming);
    keep(m.husbandWitnessName, p.husbandWitnessName);
    keep(m.wifeWitnessName, p.wifeWitnessName);
    keep(m.notes, p.notes);
    keep(m.updatedAt, p.updatedAt);
    keep(m.isSynced, p.isSynced);
    return m;
}

// These camelCase keys differ from the backend's. MarriageModel::toJson hides this method without
// overriding it, so the static type of the object decides which form is written.
db::JsonObject Marriage::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("parishId"), parishId},
        {QStringLiteral("husbandFirstName"), husbandFirstName},
        {QStringLiteral("husbandLastName"), husbandLastName},
        {QStringLiteral("husbandReligion"), textOrNull(husbandReligion)},
        {QStringLiteral("husbandBirthDate"), isoTextOrNull(husbandBirthDate)},
        {QStringLiteral("husbandBirthPlace"), textOrNull(husbandBirthPlace)},
        {QStringLiteral("wifeFirstName"), wifeFirstName},
        {QStringLiteral("wifeLastName"), wifeLastName},
        {QStringLiteral("wifeReligion"), textOrNull(wifeReligion)},
        {QStringLiteral("wifeBirthDate"), isoTextOrNull(wifeBirthDate)},
        {QStringLiteral("wifeBirthPlace"), textOrNull(wifeBirthPlace)},
        {QStringLiteral("marriageDate"), isoText(marriageDate)},
        {QStringLiteral("marriagePlace"), textOrNull(marriagePlace)},
        {QStringLiteral("certificateNumber"), certificateNumber},
        {QStringLiteral("priestPerforming"), textOrNull(priestPerforming)},
        {QStringLiteral("husbandWitnessName"), textOrNull(husbandWitnessName)},
        {QStringLiteral("wifeWitnessName"), textOrNull(wifeWitnessName)},
        {QStringLiteral("bannsPublishedDates"), isoListOrNull(bannsPublishedDates)},
        {QStringLiteral("notes"), textOrNull(notes)},
        {QStringLiteral("createdAt"), isoText(createdAt)},
        {QStringLiteral("updatedAt"), isoText(updatedAt)},
        {QStringLiteral("isSynced"), isSynced},
        {QStringLiteral("isDeleted"), isDeleted},
    };
}

// Must cover no more than operator== compares, so that equal acts hash alike. An absent text and
// "" give the same hash although they compare unequal; that costs a collision, not a wrong result.
size_t qHash(const Marriage &m, size_t seed)
{
    const auto text = [](const std::optional<QString> &t) { return t.value_or(QString()); };
    const auto date = [](const std::optional<db::DateTime> &d) { return d.value_or(db::DateTime()); };
    seed = qHashMulti(seed, m.id, m.parishId, m.husbandFirstName, m.husbandLastName, text(m.husbandReligion),
                      date(m.husbandBirthDate), text(m.husbandBirthPlace), m.wifeFirstName, m.wifeLastName,
                      text(m.wifeReligion), date(m.wifeBirthDate), text(m.wifeBirthPlace));
    seed = qHashMulti(seed, m.marriageDate, text(m.marriagePlace), m.certificateNumber, text(m.priestPerforming),
                      text(m.husbandWitnessName), text(m.wifeWitnessName));
    // Hashing an empty range leaves the seed as it was, so this flag is what sets an absent list
    // apart from an empty one.
    seed = qHashMulti(seed, bool(m.bannsPublishedDates));
    if (m.bannsPublishedDates)
        seed = qHashRange(m.bannsPublishedDates->cbegin(), m.bannsPublishedDates->cend(), seed);
    return qHashMulti(seed, text(m.notes), m.createdAt, m.updatedAt, m.isSynced, m.isDeleted);
}

QString MarriageWithSpouses::husbandName() const
{
    return displayName(marriage.husbandFirstName, marriage.husbandLastName);
}

QString MarriageWithSpouses::wifeName() const { return displayName(marriage.wifeFirstName, marriage.wifeLastName); }

// Each side falls back by itself: with no husband's name the text is "Brak danych i Anna Nowak".
QString MarriageWithSpouses::fullNames() const { return husbandName() + QStringLiteral(" i ") + wifeName(); }

db::JsonObject MarriageWithSpouses::toJson() const { return {{QStringLiteral("marriage"), marriage.toJson()}}; }

QString isoText(const db::DateTime &dt) { return dt.toIso8601(); }

db::JsonValue isoTextOrNull(const std::optional<db::DateTime> &dt)
{
    return dt ? db::JsonValue(dt->toIso8601()) : db::JsonValue();
}

// Only an absent text becomes null; "" is passed on as an empty text.
db::JsonValue textOrNull(const std::optional<QString> &text) { return text ? db::JsonValue(*text) : db::JsonValue(); }

// Keeps absent and empty apart: nullopt gives null, an empty list gives [].
db::JsonValue isoListOrNull(const std::optional<QList<db::DateTime>> &dates)
{
    if (!dates)
        return {};
    db::JsonArray out;
    out.reserve(dates->size());
    for (const auto &d : *dates)
        out.append(d.toIso8601());
    return out;
}

} // namespace marriages
