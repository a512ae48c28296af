/*
 * Copies families and their members field by field between database rows and domain records.
 * Reading turns every time into local time, while writing hands over the record's times as they
 * stand. Nothing is filtered, checked or looked up on the way, and no state is kept between calls.
 */
#include "features/families/data/mappers/family_mapper.h"

namespace families {

namespace {

// Dates read from the local tables are local times.
std::optional<db::DateTime> local(const std::optional<db::DateTime> &dt)
{
    // An absent date stays absent; toLocal is called just when there is a value.
    return dt ? std::optional<db::DateTime>(dt->toLocal()) : std::nullopt;
}

} // namespace

// A field left out of this list would keep the record's default, and toCompanion would then pass
// that default on as if it had been read from the table.
Family FamilyMapper::toDomain(const db::Family &r)
{
    Family f;
    f.id = r.id;
    f.parishId = r.parishId;
    f.addressStreet = r.addressStreet;
    f.addressHouseNumber = r.addressHouseNumber;
    f.addressApartmentNumber = r.addressApartmentNumber;
    f.addressPostalCode = r.addressPostalCode;
    f.addressCity = r.addressCity;
    f.attentionRequired = r.attentionRequired;
    f.attentionNotes = r.attentionNotes;
    f.financialNotes = r.financialNotes;
    f.notes = r.notes;
    f.familyName = r.familyName;
    f.priestId = r.priestId;
    f.createdAt = r.createdAt.toLocal();
    f.updatedAt = r.updatedAt.toLocal();
    f.isSynced = r.isSynced;
    // A deleted row is mapped like a live one, so a caller that wants live families has to filter
    // before or after this call.
    f.isDeleted = r.isDeleted;
    return f;
}

// Nothing is stamped here: updatedAt and isSynced go out as the caller set them, so both must be
// right before the conversion.
db::FamiliesCompanion FamilyMapper::toCompanion(const Family &f)
{
    db::FamiliesCompanion c;
    c.id = f.id;
    c.parishId = f.parishId;
    c.addressStreet = f.addressStreet;
    c.addressHouseNumber = f.addressHouseNumber;
    c.addressApartmentNumber = f.addressApartmentNumber;
    c.addressPostalCode = f.addressPostalCode;
    c.addressCity = f.addressCity;
    c.attentionRequired = f.attentionRequired;
    c.attentionNotes = f.attentionNotes;
    c.financialNotes = f.financialNotes;
    c.notes = f.notes;
    c.familyName = f.familyName;
    c.priestId = f.priestId;
    c.createdAt = f.createdAt;
    c.updatedAt = f.updatedAt;
    c.isSynced = f.isSynced;
    c.isDeleted = f.isDeleted;
    return c;
}

FamilyMember FamilyMemberMapper::toDomain(const db::FamilyMember &r)
{
    FamilyMember m;
    m.id = r.id;
    m.familyId = r.familyId;
    m.firstName = r.firstName;
    m.lastName = r.lastName;
    m.confirmationName = r.confirmationName;
    m.function = r.function;
    m.marriageType = r.marriageType;
    // The three relations are copied as bare ids, with no check that the members they name exist.
    m.fatherMemberId = r.fatherMemberId;
    m.motherMemberId = r.motherMemberId;
    m.spouseMemberId = r.spouseMemberId;
    m.dateOfBirth = local(r.dateOfBirth);
    m.contactInfo = r.contactInfo;
    m.placeOfBirth = r.placeOfBirth;
    m.isDeceased = r.isDeceased;
    m.dateOfDeath = local(r.dateOfDeath);
    m.weddingDate = local(r.weddingDate);
    m.memberRole = r.memberRole;
    m.createdAt = r.createdAt.toLocal();
    m.updatedAt = r.updatedAt.toLocal();
    m.isSynced = r.isSynced;
    m.isDeleted = r.isDeleted;
    return m;
}

db::FamilyMembersCompanion FamilyMemberMapper::toCompanion(const FamilyMember &m)
{
    db::FamilyMembersCompanion c;
    c.id = m.id;
    c.familyId = m.familyId;
    c.firstName = m.firstName;
    c.lastName = m.lastName;
    c.confirmationName = m.confirmationName;
    c.function = m.function;
    c.marriageType = m.marriageType;
    c.fatherMemberId = m.fatherMemberId;
    c.motherMemberId = m.motherMemberId;
    c.spouseMemberId = m.spouseMemberId;
    c.dateOfBirth = m.dateOfBirth;
    c.contactInfo = m.contactInfo;
    c.placeOfBirth = m.placeOfBirth;
    c.isDeceased = m.isDeceased;
    c.dateOfDeath = m.dateOfDeath;
    c.weddingDate = m.weddingDate;
    c.memberRole = m.memberRole;
    c.createdAt = m.createdAt;
    c.updatedAt = m.updatedAt;
    c.isSynced = m.isSynced;
    c.isDeleted = m.isDeleted;
    return c;
}

} // namespace families
