/*
 * Tests how the Mass times of a day are read from schedules, stored Masses and intentions, and how
 * a parish's intention types are created and found again. addSchedule() writes schedule rows;
 * scheduleTimesForDate then answers for one parish and day, while generateMassesFromSchedules
 * answers for a range of days. Two helpers reduce both answers to weekday numbers, so one stored
 * value can be checked against both readers. The type tests call ensureStandardTypes and
 * findOrCreate and look at the rows left behind. Every test starts from a new IntentionDb.
 */
#include "features/intentions/data/datasources/intention_types.h"
#include "features/intentions/data/datasources/mass_times.h"
#include "intention_db_fixture.h"
#include "support/registry.h"

#include <QTest>

namespace mt = intentions::mass_times;
namespace types = intentions::intention_types;

namespace {
// 2024-05-06 is a Monday.
QDate weekday(int offsetFromMonday) { return QDate(2024, 5, 6).addDays(offsetFromMonday); }

// The defaults describe a schedule that is in force: valid since 2020 with no end, enabled, not
// deleted, in parish p1. A test therefore spells out only the property it is about.
void addSchedule(IntentionDb &f, const QString &id, const QString &time, const QString &days,
                 const QDateTime &from = QDateTime(QDate(2020, 1, 1), QTime(0, 0)), const QVariant &to = QVariant(),
                 bool enabled = true, bool deleted = false, const QString &parish = QStringLiteral("p1"))
{
    f.insert(QStringLiteral("mass_schedules"), {{"id", id}, {"parish_id", parish}, {"time", time}, {"days_of_week", days},
                                                {"valid_from", from}, {"valid_to", to}, {"is_enabled", enabled ? 1 : 0},
                                                {"is_deleted", deleted ? 1 : 0}});
}

// Gives the weekdays of the Masses generated for the week from monday, with both ends of the range
// included. Qt counts Monday as 1, so subtracting 1 gives the 0 to 6 used in the tables. One
// number is added per Mass in the generator's order, so a doubled or misplaced Mass shows up. The
// generator takes no parish, so rows of other parishes would count too.
QList<int> generatedWeekdays(IntentionDb &f, const QDate &monday)
{
    const auto masses = f.database->run([&](db::Connection &c) {
        return mt::generateMassesFromSchedules(c, QDateTime(monday, QTime(0, 0)), QDateTime(monday.addDays(6), QTime(0, 0)));
    });
    QList<int> days;
    for (const auto &m : masses)
        days << m.massDate.date().dayOfWeek() - 1;
    return days;
}

// Asks the single-day reader seven times and notes the days with at least one time. Unlike
// generatedWeekdays() it is bound to p1, and two schedules on one day still give one number.
QList<int> providerWeekdays(IntentionDb &f, const QDate &monday)
{
    QList<int> days;
    for (int d = 0; d < 7; ++d) {
        const QDateTime date(monday.addDays(d), QTime(0, 0));
        if (!f.database->run([&](db::Connection &c) { return mt::scheduleTimesForDate(c, QStringLiteral("p1"), date); }).isEmpty())
            days << d;
    }
    return days;
}
} // namespace

