/*
 * Works out the dates a series receipt lists: the series type gives the number of Masses, the
 * typed hour gives a time of day, and the loop collects dates until that number is reached.
 */
#include "features/intentions/domain/entities/intention_receipt_data.h"

#include <QStringList>

namespace intentions {

int massCount(IntentionSeriesType type)
{
    switch (type) {
    case IntentionSeriesType::gregorian:
        return 30;
    case IntentionSeriesType::supplicatory:
        return 7;
    case IntentionSeriesType::collective:
        return 1;
    }
    return 1;
}

std::pair<int, int> receiptHourAndMinute(const QString &hourText)
{
    const QStringList parts = hourText.trimmed().split(QLatin1Char(':'));
    bool ok = false;
    int hour = parts.value(0).toInt(&ok);
    if (!ok)
        hour = 7;
    int minute = 0;
    if (parts.size() > 1) {
        minute = parts[1].toInt(&ok);
        if (!ok)
            minute = 0;
    }
    return {hour, minute};
}

QList<QDateTime> receiptDates(IntentionSeriesType type, ScheduleFrequency frequency, const QDate &start,
                              const QString &hourText)
{
    const auto [hour, minute] = receiptHourAndMinute(hourText);
    const int wanted = massCount(type);
    // Out-of-range hours and minutes carry into the wall clock, not into elapsed seconds.
    const qint64 total = qint64(hour) * 60 + minute;
    // Rounds down for negative totals too, which keeps the rest within 0 to 1439. "25:30" is 1530
    // minutes: one day carried and 90 left, so 01:30 the next day; "-1" gives -60, a carry of -1
    // and 23:00 the day before.
    const qint64 dayCarry = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
    const qint64 rest = total - dayCarry * 1440;
    const int step = frequency == ScheduleFrequency::weekly ? 7 : 1;
    QList<QDateTime> out;
    // Calendar days, not 24-hour steps: a 23- or 25-hour day still yields one date.
    for (QDate day = start; out.size() < wanted; day = day.addDays(step)) {
        // Tests the day before the carry is added. A skipped Sunday does not count, so 30 Masses
        // from a Monday run to the Saturday of the fifth week.
        if (frequency == ScheduleFrequency::weekdays && day.dayOfWeek() == Qt::Sunday)
            continue;
        out << QDateTime(day.addDays(dayCarry), QTime(int(rest / 60), int(rest % 60)));
    }
    return out;
}

} // namespace intentions
