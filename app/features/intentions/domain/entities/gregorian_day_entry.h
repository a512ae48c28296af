#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace intentions {

// One day of a planned Gregorian series.
struct GregorianDayEntry {
    int dayNumber = 1; // 1..30
    QDateTime date{};    // local midnight of the day
    QString time{};      // as typed, not validated
    std::optional<QString> priestId{};
    std::optional<QString> priestName{};
    bool isSunday = false;
    // Another live intention of the parish stood on that date and time when planned.
    bool hasCollision = false;
    // The Mass times the parish has on that day (schedule and single Masses) when planned.
    QStringList massTimes{};
    // The parish keeps a Mass schedule, yet no Mass of that day is at the day's time.
    bool isOutsideSchedule = false;

    GregorianDayEntry copyWith(const QString &newTime) const
    {
        GregorianDayEntry e = *this;
        e.time = newTime;
        return e;
    }
    bool operator==(const GregorianDayEntry &) const = default;
};

} // namespace intentions