class TestMassTimes : public QObject {
    Q_OBJECT
private slots:
    void weekdayReaders_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("provider");
        QTest::addColumn<QList<int>>("generator");
        QTest::newRow("canonical") << "[0,2,4]" << QList<int>{0, 2, 4} << QList<int>{0, 2, 4};
        // A 7 with no 0 marks a week counted from 1, so the whole list moves down by one: 1
        // becomes 0 (Monday) and 7 becomes 6 (Sunday).
        QTest::newRow("1-based week") << "[1,2,3,4,5,6,7]" << QList<int>{0, 1, 2, 3, 4, 5, 6} << QList<int>{0, 1, 2, 3, 4, 5, 6};
        // With neither 0 nor 7 the list could be meant either way; it is read as counted from 0,
        // Tuesday to Thursday.
        QTest::newRow("0-based looking") << "[1,2,3]" << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        // The 0 rules out counting from 1, so 0 stays Monday and only the 7 turns into 6.
        QTest::newRow("mixed") << "[0,7]" << QList<int>{0, 6} << QList<int>{0, 6};
        // The readers differ here: without brackets the text is no JSON array, and only the
        // generator still takes the numbers.
        QTest::newRow("bare list") << "0,2,4" << QList<int>{} << QList<int>{0, 2, 4};
        QTest::newRow("empty array") << "[]" << QList<int>{} << QList<int>{};
        // The day reader drops the 1.5 and keeps the 0, while the generator gives up the whole
        // list.
        QTest::newRow("not whole") << "[0,1.5]" << QList<int>{0} << QList<int>{};
        QTest::newRow("not JSON") << "[0,x]" << QList<int>{} << QList<int>{};
    }
    void weekdayReaders()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, provider);
        QFETCH(QList<int>, generator);
        IntentionDb f;
        addSchedule(f, QStringLiteral("s1"), QStringLiteral("18:00"), stored);
        QCOMPARE(providerWeekdays(f, weekday(0)), provider);
        QCOMPARE(generatedWeekdays(f, weekday(0)), generator);
    }

    void malformedRowDoesNotStopTheOthers()
    {
        IntentionDb f;
        // Broken JSON whose beginning looks like Monday: it must neither add 07:00 nor make the
        // reading of the other rows fail.
        addSchedule(f, QStringLiteral("bad"), QStringLiteral("07:00"), QStringLiteral("[0,\"x\"y"));
        addSchedule(f, QStringLiteral("good"), QStringLiteral("18:00"), QStringLiteral("[0]"));
        // This row and the next two all name Monday but fail on one point each: disabled, deleted,
        // or of another parish. Their different times would show which one slipped through.
        addSchedule(f, QStringLiteral("off"), QStringLiteral("09:00"), QStringLiteral("[0]"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)), {}, false);
        addSchedule(f, QStringLiteral("gone"), QStringLiteral("10:00"), QStringLiteral("[0]"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)), {}, true, true);
        addSchedule(f, QStringLiteral("other"), QStringLiteral("11:00"), QStringLiteral("[0]"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)), {}, true, false, QStringLiteral("p2"));
        const QDateTime monday(weekday(0), QTime(0, 0));
        QCOMPARE(f.database->run([&](db::Connection &c) { return mt::scheduleTimesForDate(c, QStringLiteral("p1"), monday); }),
                 QStringList{QStringLiteral("18:00")});
        // The same day as both ends is a valid range and yields that one day.
        const auto generated = f.database->run([&](db::Connection &c) { return mt::generateMassesFromSchedules(c, monday, monday); });
        QCOMPARE(generated.size(), 2); // 18:00 of p1 and 11:00 of p2: the generator serves every parish
    }

    void validityBounds()
    {
        IntentionDb f;
        addSchedule(f, QStringLiteral("ends"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5,6]"),
                    QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        addSchedule(f, QStringLiteral("starts"), QStringLiteral("07:00"), QStringLiteral("[0,1,2,3,4,5,6]"),
                    QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        // The question is put at midnight. On 15 March that is ten hours before "starts" becomes
        // valid, so comparing exact moments would lose its 07:00.
        auto times = [&](const QDate &d) {
            return f.database->run([&](db::Connection &c) {
                return mt::scheduleTimesForDate(c, QStringLiteral("p1"), QDateTime(d, QTime(0, 0)));
            });
        };
        // Both ends are whole local days: the day a validity starts at 10:00 counts.
        QCOMPARE(times(QDate(2024, 3, 14)), QStringList{QStringLiteral("18:00")});
        // "ends" was inserted first, yet 07:00 is expected first: the order follows the times, not
        // the rows.
        QCOMPARE(times(QDate(2024, 3, 15)), (QStringList{QStringLiteral("07:00"), QStringLiteral("18:00")}));
        QCOMPARE(times(QDate(2024, 3, 16)), QStringList{QStringLiteral("07:00")});
    }

    // A schedule written during the day, valid from that moment: the day's Mass is on the
    // calendar of that very day, for the Mass-time reader and the calendar's generator alike.
    void aScheduleValidFromNowCountsToday()
    {
        IntentionDb f;
        // The clock is read once and today is taken from that reading, so midnight passing in
        // between cannot make the schedule and the question disagree.
        const QDateTime now = QDateTime::currentDateTime();
        addSchedule(f, QStringLiteral("today"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5,6]"), now);
        const QDate today = now.date();
        QCOMPARE(f.database->run([&](db::Connection &c) {
            return mt::scheduleTimesForDate(c, QStringLiteral("p1"), QDateTime(today, QTime(0, 0)));
        }),
                 QStringList{QStringLiteral("18:00")});
        const auto masses = f.database->run([&](db::Connection &c) {
            return mt::generateMassesFromSchedules(c, QDateTime(today.addDays(-1), QTime(0, 0)),
                                                   QDateTime(today.addDays(1), QTime(0, 0)));
        });
        // The range covers three days, but yesterday lies before the validity; today and tomorrow
        // remain.
        QCOMPARE(masses.size(), 2);
        QCOMPARE(masses.first().massDate.date(), today);
    }

    void monthsWithAClockChange_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::newRow("March") << QDate(2024, 3, 1);
        QTest::newRow("October") << QDate(2024, 10, 1);
    }
    void monthsWithAClockChange()
    {
        QFETCH(QDate, first);
        // Without this zone the months could have no clock change and the test would prove
        // nothing. In Warsaw 27 October 2024 lasts 25 hours: steps of 24 hours from its midnight
        // would reach 23:00 of the same day and give that date twice.
        QCOMPARE(QString::fromLatin1(qgetenv("TZ")), QStringLiteral("Europe/Warsaw"));
        IntentionDb f;
        addSchedule(f, QStringLiteral("daily"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5,6]"));
        const QDate last = first.addMonths(1).addDays(-1);
        const auto masses = f.database->run([&](db::Connection &c) {
            return mt::generateMassesFromSchedules(c, QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)));
        });
        QCOMPARE(masses.size(), first.daysInMonth());
        QSet<QDate> days;
        for (const auto &m : masses) {
            QCOMPARE(m.massDate.time(), QTime(0, 0));
            days.insert(m.massDate.date());
        }
        // The set drops repeats, so equal sizes here and above mean that no day is doubled.
        QCOMPARE(days.size(), first.daysInMonth());
        QVERIFY(days.contains(last));
    }

    void unionTrimsAndDedups()
    {
        IntentionDb f;
        // The blanks must go before the union, or " 18:00 " and the stored "18:00" would count as
        // two times.
        addSchedule(f, QStringLiteral("s"), QStringLiteral(" 18:00 "), QStringLiteral("[0]"));
        // Kept as written, not padded to "07:00". That is why it can stand after "18:00" in the
        // result: as text, '1' sorts before '7'.
        addSchedule(f, QStringLiteral("s7"), QStringLiteral("7:00"), QStringLiteral("[0]"));
        // The Mass is stored at noon and asked for at midnight, so the match has to be by day.
        f.insert(QStringLiteral("masses"), {{"id", "m"}, {"parish_id", "p1"}, {"mass_date", QDateTime(weekday(0), QTime(12, 0))},
                                            {"mass_time", "18:00"}});
        const QDateTime monday(weekday(0), QTime(0, 0));
        const QStringList combined = f.database->run([&](db::Connection &c) {
            return mt::combine(mt::scheduleTimesForDate(c, QStringLiteral("p1"), monday),
                               mt::storedTimesForDate(c, QStringLiteral("p1"), monday));
        });
        QCOMPARE(combined, (QStringList{QStringLiteral("18:00"), QStringLiteral("7:00")}));
    }

    void occupiedTimes()
    {
        IntentionDb f;
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention("a", weekday(0), QStringLiteral(" 18:00")))));
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention("b", weekday(0)))));
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention("c", weekday(0), QStringLiteral("07:00")))));
        // Deleting "c" frees its time: 07:00 must be missing from the set below.
        QVERIFY(awaitFuture(f.repository->deleteIntention(QStringLiteral("c"))));
        const auto taken = f.database->run([&](db::Connection &c) {
            return mt::occupiedTimesForDate(c, QStringLiteral("p1"), QDateTime(weekday(0), QTime(9, 0)));
        });
        // Two intentions are left but one time is expected, with its leading blank trimmed. The
        // 9:00 in the question plays no part; only its day counts.
        QCOMPARE(taken, QSet<QString>{QStringLiteral("18:00")});
    }
};

