/*
 * Builds table rows in memory whose fixed values agree with each other and already have the
 * normalised form, so a finding in a test can be traced to the field that test changed. The id
 * and, for certificates, the number come from the caller. A row is clean on its own, but two
 * baptisms or two funerals with the default names and dates count as the same person, so a test
 * that wants no duplicate has to vary the name.
 */
#pragma once

#include "features/dashboard/domain/services/data_quality_rules.h"

#include <QDateTime>

// Clean rows of the nine scanned tables; a test spoils the one field it is about.
namespace dq_rows {

// The hour defaults to noon; pass it to put two moments on the same day in a chosen order.
inline db::DateTime at(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// City, street prefix and postal code are spelled just as the normalisers return them.
inline db::Family family(const QString &id, const QString &parish = QStringLiteral("p1"))
{
    db::Family f;
    f.id = id;
    f.parishId = parish;
    f.familyName = QStringLiteral("Nowak");
    f.addressCity = QStringLiteral("Kraków");
    f.addressStreet = QStringLiteral("ul. Długa");
    f.addressPostalCode = QStringLiteral("30-001");
    return f;
}

// Members built with the default share family f1, as the duplicate pair tests use them. The
// contact is left unset, so there is no phone to check.
inline db::FamilyMember member(const QString &id, const QString &first, const QString &last,
                               const QString &familyId = QStringLiteral("f1"))
{
    db::FamilyMember m;
    m.id = id;
    m.familyId = familyId;
    m.firstName = first;
    m.lastName = last;
    return m;
}

// Birth comes a month before baptism, and the birth certificate number is filled because an empty
// one is a finding. The number may be empty when a test is about matching by person.
inline db::Baptism baptism(const QString &id, const QString &number, const QString &first = QStringLiteral("Jan"),
                           const QString &last = QStringLiteral("Kowalski"), const QString &parish = QStringLiteral("p1"))
{
    db::Baptism b;
    b.id = id;
    b.parishId = parish;
    b.baptismNumber = number;
    b.baptizedFirstName = first;
    b.baptizedLastName = last;
    b.birthDate = at(2020, 1, 1);
    b.baptismDate = at(2020, 2, 1);
    b.birthCertificateNumber = QStringLiteral("USC/1/2020");
    b.birthPlace = QStringLiteral("Kraków");
    return b;
}

// The couple is the same in each row, so a second marriage needs another name to avoid a couple
// duplicate.
inline db::Marriage marriage(const QString &id, const QString &number)
{
    db::Marriage m;
    m.id = id;
    m.parishId = QStringLiteral("p1");
    m.certificateNumber = number;
    m.husbandFirstName = QStringLiteral("Jan");
    m.husbandLastName = QStringLiteral("Nowak");
    m.wifeFirstName = QStringLiteral("Anna");
    m.wifeLastName = QStringLiteral("Lis");
    m.dateOfMarriage = at(2020, 6, 1);
    return m;
}

// The dates have to stay in the order birth, death, funeral; a test breaks it by moving one of
// them.
inline db::FuneralRow funeral(const QString &id, const QString &number)
{
    db::FuneralRow f;
    f.id = id;
    f.parishId = QStringLiteral("p1");
    f.funeralActNumber = number;
    f.deceasedFirstName = QStringLiteral("Adam");
    f.deceasedLastName = QStringLiteral("Wójcik");
    f.birthDate = at(1940, 1, 1);
    f.deathDate = at(2020, 3, 1);
    f.funeralDate = at(2020, 3, 5);
    f.burialPlace = QStringLiteral("Cmentarz Parafialny");
    return f;
}

inline db::Confirmation confirmation(const QString &id, const QString &number)
{
    db::Confirmation c;
    c.id = id;
    c.parishId = QStringLiteral("p1");
    c.certificateNumber = number;
    c.firstName = QStringLiteral("Ewa");
    c.lastName = QStringLiteral("Mazur");
    // A blank name here is a finding, so it is filled.
    c.confirmationName = QStringLiteral("Maria");
    c.dateOfConfirmation = at(2021, 5, 1);
    return c;
}

// School and birth date stay unset; a test that needs them sets them itself.
inline db::FirstCommunionEntry communion(const QString &id, const QString &number)
{
    db::FirstCommunionEntry c;
    c.id = id;
    c.parishId = QStringLiteral("p1");
    c.certificateNumber = number;
    c.firstName = QStringLiteral("Ola");
    c.lastName = QStringLiteral("Kot");
    c.communionDate = at(2022, 5, 15);
    return c;
}

// The time is already in HH:MM form, the description is longer than the two letters that count as
// too short, and the amount is positive.
inline db::Intention intention(const QString &id)
{
    db::Intention i;
    i.id = id;
    i.parishId = QStringLiteral("p1");
    i.intentionDate = at(2024, 3, 3);
    i.time = QStringLiteral("18:00");
    i.description = QStringLiteral("Za śp. Jana");
    i.orderedBy = QStringLiteral("Rodzina Nowak");
    i.amount = 50;
    return i;
}

// The donor name stays unset, so there is no name to normalise.
inline db::OfferingRow offering(const QString &id)
{
    db::OfferingRow o;
    o.id = id;
    o.parishId = QStringLiteral("p1");
    o.amount = 100;
    o.currency = QStringLiteral("PLN");
    o.offeringDate = at(2024, 4, 4);
    return o;
}

} // namespace dq_rows
