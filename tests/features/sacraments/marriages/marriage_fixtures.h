/*
 * Builds complete marriage acts with fixed values, so tests can compare against texts and dates
 * known in advance.
 */
#pragma once

#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QDateTime>
#include <QTimeZone>

namespace marriage_test {

// Local midnight, converted implicitly to db::DateTime. The instant behind it depends on the
// machine's time zone, so compare it with other local dates and not with a fixed epoch value.
inline db::DateTime localDay(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// A complete act of parish "p1" dated 16 May 2024 (local midnight).
inline marriages::Marriage act(const QString &id, const QString &number, const QString &parishId = QStringLiteral("p1"))
{
    marriages::Marriage m;
    // Members not set here, such as isSynced and isDeleted, keep the entity's own defaults.
    m.id = id;
    m.parishId = parishId;
    m.husbandFirstName = QStringLiteral("Jan");
    m.husbandLastName = QStringLiteral("Kowalski");
    m.husbandReligion = QStringLiteral("rzymskokatolickie");
    m.husbandBirthDate = localDay(1995, 3, 2);
    m.husbandBirthPlace = QStringLiteral("Kraków");
    m.wifeFirstName = QStringLiteral("Anna");
    m.wifeLastName = QStringLiteral("Nowak");
    m.wifeReligion = QStringLiteral("rzymskokatolickie");
    m.wifeBirthDate = localDay(1997, 7, 9);
    m.wifeBirthPlace = QStringLiteral("Tarnów");
    m.marriageDate = localDay(2024, 5, 16);
    m.marriagePlace = QStringLiteral("Kościół św. Anny");
    m.certificateNumber = number;
    m.priestPerforming = QStringLiteral("ks. Adam Nowak");
    m.husbandWitnessName = QStringLiteral("Piotr Zieliński");
    m.wifeWitnessName = QStringLiteral("Maria Wójcik");
    // Two dates in ascending order, so code that drops one or reorders them is noticed.
    m.bannsPublishedDates = QList<db::DateTime>{localDay(2024, 4, 21), localDay(2024, 4, 28)};
    m.notes = QStringLiteral("uwagi");
    // A whole number of seconds, so storing the time in seconds loses nothing and the act compares
    // equal after it is read back.
    m.createdAt = db::DateTime::fromMSecs(1715800000000, true);
    m.updatedAt = db::DateTime::fromMSecs(1715800000000, true);
    return m;
}

} // namespace marriage_test