class TestIntentionTypes : public QObject {
    Q_OBJECT
private slots:
    void standardTypesOnceWithSharedIds()
    {
        // Two separate databases, neither knowing the other, must arrive at the same ids for the
        // same parish.
        IntentionDb a, b;
        // Sorted, so that the comparison does not depend on the order in which the rows come back.
        auto names = [](const QList<db::IntentionType> &rows) {
            QStringList out;
            for (const auto &r : rows)
                out << r.name;
            out.sort();
            return out;
        };
        const auto first = a.database->run([](db::Connection &c) { return types::ensureStandardTypes(c, QStringLiteral("p1")); });
        QCOMPARE(first.size(), 3);
        const auto second = a.database->run([](db::Connection &c) { return types::ensureStandardTypes(c, QStringLiteral("p1")); });
        QCOMPARE(second.size(), 3);
        // Creating the standard types queues nothing in the outbox, although the next check finds
        // an unsynced row among them.
        QCOMPARE(a.value(QStringLiteral("SELECT count(*) FROM sync_outbox")).toInt(), 0);
        QCOMPARE(a.value(QStringLiteral("SELECT min(is_synced) FROM intention_types")).toInt(), 0);
        const auto other = b.database->run([](db::Connection &c) { return types::ensureStandardTypes(c, QStringLiteral("p1")); });
        // The inner query puts the ids in order before they are joined, so the two texts differ
        // only if the ids do.
        QCOMPARE(a.value(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM intention_types ORDER BY id)")),
                 b.value(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM intention_types ORDER BY id)")));
        QCOMPARE(names(other), names(first));
    }

    void storedNameWithBlankCounts()
    {
        IntentionDb f;
        // The trailing blank is the point: compared without trimming, this row would not pass for
        // the standard type and a fourth would appear.
        f.insert(QStringLiteral("intention_types"), {{"id", "own"}, {"parish_id", "p1"}, {"name", "Dziękczynna "}});
        const auto rows = f.database->run([](db::Connection &c) { return types::ensureStandardTypes(c, QStringLiteral("p1")); });
        QCOMPARE(rows.size(), 3);
    }

    void customTypeFoundByTrimmedName()
    {
        IntentionDb f;
        const QString one = f.database->run([](db::Connection &c) { return types::findOrCreate(c, QStringLiteral("p1"), QStringLiteral("O zdrowie")); });
        // The first call creates the type; this one must find it despite the blanks and return the
        // same id.
        const QString two = f.database->run([](db::Connection &c) { return types::findOrCreate(c, QStringLiteral("p1"), QStringLiteral("  O zdrowie ")); });
        QCOMPARE(one, two);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM intention_types WHERE name = 'O zdrowie'")).toInt(), 1);
    }

    void doubledNameGivesTheOldest()
    {
        IntentionDb f;
        // The younger row goes in first, so taking the first inserted one would give the wrong
        // answer; created_at 1000 against 2000 decides.
        f.insert(QStringLiteral("intention_types"), {{"id", "young"}, {"parish_id", "p1"}, {"name", "X"}, {"created_at", 2000}});
        f.insert(QStringLiteral("intention_types"), {{"id", "old"}, {"parish_id", "p1"}, {"name", "X"}, {"created_at", 1000}});
        QCOMPARE(f.database->run([](db::Connection &c) { return types::findOrCreate(c, QStringLiteral("p1"), QStringLiteral("X")); }),
                 QStringLiteral("old"));
    }
};

SORVIA_TEST(TestMassTimes)
SORVIA_TEST(TestIntentionTypes)
#include "test_mass_times.moc"
