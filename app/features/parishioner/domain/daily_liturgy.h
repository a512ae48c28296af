#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parishioner {

// The liturgy of one day as parishioners see it. The texts are Polish in every interface
// language; multi-line texts separate their lines with "\n".
struct DailyLiturgyContent {
    QString dayTitle;
    QString liturgicalColor;
    QString firstReadingReference;
    QString firstReadingText;
    QString psalmReference;
    QString psalmRefrain;
    QString psalmText;
    // Both set (Sunday) or both absent.
    std::optional<QString> secondReadingReference{};
    std::optional<QString> secondReadingText{};
    QString gospelReference;
    QString gospelText;
    QString patronTitle;
    QString patronDescription;
    QString thoughtAuthor;
    QString thoughtText;

    bool hasSecondReading() const { return secondReadingReference && secondReadingText; }
    bool operator==(const DailyLiturgyContent &) const = default;
};

// A fixed week of content chosen by the weekday alone (Saturday is the default).
class DailyLiturgyService {
public:
    DailyLiturgyContent getLiturgyForDate(const QDateTime &date) const;
    // The entry of a weekday number, Monday 1 .. Sunday 7; any other number gives Saturday.
    static DailyLiturgyContent forWeekday(int weekday);
};

extern const Provider<DailyLiturgyService> dailyLiturgyServiceProvider;
// Today's content, fixed at its first read for the life of the container.
extern const Provider<DailyLiturgyContent> todayLiturgyProvider;

} // namespace parishioner
