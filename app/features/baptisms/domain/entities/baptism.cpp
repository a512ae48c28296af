#include "features/baptisms/domain/entities/baptism.h"

namespace baptisms {

namespace {

template <typename V>
void keep(V &field, const std::optional<V> &value)
{
    if (value)
        field = *value;
}

template <typename V>
void keep(std::optional<V> &field, const std::optional<V> &value)
{
    if (value)
        field = *value;
}

db::JsonValue orNull(const std::optional<QString> &text) { return text ? db::JsonValue(*text) : db::JsonValue(); }
db::JsonValue orNull(const std::optional<int> &n) { return n ? db::JsonValue(*n) : db::JsonValue(); }

} // namespace

Baptism Baptism::copyWith(const BaptismPatch &p) const
{
    Baptism b = *this;
    keep(b.id, p.id);
    keep(b.parishId, p.parishId);
    keep(b.baptismNumber, p.baptismNumber);
    keep(b.baptizedFirstName, p.baptizedFirstName);
    keep(b.baptizedLastName, p.baptizedLastName);
    keep(b.baptismDate, p.baptismDate);
    keep(b.birthDate, p.birthDate);
    keep(b.birthPlace, p.birthPlace);
    keep(b.birthCertificateNumber, p.birthCertificateNumber);
    keep(b.priest, p.priest);
    keep(b.father, p.father);
    keep(b.mother, p.mother);
    keep(b.parentsConnection, p.parentsConnection);
    keep(b.parentsConnectionOther, p.parentsConnectionOther);
    keep(b.godfather, p.godfather);
    keep(b.godmother, p.godmother);
    keep(b.notes, p.notes);
    keep(b.isSynced, p.isSynced);
    return b;
}

size_t qHash(const Priest &p, size_t seed) { return qHashMulti(seed, p.title.value_or(QString()), bool(p.title), p.firstName, p.lastName); }

size_t qHash(const Parent &p, size_t seed)
{
    return qHashMulti(seed, p.firstName, p.lastName, p.maidenName.value_or(QString()), p.age.value_or(-1), p.religion,
                      p.address);
}

size_t qHash(const Godparent &p, size_t seed)
{
    return qHashMulti(seed, p.firstName, p.lastName, p.age.value_or(-1), p.religion, p.address);
}

size_t qHash(const Baptism &b, size_t seed)
{
    seed = qHashMulti(seed, b.id, b.parishId, b.baptismNumber, b.baptizedFirstName, b.baptizedLastName, b.baptismDate,
                      b.birthDate.value_or(db::DateTime()), b.birthPlace, b.birthCertificateNumber);
    seed = qHashMulti(seed, b.priest, b.father, b.mother, int(b.parentsConnection),
                      b.parentsConnectionOther.value_or(QString()), b.godfather, b.godmother);
    return qHashMulti(seed, b.priestEntries.value_or(QString()), b.notes.value_or(QString()), b.isSynced, b.isDeleted,
                      b.createdAt, b.updatedAt, b.isMotherAddressSameAsFather);
}

BaptismModel BaptismModel::fromEntity(const Baptism &baptism) { return BaptismModel(baptism); }

BaptismModel BaptismModel::copyWith(const BaptismPatch &patch) const
{
    BaptismModel m(Baptism::copyWith(patch));
    keep(m.priestEntries, patch.priestEntries);
    keep(m.isMotherAddressSameAsFather, patch.isMotherAddressSameAsFather);
    return m;
}

db::JsonObject priestToJson(const Priest &p)
{
    return {{QStringLiteral("title"), orNull(p.title)},
            {QStringLiteral("first_name"), p.firstName},
            {QStringLiteral("last_name"), p.lastName}};
}

db::JsonObject parentToJson(const Parent &p)
{
    return {{QStringLiteral("first_name"), p.firstName}, {QStringLiteral("last_name"), p.lastName},
            {QStringLiteral("maiden_name"), orNull(p.maidenName)}, {QStringLiteral("age"), orNull(p.age)},
            {QStringLiteral("religion"), p.religion},   {QStringLiteral("address"), p.address}};
}

db::JsonObject godparentToJson(const Godparent &p)
{
    return {{QStringLiteral("first_name"), p.firstName}, {QStringLiteral("last_name"), p.lastName},
            {QStringLiteral("age"), orNull(p.age)},      {QStringLiteral("religion"), p.religion},
            {QStringLiteral("address"), p.address}};
}

db::JsonObject BaptismModel::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("parish_id"), parishId},
        {QStringLiteral("baptism_number"), baptismNumber},
        {QStringLiteral("baptism_date"), isoText(baptismDate)},
        {QStringLiteral("birth_date"), birthDate ? db::JsonValue(isoText(*birthDate)) : db::JsonValue()},
        {QStringLiteral("birth_place"), birthPlace},
        {QStringLiteral("birth_certificate_number"), birthCertificateNumber},
        {QStringLiteral("priest"), priestToJson(priest)},
        {QStringLiteral("father"), parentToJson(father)},
        {QStringLiteral("mother"), parentToJson(mother)},
        {QStringLiteral("parents_connection"), parentsConnectionTypeName(parentsConnection)},
        {QStringLiteral("parents_connection_other"), orNull(parentsConnectionOther)},
        {QStringLiteral("godfather"), godparentToJson(godfather)},
        {QStringLiteral("godmother"), godparentToJson(godmother)},
        {QStringLiteral("priest_entries"), orNull(priestEntries)},
        {QStringLiteral("notes"), orNull(notes)},
        {QStringLiteral("baptized_first_name"), baptizedFirstName},
        {QStringLiteral("baptized_last_name"), baptizedLastName},
        {QStringLiteral("is_synced"), isSynced},
        {QStringLiteral("is_deleted"), isDeleted},
        {QStringLiteral("created_at"), isoText(createdAt)},
        {QStringLiteral("updated_at"), isoText(updatedAt)},
        {QStringLiteral("is_mother_address_same_as_father"), isMotherAddressSameAsFather},
    };
}

ParentsConnectionType readParentsConnection(const std::optional<QString> &text)
{
    if (!text)
        return ParentsConnectionType::married;
    static const QString qualified = QStringLiteral("ParentsConnectionType.");
    const QString name = text->startsWith(qualified) ? text->mid(qualified.size()) : *text;
    return parentsConnectionTypeFromName(name);
}

QString isoText(const db::DateTime &dt) { return dt.toIso8601(); }

} // namespace baptisms
