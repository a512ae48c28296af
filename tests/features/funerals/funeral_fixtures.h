/*
 * Builds ready-made funeral acts for tests, with fixed dates so that the result does not depend on
 * the clock. The functions are inline, so several test sources can include them without clashing
 * at link time.
 */
#pragma once

#include "features/funerals/domain/entities/funeral.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace funeral_test {

// The time is in the local zone of the machine, so the UTC instant differs between zones while the
// calendar day does not.
inline db::DateTime localDay(int y, int m, int d, int h = 0, int min = 0)
{
    return db::DateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// A complete act of parish "p1".
inline funerals::Funeral act(const QString &id, const QString &number, const QString &parish = QStringLiteral("p1"),
                             const db::DateTime &funeralDate = localDay(2024, 5, 18, 11))
{
    funerals::Funeral f;
    f.id = id;
    f.parishId = parish;
    f.funeralActNumber = number;
    f.deceasedFirstName = QStringLiteral("Józef");
    f.deceasedLastName = QStringLiteral("Wiśniewski");
    f.birthDate = localDay(1940, 3, 15);
    f.birthPlace = QStringLiteral("Puck");
    f.deathPlace = QStringLiteral("Szpital Miejski, Gdańsk");
    f.causeOfDeath = QStringLiteral("ze starości");
    f.priestTitle = QStringLiteral("ks.");
    f.diocese = QStringLiteral("Pelplińska");
    f.deathDate = localDay(2024, 5, 14, 6);
    f.funeralDate = funeralDate;
    f.burialPlace = QStringLiteral("Cmentarz parafialny");
    f.priestPerforming = QStringLiteral("ks. Piotr Nowak");
    f.notes = QStringLiteral("Zaopatrzony sakramentami");
    f.rosaryDateTime = localDay(2024, 5, 17, 17, 30);
    // Left unset on purpose of contrast with the rosary time: the act has one optional time filled
    // and one empty.
    f.churchCeremonyDateTime = std::nullopt;
    f.cemeteryName = QStringLiteral("Cmentarz Komunalny");
    f.cemeteryPlot = QStringLiteral("Kwatera B");
    f.createdAt = localDay(2024, 5, 15, 10);
    f.updatedAt = localDay(2024, 5, 15, 10);
    return f;
}

} // namespace funeral_test
