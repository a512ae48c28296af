#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace intentions {

// The receipt branches on the position of the value.
enum class IntentionSeriesType { gregorian, supplicatory, collective };
enum class ScheduleFrequency { daily, weekdays, weekly };

// The planned celebrations of a series receipt.
struct IntentionReceiptData {
    IntentionSeriesType seriesType = IntentionSeriesType::gregorian;
    QString content;
    QString donor;
    std::optional<double> stipend;
    QList<QDateTime> dates;

    bool operator==(const IntentionReceiptData &) const = default;
};

int massCount(IntentionSeriesType type);

// "H" or "H:M" as typed: the hour falls back to 7 and the minute to 0 when not a number; no
// range applies (minute 75 is a quarter past the next hour).
std::pair<int, int> receiptHourAndMinute(const QString &hourText);

// The dates of the series from the start's calendar day at that hour, one per calendar day
// taken (also across the clock changes).
QList<QDateTime> receiptDates(IntentionSeriesType type, ScheduleFrequency frequency, const QDate &start,
                              const QString &hourText);

} // namespace intentions
