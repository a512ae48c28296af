/*
 * Creates, copies and serialises the records of the family feature. New records get a fresh id and
 * UTC times from initial, and changes are made by copyWith, which returns an altered copy and
 * leaves the original as it was. In the patches an absent value means "keep". The view state
 * follows the same copy pattern, so a holder replaces its state as a whole.
 */
#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_member.h"
#include "features/families/domain/entities/family_state.h"

#include "core/domain/record_patch.h"

#include <QUuid>

namespace families {

namespace {

db::JsonValue optionalText(const std::optional<QString> &text)
{
    // An absent text becomes a JSON null instead of a missing key, so toJson writes the same set
    // of keys for every family.
    return text ? db::JsonValue(*text) : db::JsonValue(nullptr);
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// An empty optional cannot clear a field, because it reads as "not given". With "Polna" stored, a
// patch without a street keeps "Polna", and a patch with "" stores the empty text. To clear a
// field, assign to the record directly.
template <typename T>
void applyOptional(std::optional<T> &field, const std::optional<T> &given)
{
    if (given)
        field = given;
}

} // namespace

// The id, createdAt, attentionNotes, financialNotes and priestId are not applied from a patch and
// keep their values. Neither updatedAt nor isSynced changes by itself, so an edit has to name them
// in the patch.
Family Family::copyWith(const Patch &p) const
{
    Family out = *this;
    record_patch::apply(out.parishId, p.parishId);
    applyOptional(out.addressStreet, p.addressStreet);
    applyOptional(out.addressHouseNumber, p.addressHouseNumber);
    applyOptional(out.addressApartmentNumber, p.addressApartmentNumber);
    applyOptional(out.addressPostalCode, p.addressPostalCode);
    applyOptional(out.addressCity, p.addressCity);
    record_patch::apply(out.attentionRequired, p.attentionRequired);
    applyOptional(out.notes, p.notes);
    applyOptional(out.familyName, p.familyName);
    record_patch::apply(out.updatedAt, p.updatedAt);
    record_patch::apply(out.isSynced, p.isSynced);
    record_patch::apply(out.isDeleted, p.isDeleted);
    return out;
}

Family Family::initial(const QString &parishId)
{
    Family f;
    f.id = newId();
    f.parishId = parishId;
    f.createdAt = db::DateTime::nowUtc();
    // The clock is read twice, so updatedAt can be slightly later than createdAt; do not test the
    // two for equality to recognise a new record.
    f.updatedAt = db::DateTime::nowUtc();
    return f;
}

// Times are written as the record holds them, with no change of zone here.
db::JsonObject Family::toJson() const
{
    return db::JsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("parish_id"), parishId},
        {QStringLiteral("address_street"), optionalText(addressStreet)},
        {QStringLiteral("address_house_number"), optionalText(addressHouseNumber)},
        {QStringLiteral("address_apartment_number"), optionalText(addressApartmentNumber)},
        {QStringLiteral("address_postal_code"), optionalText(addressPostalCode)},
        {QStringLiteral("address_city"), optionalText(addressCity)},
        {QStringLiteral("attention_required"), attentionRequired},
        {QStringLiteral("attention_notes"), optionalText(attentionNotes)},
        {QStringLiteral("financial_notes"), optionalText(financialNotes)},
        {QStringLiteral("notes"), optionalText(notes)},
        {QStringLiteral("family_name"), optionalText(familyName)},
        {QStringLiteral("priest_id"), optionalText(priestId)},
        {QStringLiteral("created_at"), createdAt.toIso8601()},
        {QStringLiteral("updated_at"), updatedAt.toIso8601()},
        {QStringLiteral("is_synced"), isSynced},
        {QStringLiteral("is_deleted"), isDeleted},
    };
}

// The confirmation name, marriage type and the links to father, mother and spouse are not applied
// from a patch; they change by direct assignment.
FamilyMember FamilyMember::copyWith(const Patch &p) const
{
    FamilyMember out = *this;
    record_patch::apply(out.familyId, p.familyId);
    record_patch::apply(out.firstName, p.firstName);
    record_patch::apply(out.lastName, p.lastName);
    record_patch::apply(out.function, p.function);
    applyOptional(out.dateOfBirth, p.dateOfBirth);
    applyOptional(out.contactInfo, p.contactInfo);
    applyOptional(out.placeOfBirth, p.placeOfBirth);
    record_patch::apply(out.isDeceased, p.isDeceased);
    // Independent of isDeceased: a patch that sets the flag back to false leaves an earlier date
    // of death in place.
    applyOptional(out.dateOfDeath, p.dateOfDeath);
    applyOptional(out.weddingDate, p.weddingDate);
    applyOptional(out.memberRole, p.memberRole);
    record_patch::apply(out.updatedAt, p.updatedAt);
    record_patch::apply(out.isSynced, p.isSynced);
    record_patch::apply(out.isDeleted, p.isDeleted);
    return out;
}

FamilyMember FamilyMember::initial(const QString &familyId)
{
    FamilyMember m;
    m.id = newId();
    m.familyId = familyId;
    // A new member starts with this function text; the names stay at their defaults until the
    // caller fills them in.
    m.function = QStringLiteral("Członek");
    m.createdAt = db::DateTime::nowUtc();
    m.updatedAt = db::DateTime::nowUtc();
    return m;
}

QString familyStatusText(FamilyStatus status)
{
    switch (status) {
    case FamilyStatus::initial: return QStringLiteral("FamilyStatus.initial");
    case FamilyStatus::loading: return QStringLiteral("FamilyStatus.loading");
    case FamilyStatus::loaded: return QStringLiteral("FamilyStatus.loaded");
    case FamilyStatus::error: return QStringLiteral("FamilyStatus.error");
    }
    // Reached just for a value outside the enumerators, and gives a null string. The switch has no
    // default label, so a compiler can warn when a new status is not handled.
    return {};
}

FamilyState FamilyState::copyWith(const Patch &p) const
{
    FamilyState out = *this;
    record_patch::apply(out.status, p.status);
    record_patch::apply(out.families, p.families);
    // A patch without a message keeps the old one: going from error with "x" to loaded gives a
    // loaded state that still holds "x".
    if (p.errorMessage)
        out.errorMessage = p.errorMessage;
    record_patch::apply(out.hasMore, p.hasMore);
    return out;
}

} // namespace families
