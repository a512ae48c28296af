/*
 * Puts the stops of a street in visiting order and makes a day's plan with an estimated end time
 * and an announcement text. generateDayPlan first runs optimizeRoute, and the duration and the
 * house-number range then come from that ordered list. The order rests on the number read from the
 * start of each house number, with noNumberKey for those that give none.
 */
#include "features/families/pastoral_visits/koleda_route_planner_service.h"

#include <algorithm>
#include <limits>

namespace families {

QString koledaVisitStatusText(KoledaVisitStatus status)
{
    // Without a default case, compilers can warn when a new status has no text. A value outside
    // the enumerators gives a null string.
    switch (status) {
    case KoledaVisitStatus::pending: return QStringLiteral("KoledaVisitStatus.pending");
    case KoledaVisitStatus::accepted: return QStringLiteral("KoledaVisitStatus.accepted");
    case KoledaVisitStatus::notPresent: return QStringLiteral("KoledaVisitStatus.notPresent");
    case KoledaVisitStatus::declined: return QStringLiteral("KoledaVisitStatus.declined");
    case KoledaVisitStatus::rescheduled: return QStringLiteral("KoledaVisitStatus.rescheduled");
    }
    return {};
}

QString koledaStreetStrategyText(KoledaStreetStrategy strategy)
{
    switch (strategy) {
    case KoledaStreetStrategy::ascending: return QStringLiteral("KoledaStreetStrategy.ascending");
    case KoledaStreetStrategy::oddsThenEvens: return QStringLiteral("KoledaStreetStrategy.oddsThenEvens");
    case KoledaStreetStrategy::descending: return QStringLiteral("KoledaStreetStrategy.descending");
    }
    return {};
}

// Reads the leading digits and stops at the first other character: " 12A" and "12/14" both give
// 12, while "A12" has no leading digit and gives noNumberKey. The limit is tested before
// multiplying, because signed overflow is undefined.
qint64 KoledaStop::numericHouseNumber() const
{
    const QString text = houseNumber.trimmed();
    qint64 value = 0;
    int digits = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < u'0' || u > u'9')
            break;
        const int d = u - u'0';
        // A run past the 64-bit range still needs a place on the route.
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return noNumberKey;
        value = value * 10 + d;
        ++digits;
    }
    return digits == 0 ? noNumberKey : value;
}

QList<KoledaStop> KoledaRoutePlannerService::optimizeRoute(const QList<KoledaStop> &stops,
                                                           KoledaStreetStrategy strategy) const
{
    // Keys once per stop, not once per comparison.
    struct Keyed {
        qint64 key;
        // Points into the caller's list, which must stay unchanged until the sorted stops are
        // copied out.
        const KoledaStop *stop;
    };
    QList<Keyed> keyed;
    keyed.reserve(stops.size());
    for (const KoledaStop &s : stops)
        keyed.append({s.numericHouseNumber(), &s});

    switch (strategy) {
    case KoledaStreetStrategy::ascending:
        // Equal numbers fall back to comparing the text, so "12", "12A" and "12B" come in that
        // order, and "9" stays before "12". Fully equal stops keep their input order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            return a.key != b.key ? a.key < b.key : a.stop->houseNumber < b.stop->houseNumber;
        });
        break;
    case KoledaStreetStrategy::descending:
        // Swaps both comparisons, so the text order is reversed as well: "12B", "12A", "12", then
        // "9".
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            return a.key != b.key ? a.key > b.key : b.stop->houseNumber < a.stop->houseNumber;
        });
        break;
    case KoledaStreetStrategy::oddsThenEvens:
        // Odd keys go before even ones, each group rising: 4, 1, 3, 2 becomes 1, 3, 2, 4. Equal
        // keys keep their input order, as the text isn't compared here.
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            const bool aOdd = a.key % 2 != 0;
            const bool bOdd = b.key % 2 != 0;
            return aOdd != bOdd ? aOdd : a.key < b.key;
        });
        break;
    }

    QList<KoledaStop> out;
    out.reserve(keyed.size());
    for (const Keyed &k : keyed)
        out.append(*k.stop);
    return out;
}

QString KoledaRoutePlannerService::weekdayName(int dayOfWeek)
{
    static const char *const names[] = {"Poniedziałek", "Wtorek", "Środa", "Czwartek",
                                        "Piątek",      "Sobota", "Niedziela"};
    // Days run from 1 for Monday to 7 for Sunday, as in QDate::dayOfWeek(), which gives 0 for an
    // invalid date and so an empty name.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(names[dayOfWeek - 1]) : QString();
}

namespace {
QString clock(int hour, int minute)
{
    // Pads both parts to two digits: 9 and 5 give "09:05".
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}
} // namespace

KoledaDayPlan KoledaRoutePlannerService::generateDayPlan(const QDateTime &date, int minutesPerVisit,
                                                         const QString &priest, int startHour, int startMinute,
                                                         const QList<KoledaStop> &stops,
                                                         KoledaStreetStrategy strategy, const QString &street) const
{
    KoledaDayPlan plan;
    plan.date = date;
    plan.street = street;
    plan.priest = priest;
    plan.stops = optimizeRoute(stops, strategy);
    plan.durationMinutes = qint64(minutesPerVisit) * plan.stops.size();

    const QDate day = date.date();
    const QDateTime start(day, QTime(startHour, startMinute), Qt::LocalTime);
    // Nine stops of 20 minutes make 180 minutes, so a 16:00 start ends at 19:00. Only the clock
    // time of the end reaches the announcement.
    const QDateTime end = start.addSecs(plan.durationMinutes * 60);

    const QString dateText = QString::number(day.day()) + QLatin1Char('.') +
        QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0'));
    // The ends of the range follow the visiting order, so a descending route names the higher
    // number first. The check is needed because first() and last() require a non-empty list.
    const QString range = plan.stops.isEmpty() ? QString()
                                               : QStringLiteral("od nr ") + plan.stops.first().houseNumber +
            QStringLiteral(" do nr ") + plan.stops.last().houseNumber;

    // The day has no leading zero but the month does, so 5 January reads "5.01".
    plan.announcement = weekdayName(day.dayOfWeek()) + QStringLiteral(" (") + dateText + QStringLiteral(") od godz. ") +
        clock(startHour, startMinute) + QStringLiteral(" do ok. ") + clock(end.time().hour(), end.time().minute()) +
        QStringLiteral(": ul. ") + street + QLatin1Char(' ') + range + QStringLiteral(" (") + priest +
        QStringLiteral(").");
    return plan;
}

} // namespace families
