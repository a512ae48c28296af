/*
 * Builds filled-in First Communion entries for tests, with fixed dates so that results do not
 * depend on the clock. The caller picks the id, certificate number, parish and communion date;
 * everything else is constant, so two entries differ only where the test says so.
 */
#pragma once

#include "features/first_communions/domain/entities/first_communion.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace first_communion_test {

// Reads the parts as local time, midnight unless given, so the instant behind a date depends on
// the time zone of the machine.
inline db::DateTime localDay(int y, int m, int d, int h = 0, int min = 0)
{
    return db::DateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// A complete entry of parish "p1".
inline first_communions::FirstCommunion entry(const QString &id, const QString &number,
                                              const QString &parish = QStringLiteral("p1"),
                                              const db::DateTime &date = localDay(2024, 5, 19))
{
    first_communions::FirstCommunion c;
    c.id = id;
    c.parishId = parish;
    c.firstName = QStringLiteral("Zofia");
    c.lastName = QStringLiteral("Nowak");
    c.birthDate = localDay(2015, 3, 2);
    c.birthPlace = QStringLiteral("Kraków");
    c.communionDate = date;
    c.placeOfCommunion = QStringLiteral("Kościół św. Anny");
    c.celebrantName = QStringLiteral("ks. Piotr Wiśniewski");
    c.certificateNumber = number;
    c.bookNumber = QStringLiteral("II");
    c.pageNumber = QStringLiteral("14");
    c.entryNumberInBook = QStringLiteral("7");
    c.fatherName = QStringLiteral("Adam Nowak");
    c.motherName = QStringLiteral("Ewa Nowak");
    c.motherMaidenName = QStringLiteral("Mazur");
    c.baptismDate = localDay(2015, 5, 10);
    c.baptismParish = QStringLiteral("Parafia św. Floriana");
    c.baptismActNumber = QStringLiteral("45/2015");
    c.schoolName = QStringLiteral("Szkoła Podstawowa nr 3");
    c.className = QStringLiteral("3b");
    c.notes = QStringLiteral("Uwagi");
    // Fixed stamps that do not follow the date argument: an entry with another communion date
    // still carries these.
    c.createdAt = localDay(2024, 5, 19, 10);
    c.updatedAt = localDay(2024, 5, 19, 10);
    return c;
}

} // namespace first_communion_test
