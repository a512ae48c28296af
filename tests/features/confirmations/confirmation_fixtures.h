/*
 * Builds a complete confirmation act from fixed values, so that a test names only what matters to
 * it. The dates come from localDay, which reads its numbers as local time.
 */
#pragma once

#include "features/confirmations/domain/entities/confirmation.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace confirmation_test {

// No zone is given, so QDateTime takes the machine's local one: the clock reading is fixed, the
// instant behind it is not.
inline db::DateTime localDay(int y, int m, int d, int h = 0, int min = 0)
{
    return db::DateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// A complete act of parish "p1".
inline confirmations::Confirmation act(const QString &id, const QString &number,
                                       const QString &parish = QStringLiteral("p1"),
                                       const db::DateTime &date = localDay(2024, 5, 12, 10))
{
    confirmations::Confirmation c;
    c.id = id;
    c.parishId = parish;
    c.firstName = QStringLiteral("Jan");
    c.lastName = QStringLiteral("Kowalski");
    c.confirmationName = QStringLiteral("Paweł");
    c.confirmationDate = date;
    c.birthDate = localDay(2008, 3, 1);
    c.birthPlace = QStringLiteral("Kraków");
    c.confirmationPlace = QStringLiteral("Parafia św. Anny");
    // The number goes to the certificate only. The place in the book stays IV, 12, 7, so two acts
    // made here share it unless a test changes it.
    c.certificateNumber = number;
    c.bookNumber = QStringLiteral("IV");
    c.pageNumber = QStringLiteral("12");
    c.entryNumberInBook = QStringLiteral("7");
    c.bishopPerforming = QStringLiteral("bp Jan Nowak");
    c.witnessName = QStringLiteral("Marek Zieliński");
    c.witnessOriginParish = QStringLiteral("Parafia św. Józefa");
    c.notes = QStringLiteral("Uwagi");
    // Fixed, and not moved by the date argument: two calls with the same arguments give equal
    // acts.
    c.createdAt = localDay(2024, 5, 12, 11);
    c.updatedAt = localDay(2024, 5, 12, 11);
    return c;
}

} // namespace confirmation_test
