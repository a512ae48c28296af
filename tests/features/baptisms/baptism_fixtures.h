/*
 * Builds baptism acts for tests, with fixed values so that expected results can be written out by
 * hand. The caller picks the id, number, parish and date; the rest is the same in each act.
 */
#pragma once

#include "features/baptisms/domain/entities/baptism.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace baptism_test {

// The time is in the computer's local zone, midnight unless given.
inline db::DateTime localDay(int y, int m, int d, int h = 0, int min = 0)
{
    return db::DateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// A complete act of parish "p1".
inline baptisms::Baptism act(const QString &id, const QString &number, const QString &parish = QStringLiteral("p1"),
                             const db::DateTime &date = localDay(2024, 5, 12))
{
    baptisms::Baptism b;
    b.id = id;
    b.parishId = parish;
    b.baptismNumber = number;
    b.baptizedFirstName = QStringLiteral("Jan");
    b.baptizedLastName = QStringLiteral("Kowalski");
    b.baptismDate = date;
    // Birth and the stamps below do not follow the date argument: a date before 1 April 2024 gives
    // a baptism before the birth.
    b.birthDate = localDay(2024, 4, 1);
    b.birthPlace = QStringLiteral("Kraków");
    b.birthCertificateNumber = QStringLiteral("USC/1");
    b.priest = {QStringLiteral("ks."), QStringLiteral("Piotr"), QStringLiteral("Nowak")};
    // The empty third slot is the one where the mother has "Wiśniewska"; godparents have no such
    // slot.
    b.father = {QStringLiteral("Adam"), QStringLiteral("Kowalski"), std::nullopt, 34, QStringLiteral("rzymskokatolickie"),
                QStringLiteral("ul. Długa 1")};
    b.mother = {QStringLiteral("Anna"), QStringLiteral("Kowalska"), QStringLiteral("Wiśniewska"), 31,
                QStringLiteral("rzymskokatolickie"), QStringLiteral("ul. Długa 1")};
    b.parentsConnection = ParentsConnectionType::catholicMarriage;
    b.godfather = {QStringLiteral("Marek"), QStringLiteral("Zieliński"), 40, QStringLiteral("rzymskokatolickie"),
                   QStringLiteral("ul. Krótka 2")};
    b.godmother = {QStringLiteral("Ewa"), QStringLiteral("Mazur"), 29, QStringLiteral("rzymskokatolickie"),
                   QStringLiteral("ul. Polna 3")};
    b.notes = QStringLiteral("Uwagi");
    b.createdAt = localDay(2024, 5, 12, 10);
    b.updatedAt = localDay(2024, 5, 12, 10);
    // Agrees with the parents' addresses above, so change them together.
    b.isMotherAddressSameAsFather = true;
    return b;
}

} // namespace baptism_test
