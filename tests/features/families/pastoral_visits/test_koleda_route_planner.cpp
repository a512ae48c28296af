/*
 * Checks the planner that orders the house calls of one street and turns the order into a day plan
 * with a duration and an announcement. Stops are built from bare house number texts; the numeric
 * key of each number drives the sorting, and the sorted stops with the minutes per visit give the
 * end time and the number range in the text. The planner is created anew for each call and must
 * leave its input list unchanged. Data tables carry the edge cases, so a new case is usually one
 * more row.
 */
#include "features/families/pastoral_visits/koleda_route_planner_service.h"

#include "support/registry.h"

#include <QTest>

using families::KoledaDayPlan;
using families::KoledaRoutePlannerService;
using families::KoledaStop;
using families::KoledaStreetStrategy;

// Lets the enum travel in a `QVariant`, which `QTest::addColumn` and `QFETCH` need for the
// strategy column.
Q_DECLARE_METATYPE(KoledaStreetStrategy)

namespace {

// Id and label are derived from the number, so equal numbers would give stops that cannot be told
// apart. The order of `numbers` is kept, which makes it the unsorted input of the planner.
QList<KoledaStop> stopsOf(const QStringList &numbers)
{
    QList<KoledaStop> stops;
    for (const QString &n : numbers) {
        KoledaStop s;
        s.familyId = QStringLiteral("f-") + n;
        s.label = QStringLiteral("Rodzina ") + n;
        s.street = QStringLiteral("Polna");
        s.houseNumber = n;
        stops << s;
    }
    return stops;
}

// Returns the numbers as typed, not their keys, so " 7" and "12A" can be recognised in the
// expected order.
QStringList numbersOf(const QList<KoledaStop> &stops)
{
    QStringList out;
    for (const KoledaStop &s : stops)
        out << s.houseNumber;
    return out;
}

} // namespace

