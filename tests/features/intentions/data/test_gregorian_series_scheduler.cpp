/*
 * Checks the planning and saving of a thirty-day Gregorian series against a real test database.
 * Planning turns a start date and two times into day entries flagged for collisions and for days
 * without a Mass; saving writes those entries as intentions, with their amounts, type and outbox
 * records. The tests seed tables directly, run the scheduler and read the tables back, so they pin
 * down stored rows as well as return values. Each test builds its own IntentionDb and shares no
 * state with the others.
 */
#include "features/intentions/data/datasources/gregorian_series_scheduler.h"
#include "intention_db_fixture.h"

#include "support/registry.h"

#include <QtTest>

using intentions::GregorianDayEntry;
using intentions::GregorianSeriesScheduler;

class TestGregorianSeriesScheduler : public QObject {
    Q_OBJECT

    static QList<GregorianDayEntry> plan(IntentionDb &db, const QDateTime &start, const QString &weekday = QStringLiteral("07:00"),
                                         const QString &sunday = QStringLiteral("08:00"))
    {
        // The scheduler is local, so the future is awaited here, before the scheduler goes out of
        // scope.
        GregorianSeriesScheduler s(*db.database);
        return awaitFuture(s.generate30DaysSchedule(QStringLiteral("pr1"), QStringLiteral("ks. Jan Nowak"), sunday, weekday,
                                                    QStringLiteral("p1"), start));
    }
    // Writes an intention row directly, beside the scheduler. time is a QVariant so that
    // QVariant() can store NULL, which differs from an empty text.
    static void intention(IntentionDb &db, const QString &id, const QString &parish, const QDate &day, const QVariant &time,
                          bool deleted = false)
    {
        db.insert(QStringLiteral("intentions"), {{"id", id}, {"parish_id", parish}, {"intention_type_id", "t0"},
                                                 {"intention_date", QDateTime(day, QTime(0, 0))}, {"time", time},
                                                 {"description", "x"}, {"ordered_by", "y"}, {"amount", 0}, {"is_deleted", deleted}});
    }

private slots:
    // The October series runs to 18 November and the March ones into April, so in a European time
    // zone they cross a clock change. Adding 24 hours at a time would then drift to 23:00 or
    // 01:00.
    void plansThirtyConsecutiveLocalMidnights_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("time of day dropped") << QDateTime(QDate(2026, 3, 10), QTime(15, 42));
        QTest::newRow("autumn clock change") << QDateTime(QDate(2026, 10, 20), QTime(0, 0));
        QTest::newRow("spring clock change") << QDateTime(QDate(2026, 3, 20), QTime(23, 30));
    }
    void plansThirtyConsecutiveLocalMidnights()
    {
        QFETCH(QDateTime, start);
        IntentionDb db;
        const auto days = plan(db, start);
        QCOMPARE(days.size(), 30);
        for (int i = 0; i < 30; ++i) {
            QCOMPARE(days[i].dayNumber, i + 1);
            // The expected value adds calendar days to the date and then takes midnight, which
            // does not depend on the length of a day.
            QCOMPARE(days[i].date, QDateTime(start.date().addDays(i), QTime(0, 0)));
            QCOMPARE(days[i].isSunday, days[i].date.date().dayOfWeek() == Qt::Sunday);
            // plan() passes 08:00 for Sundays and 07:00 for other days.
            QCOMPARE(days[i].time, days[i].isSunday ? QStringLiteral("08:00") : QStringLiteral("07:00"));
            QCOMPARE(days[i].priestName, std::optional<QString>(QStringLiteral("ks. Jan Nowak")));
        }
    }

    void collisionsCompareTrimmedTimesOfLiveIntentionsOfTheParish()
    {
        IntentionDb db;
        db.insert(QStringLiteral("parishes"), {{"id", "p2"}, {"name", "Inna"}, {"city", "Kraków"}, {"postal_code", "30-002"}});
        const QDate start(2026, 6, 1); // a Monday
        // Day 1 collides although the stored time has spaces around it. The next three rows must
        // not: one is deleted, one belongs to another parish, and one has no time.
        intention(db, QStringLiteral("a"), QStringLiteral("p1"), start, QStringLiteral(" 07:00 "));
        intention(db, QStringLiteral("b"), QStringLiteral("p1"), start.addDays(1), QStringLiteral("07:00"), true);
        intention(db, QStringLiteral("c"), QStringLiteral("p2"), start.addDays(2), QStringLiteral("07:00"));
        intention(db, QStringLiteral("d"), QStringLiteral("p1"), start.addDays(3), QVariant());
        // 7 June is day 7 and a Sunday, so it is the Sunday time that has to match.
        intention(db, QStringLiteral("e"), QStringLiteral("p1"), start.addDays(6), QStringLiteral("08:00")); // Sunday
        // Thirty days after the start is 1 July, one day past the last Mass on 30 June.
        intention(db, QStringLiteral("f"), QStringLiteral("p1"), start.addDays(30), QStringLiteral("07:00")); // after the series
        auto days = plan(db, QDateTime(start, QTime(9, 0)));
        QList<int> colliding;
        for (const auto &d : days)
            if (d.hasCollision)
                colliding << d.dayNumber;
        QCOMPARE(colliding, (QList<int>{1, 7}));

        // An empty weekday time meets the intention without a time.
        days = plan(db, QDateTime(start, QTime(0, 0)), QString());
        // Index 3 is day 4, where the intention without a time lies. Day 1 no longer collides,
        // because its planned time is now empty while the stored one is 07:00.
        QVERIFY(days[3].hasCollision);
        QVERIFY(!days[0].hasCollision);
        // copyWith keeps the flags.
        const GregorianDayEntry edited = days[3].copyWith(QStringLiteral("19:00"));
        // The flag survives although nothing is stored at 19:00, so it is not worked out again for
        // the edited time; that takes a new plan.
        QVERIFY(edited.hasCollision);
        QCOMPARE(edited.time, QStringLiteral("19:00"));
    }

    // The series' offering is the total the office took: each Mass carries its share in grosze,
    // the grosze that do not divide evenly one each on the first days, and the rows add up to it.
    void savesTheSeriesRows_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("notes");
        const QString plain = QStringLiteral("Seria gregoriańska: GREG-2026-ABC123");
        QTest::newRow("3000") << 3000.0 << 100.0 << 100.0 << QString() << plain;
        QTest::newRow("1500") << 1500.0 << 50.0 << 50.0 << QString() << plain;
        // 100.00 is 10000 grosze, or 333 for each of 30 days with 10 left over: the first ten
        // Masses carry 3.34 and the other twenty 3.33, and 3340 + 6660 gives 10000 again.
        QTest::newRow("100") << 100.0 << 3.34 << 3.33 << QStringLiteral("pilne")
                             << QStringLiteral("Seria gregoriańska: GREG-2026-ABC123 | pilne");
        // A total smaller than one grosz per day leaves the later Masses at zero instead of
        // rounding them up.
        QTest::newRow("one grosz") << 0.01 << 0.01 << 0.0 << QString() << plain;
        QTest::newRow("zero") << 0.0 << 0.0 << 0.0 << QString() << plain;
        QTest::newRow("negative") << -5.0 << 0.0 << 0.0 << QString() << plain;
        // Negative and NaN totals are saved as a series with zero amounts, not refused.
        QTest::newRow("not a number") << std::nan("") << 0.0 << 0.0 << QString() << plain;
    }
    void savesTheSeriesRows()
    {
        QFETCH(double, total);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(QString, extra);
        QFETCH(QString, notes);
        IntentionDb db;
        // The parish has a type, but not a Gregorian one. The save is expected to fall back on it
        // rather than create a new type.
        db.insert(QStringLiteral("intention_types"), {{"id", "t-other"}, {"parish_id", "p1"}, {"name", "Błagalna"}});
        auto days = plan(db, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        // Day 7 is a Sunday planned for 08:00; the edited time must reach its row unchanged.
        days[6] = days[6].copyWith(QStringLiteral("10:30"));
        GregorianSeriesScheduler s(*db.database);
        const QStringList ids = awaitFuture(s.saveGregorianSeries(QStringLiteral("Jan Kowalski"), true, extra, QStringLiteral("Żona"),
                                                                  QStringLiteral("p1"), total, days,
                                                                  QStringLiteral("GREG-2026-ABC123")));
        QCOMPARE(ids.size(), 30);
        // The series has one row per day, so ordering by date puts the rows in the order of the
        // returned ids.
        const auto rows = db.rows(QStringLiteral("SELECT * FROM intentions ORDER BY intention_date"));
        QCOMPARE(rows.size(), 30);
        for (int i = 0; i < 30; ++i) {
            const QVariantMap &r = rows[i];
            QCOMPARE(r["id"].toString(), ids[i]);
            QCOMPARE(r["description"].toString(), QString::number(i + 1) + QStringLiteral("/30 Msza gregoriańska za śp. Jan Kowalski"));
            // Extra text follows the series number after " | "; without extra text there is no
            // separator.
            QCOMPARE(r["notes"].toString(), notes);
            QCOMPARE(r["intention_type_id"].toString(), QStringLiteral("t-other"));
            QCOMPARE(r["priest_id"].toString(), QStringLiteral("pr1"));
            QCOMPARE(r["ordered_by"].toString(), QStringLiteral("Żona"));
            QCOMPARE(r["is_paid"].toInt(), 1);
            QCOMPARE(r["is_recorded"].toInt(), 1);
            QCOMPARE(r["is_synced"].toInt(), 0);
        }
        QCOMPARE(rows[6]["time"].toString(), QStringLiteral("10:30"));
        QCOMPARE(rows.first()["amount"].toDouble(), first);
        QCOMPARE(rows.last()["amount"].toDouble(), last);
        // Added up in whole grosze, each amount rounded first, since sums of values such as 3.33
        // are not exact in binary.
        qint64 grosze = 0;
        for (const QVariantMap &r : rows)
            grosze += std::llround(r["amount"].toDouble() * 100);
        // NaN > 0 is false, so NaN and negative totals both expect a sum of zero.
        QCOMPARE(grosze, total > 0 ? std::llround(total * 100) : 0);
        // Every Mass of the series is queued for the other computers, in the save's transaction.
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM sync_outbox WHERE table_name = 'intentions'")).toInt(),
                 int(rows.size()));
    }

    void typeLookupPrefersTheOldestGregorianRowThenFallsBack()
    {
        IntentionDb db;
        GregorianSeriesScheduler s(*db.database);
        // Saves a series of a single day and returns the type id its row received. Repeated calls
        // may use the same day and time, as the save takes the entries as given.
        auto save = [&](const QString &parish) {
            const auto days = QList<GregorianDayEntry>{GregorianDayEntry{1, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), "07:00"}};
            const QStringList ids = awaitFuture(s.saveGregorianSeries("A", false, {}, "B", parish, 30, days, "S"));
            return db.value(QStringLiteral("SELECT intention_type_id FROM intentions WHERE id = ?"), {ids.value(0)}).toString();
        };
        // A parish without any type gets its own "Gregoriańska", so no row points at nothing.
        const QString created = save(QStringLiteral("p1"));
        QCOMPARE(db.value(QStringLiteral("SELECT name FROM intention_types WHERE id = ?"), {created}).toString(),
                 QStringLiteral("Gregoriańska"));
        QVERIFY(db.rows(QStringLiteral("PRAGMA foreign_key_check(intentions)")).isEmpty());
        // The next series finds it rather than making another one.
        QCOMPARE(save(QStringLiteral("p1")), created);
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM intention_types")).toInt(), 1);
        db.insert(QStringLiteral("intention_types"),
                  {{"id", "g-new"}, {"parish_id", "p1"}, {"name", "Gregoriańska"}, {"created_at", QDateTime(QDate(2026, 2, 1), QTime(0, 0))}});
        // g-old is inserted last but has the earliest created_at, so neither insertion order nor
        // the newest row would give the expected answer.
        db.insert(QStringLiteral("intention_types"),
                  {{"id", "g-old"}, {"parish_id", "p1"}, {"name", "Gregoriańska"}, {"created_at", QDateTime(QDate(2025, 2, 1), QTime(0, 0))}});
        QCOMPARE(save(QStringLiteral("p1")), QStringLiteral("g-old"));
    }

    void aFailingInsertWritesNoRowOfTheSeries()
    {
        IntentionDb db;
        // Planned before the trigger exists, so the refusal can only strike during the save.
        const auto days = plan(db, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        // The last row of the batch is refused.
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON intentions WHEN NEW.description LIKE '30/30%' "
                               "BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
        GregorianSeriesScheduler s(*db.database);
        auto saving = settledFuture(s.saveGregorianSeries("A", false, {}, "B", "p1", 30, days, "S"));
        // waitForFinished() rethrows the exception stored in the future, so the failure has to
        // reach the caller and not end as an empty id list.
        QVERIFY_THROWS_EXCEPTION(std::exception, saving.waitForFinished());
        // The refused row is day 30, so the rows written before it must have been rolled back.
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM intentions")).toInt(), 0);
        // The type made for the series goes with it.
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM intention_types")).toInt(), 0);
    }

    // Days of the parish's schedule (Sunday 10:00, weekdays 18:00): a day whose time has no Mass
    // is marked; the wizard's first times are the schedule's own.
    void daysWithoutAMassAreMarkedAndTheScheduleGivesTheTimes()
    {
        IntentionDb db;
        // days_of_week counts from Monday as 0, so [6] is Sunday; Qt's dayOfWeek() runs from 1 to
        // 7 instead.
        for (const auto &[id, time, days] : {std::tuple{"sun", "10:00", "[6]"}, std::tuple{"week", "18:00", "[0,1,2,3,4,5]"}})
            db.insert(QStringLiteral("mass_schedules"), {{"id", id}, {"parish_id", "p1"}, {"time", time}, {"days_of_week", days},
                                                         {"valid_from", QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                                                         {"is_enabled", 1}});
        GregorianSeriesScheduler s(*db.database);
        // 7 June 2026 is a Sunday, which makes the first entry of each plan below a Sunday.
        const QDateTime sunday(QDate(2026, 6, 7), QTime(0, 0));
        const auto times = awaitFuture(s.scheduleTimes(QStringLiteral("p1"), sunday));
        QCOMPARE(times.sunday, std::optional<QString>(QStringLiteral("10:00")));
        QCOMPARE(times.weekday, std::optional<QString>(QStringLiteral("18:00")));
        auto marked = [](const QList<GregorianDayEntry> &days) {
            int n = 0;
            for (const GregorianDayEntry &d : days)
                n += d.isOutsideSchedule ? 1 : 0;
            return n;
        };
        QCOMPARE(marked(plan(db, sunday, QStringLiteral("18:00"), QStringLiteral("10:00"))), 0);
        // 10:00 every day: the 25 weekdays of the series have no Mass then.
        const auto wrong = plan(db, sunday, QStringLiteral("10:00"), QStringLiteral("10:00"));
        // Starting on a Sunday, the Sundays fall on days 1, 8, 15, 22 and 29, which leaves 30 - 5
        // = 25 weekdays.
        QCOMPARE(marked(wrong), 25);
        QVERIFY(!wrong.first().isOutsideSchedule && wrong.at(1).isOutsideSchedule);
        // A marked day lists the times at which Mass is held that day, here the weekday 18:00 and
        // not Sunday's 10:00.
        QCOMPARE(wrong.at(1).massTimes, QStringList{QStringLiteral("18:00")});
        // Without any schedule nothing is marked and the wizard keeps its own times.
        IntentionDb bare;
        QCOMPARE(marked(plan(bare, sunday, QStringLiteral("10:00"), QStringLiteral("10:00"))), 0);
        // The temporary scheduler lasts until the end of this statement, and awaitFuture() returns
        // before that.
        const auto none = awaitFuture(GregorianSeriesScheduler(*bare.database).scheduleTimes(QStringLiteral("p1"), sunday));
        // Missing times come back as unset optionals, which a caller can tell from an empty text.
        QVERIFY(!none.sunday && !none.weekday);
    }
};

SORVIA_TEST(TestGregorianSeriesScheduler)
#include "test_gregorian_series_scheduler.moc"
