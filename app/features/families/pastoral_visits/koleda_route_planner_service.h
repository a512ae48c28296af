#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace families {

// The outcome of one visit; new stops are pending.
enum class KoledaVisitStatus { pending, accepted, notPresent, declined, rescheduled };
// The house-number order of a route.
enum class KoledaStreetStrategy { ascending, oddsThenEvens, descending };

// "KoledaVisitStatus." / "KoledaStreetStrategy." and the value's name.
QString koledaVisitStatusText(KoledaVisitStatus status);
QString koledaStreetStrategyText(KoledaStreetStrategy strategy);

// One family on a route.
struct KoledaStop {
    // The key of a house number without leading digits (and of a digit run too long to read):
    // odd, so such stops close the odd side of a street.
    static constexpr qint64 noNumberKey = 999999;

    QString familyId;
    QString label;
    QString street;
    QString houseNumber; // as written; never empty
    std::optional<QString> apartment;
    KoledaVisitStatus status = KoledaVisitStatus::pending;
    std::optional<QString> note;

    // The leading ASCII digits of the trimmed house number, else noNumberKey.
    qint64 numericHouseNumber() const;
    bool isEven() const { return numericHouseNumber() % 2 == 0; }

    bool operator==(const KoledaStop &) const = default;
};

// One day of the visit along one street.
struct KoledaDayPlan {
    QDateTime date;
    QString street;
    QString priest;
    QList<KoledaStop> stops; // in visiting order
    qint64 durationMinutes = 0;
    QString announcement;

    bool operator==(const KoledaDayPlan &) const = default;
};

// Orders a street's stops and writes the pulpit announcement. Holds nothing.
class KoledaRoutePlannerService {
public:
    // A new list in visiting order; `stops` is left as it is.
    QList<KoledaStop> optimizeRoute(const QList<KoledaStop> &stops, KoledaStreetStrategy strategy) const;

    KoledaDayPlan generateDayPlan(const QDateTime &date, int minutesPerVisit, const QString &priest, int startHour,
                                  int startMinute, const QList<KoledaStop> &stops, KoledaStreetStrategy strategy,
                                  const QString &street) const;

    // "Poniedziałek" … "Niedziela" for 1 (Monday) … 7.
    static QString weekdayName(int dayOfWeek);
};

} // namespace families