class TestKoledaRoutePlanner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The key is the run of digits at the start of the text, after leading spaces. When there is
    // no such run, or it does not fit in 64 bits, the key is 999999.
    void houseNumberKey_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("key");
        QTest::newRow("plain") << "12" << qint64(12);
        QTest::newRow("letter suffix") << "12A" << qint64(12);
        // Reading stops at the first character that is not a digit, so " 7/3" gives 7 and the flat
        // plays no part in the key.
        QTest::newRow("leading space and flat") << " 7/3" << qint64(7);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        // Digits further on are not searched for: "bl. 4" and "A12" get the fallback key, not 4 or
        // 12.
        QTest::newRow("block first") << "bl. 4" << qint64(999999);
        QTest::newRow("letter first") << "A12" << qint64(999999);
        // Only 0 to 9 count as digits. `QChar::isDigit` would accept this character too, so using
        // it would change the result.
        QTest::newRow("other script's digit") << QString::fromUtf8("\u0663") << qint64(999999);
        // The largest `qint64` is still read exactly; the next row is one higher and falls back.
        // The conversion has to detect overflow, not wrap to a negative key that would sort first.
        QTest::newRow("largest 64-bit") << "9223372036854775807" << qint64(9223372036854775807LL);
        QTest::newRow("past 64 bits") << "9223372036854775808" << qint64(999999);
        QTest::newRow("very long run") << "123456789012345678901234567890B" << qint64(999999);
    }
    void houseNumberKey()
    {
        QFETCH(QString, number);
        QFETCH(qint64, key);
        KoledaStop s;
        s.houseNumber = number;
        QCOMPARE(s.numericHouseNumber(), key);
        // Parity comes from the key, not from the text. The fallback 999999 is odd, which places
        // numbers without leading digits on the odd side of the street.
        QCOMPARE(s.isEven(), key % 2 == 0);
    }

    void visitingOrder_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<KoledaStreetStrategy>("strategy");
        QTest::addColumn<QStringList>("expected");
        // The keys are 12, 3, 12, 999999 and 0. "12" and "12A" tie at 12 and are separated by
        // their text, the shorter one first.
        const QStringList mixed{"12", "3", "12A", "bl. 4", "0"};
        QTest::newRow("ascending") << mixed << KoledaStreetStrategy::ascending
                                   << QStringList{"0", "3", "12", "12A", "bl. 4"};
        QTest::newRow("descending") << mixed << KoledaStreetStrategy::descending
                                    << QStringList{"bl. 4", "12A", "12", "3", "0"};
        // The odd side has the keys 1, 3 and 999999, so "bl. 4" comes after "3" and before the
        // even side starts, even though its text ends in 4.
        QTest::newRow("odds then evens, no digits close the odd side")
            << QStringList{"1", "2", "3", "4", "bl. 4"} << KoledaStreetStrategy::oddsThenEvens
            << QStringList{"1", "3", "bl. 4", "2", "4"};
        // All four keys are 12, so the text alone decides. Comparison by code unit puts the
        // capitals A and B before the small "a"; a comparison that ignores case or follows a
        // locale would give another order.
        QTest::newRow("suffixes by code units") << QStringList{"12a", "12B", "12", "12A"}
                                                << KoledaStreetStrategy::ascending
                                                << QStringList{"12", "12A", "12B", "12a"};
        // Descending order reverses the tie-break as well as the key, so the result is the exact
        // mirror of the row above.
        QTest::newRow("suffixes descending") << QStringList{"12a", "12B", "12", "12A"}
                                             << KoledaStreetStrategy::descending
                                             << QStringList{"12a", "12B", "12A", "12"};
        // Compared as text, " 7" and "10" would both come before "8". The keys 7, 8 and 10 give
        // the order a visitor expects.
        QTest::newRow("leading space sorts by its digits") << QStringList{"10", " 7", "8"}
                                                           << KoledaStreetStrategy::ascending
                                                           << QStringList{" 7", "8", "10"};
        // The twenty-digit number does not fit in 64 bits and shares the key 999999 with "bl. 2".
        // Their text breaks the tie: "9" has a lower code than "b".
        QTest::newRow("too long a run keeps a place")
            << QStringList{"bl. 2", "99999999999999999999", "1", "2"} << KoledaStreetStrategy::ascending
            << QStringList{"1", "2", "99999999999999999999", "bl. 2"};
        QTest::newRow("nothing") << QStringList{} << KoledaStreetStrategy::ascending << QStringList{};
    }
    void visitingOrder()
    {
        QFETCH(QStringList, numbers);
        QFETCH(KoledaStreetStrategy, strategy);
        QFETCH(QStringList, expected);
        const QList<KoledaStop> input = stopsOf(numbers);
        // Kept to show that sorting works on a copy: the caller's list must have the same stops in
        // the same order afterwards.
        const QList<KoledaStop> before = input;
        const QList<KoledaStop> ordered = KoledaRoutePlannerService().optimizeRoute(input, strategy);
        QCOMPARE(numbersOf(ordered), expected);
        QCOMPARE(input, before);
    }

    void dayPlan_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("priest");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("announcement");
        const QString duszpasterz = QStringLiteral("ks. Duszpasterz");
        // Six stops of 15 minutes make 90, so 16:00 becomes 17:30. The range is taken from the
        // sorted stops, 1 to 12, not from the first and last input, which are 12 and 7.
        QTest::newRow("six stops") << QDate(2026, 1, 8) << 15 << QTime(16, 0)
                                   << QStringList{"12", "1", "5", "2", "10", "7"} << duszpasterz << qint64(90)
                                   << QString::fromUtf8("Czwartek (8.01) od godz. 16:00 do ok. 17:30: ul. Polna od nr 1 "
                                                        "do nr 12 (ks. Duszpasterz).");
        // Without stops the end equals the start and the number range is empty. The space before
        // it and the one after it both stay, hence the two spaces after "Polna".
        QTest::newRow("no stops") << QDate(2026, 1, 8) << 15 << QTime(16, 0) << QStringList{} << duszpasterz << qint64(0)
                                  << QString::fromUtf8("Czwartek (8.01) od godz. 16:00 do ok. 16:00: ul. Polna  (ks. "
                                                       "Duszpasterz).");
        // Twenty visits of 30 minutes make 600, ten hours from 22:00. The end wraps to 08:00 and
        // the text does not mention the next day.
        QStringList twenty;
        for (int i = 1; i <= 20; ++i)
            twenty << QString::number(i);
        QTest::newRow("past midnight shows no day") << QDate(2026, 12, 17) << 30 << QTime(22, 0) << twenty
                                                    << QStringLiteral("ks. Jan") << qint64(600)
                                                    << QString::fromUtf8("Czwartek (17.12) od godz. 22:00 do ok. 08:00: "
                                                                         "ul. Polna od nr 1 do nr 20 (ks. Jan).");
        // Seven visits of 15 minutes make 105, so 09:05 becomes 10:50. The day has no leading zero
        // while month and clock do, and " 7" is printed as typed, which gives "nr  7" with two
        // spaces.
        QTest::newRow("seven of fifteen, single-digit clock")
            << QDate(2027, 1, 4) << 15 << QTime(9, 5) << QStringList{"1", "2", "3", "4", "5", "6", " 7"}
            << duszpasterz << qint64(105)
            << QString::fromUtf8("Poniedziałek (4.01) od godz. 09:05 do ok. 10:50: ul. Polna od nr 1 do nr  7 "
                                 "(ks. Duszpasterz).");
    }
    void dayPlan()
    {
        QFETCH(QDate, date);
        QFETCH(int, minutes);
        QFETCH(QTime, start);
        QFETCH(QStringList, numbers);
        QFETCH(QString, priest);
        QFETCH(qint64, duration);
        QFETCH(QString, announcement);
        // The 11:30 differs from each start time in the table. It shows that the clock in the
        // announcement comes from the hour and minute arguments, while `plan.date` keeps the value
        // passed in.
        const QDateTime when(date, QTime(11, 30));
        const KoledaDayPlan plan = KoledaRoutePlannerService().generateDayPlan(
            when, minutes, priest, start.hour(), start.minute(), stopsOf(numbers), KoledaStreetStrategy::ascending,
            QStringLiteral("Polna"));
        QCOMPARE(plan.durationMinutes, duration);
        QCOMPARE(plan.announcement, announcement);
        QCOMPARE(plan.date, when);
        QCOMPARE(plan.street, QString("Polna"));
        QCOMPARE(plan.priest, priest);
        QCOMPARE(plan.stops.size(), numbers.size());
    }

    void weekdaysAndTexts()
    {
        QStringList names;
        // Days run from 1 for Monday to 7 for Sunday, the numbering of `QDate::dayOfWeek`, so its
        // result can be passed on without an offset.
        for (int d = 1; d <= 7; ++d)
            names << KoledaRoutePlannerService::weekdayName(d);
        QCOMPARE(names, QString::fromUtf8("Poniedziałek,Wtorek,Środa,Czwartek,Piątek,Sobota,Niedziela").split(','));
        // These texts are the type name, a dot and the enumerator, not labels for the user. Code
        // that stores or compares them depends on this exact spelling.
        QCOMPARE(families::koledaVisitStatusText(families::KoledaVisitStatus::notPresent),
                 QString("KoledaVisitStatus.notPresent"));
        QCOMPARE(families::koledaStreetStrategyText(KoledaStreetStrategy::oddsThenEvens),
                 QString("KoledaStreetStrategy.oddsThenEvens"));
    }
};

SORVIA_TEST(TestKoledaRoutePlanner)
#include "test_koleda_route_planner.moc"
