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
        GregorianSeriesScheduler s(*db.database);
        return awaitFuture(s.generate30DaysSchedule(QStringLiteral("pr1"), QStringLiteral("ks. Jan Nowak"), sunday, weekday,
                                                    QStringLiteral("p1"), start));
    }
    static void intention(IntentionDb &db, const QString &id, const QString &parish, const QDate &day, const QVariant &time,
                          bool deleted = false)
    {
        db.insert(QStringLiteral("intentions"), {{"id", id}, {"parish_id", parish}, {"intention_type_id", "t0"},
                                                 {"intention_date", QDateTime(day, QTime(0, 0))}, {"time", time},
                                                 {"description", "x"}, {"ordered_by", "y"}, {"amount", 0}, {"is_deleted", deleted}});
    }

private slots:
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
            QCOMPARE(days[i].date, QDateTime(start.date().addDays(i), QTime(0, 0)));
            QCOMPARE(days[i].isSunday, days[i].date.date().dayOfWeek() == Qt::Sunday);
            QCOMPARE(days[i].time, days[i].isSunday ? QStringLiteral("08:00") : QStringLiteral("07:00"));
            QCOMPARE(days[i].priestName, std::optional<QString>(QStringLiteral("ks. Jan Nowak")));
        }
    }

    void collisionsCompareTrimmedTimesOfLiveIntentionsOfTheParish()
    {
        IntentionDb db;
        db.insert(QStringLiteral("parishes"), {{"id", "p2"}, {"name", "Inna"}, {"city", "Kraków"}, {"postal_code", "30-002"}});
        const QDate start(2026, 6, 1); // a Monday
        intention(db, QStringLiteral("a"), QStringLiteral("p1"), start, QStringLiteral(" 07:00 "));
        intention(db, QStringLiteral("b"), QStringLiteral("p1"), start.addDays(1), QStringLiteral("07:00"), true);
        intention(db, QStringLiteral("c"), QStringLiteral("p2"), start.addDays(2), QStringLiteral("07:00"));
        intention(db, QStringLiteral("d"), QStringLiteral("p1"), start.addDays(3), QVariant());
        intention(db, QStringLiteral("e"), QStringLiteral("p1"), start.addDays(6), QStringLiteral("08:00")); // Sunday
        intention(db, QStringLiteral("f"), QStringLiteral("p1"), start.addDays(30), QStringLiteral("07:00")); // after the series
        auto days = plan(db, QDateTime(start, QTime(9, 0)));
        QList<int> colliding;
        for (const auto &d : days)
            if (d.hasCollision)
                colliding << d.dayNumber;
        QCOMPARE(colliding, (QList<int>{1, 7}));

        // An empty weekday time meets the intention without a time.
        days = plan(db, QDateTime(start, QTime(0, 0)), QString());
        QVERIFY(days[3].hasCollision);
        QVERIFY(!days[0].hasCollision);
        // copyWith keeps the flags.
        const GregorianDayEntry edited = days[3].copyWith(QStringLiteral("19:00"));
        QVERIFY(edited.hasCollision);
        QCOMPARE(edited.time, QStringLiteral("19:00"));
    }

    void savesTheSeriesRows_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("each");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("notes");
        QTest::newRow("1500") << 1500.0 << 50.0 << QString() << QStringLiteral("Seria gregoriańska: GREG-2026-ABC123");
        QTest::newRow("100") << 100.0 << 100.0 / 30 << QStringLiteral("pilne")
                             << QStringLiteral("Seria gregoriańska: GREG-2026-ABC123 | pilne");
        QTest::newRow("zero") << 0.0 << 0.0 << QString() << QStringLiteral("Seria gregoriańska: GREG-2026-ABC123");
        QTest::newRow("negative") << -5.0 << 0.0 << QString() << QStringLiteral("Seria gregoriańska: GREG-2026-ABC123");
        QTest::newRow("not a number") << std::nan("") << 0.0 << QString() << QStringLiteral("Seria gregoriańska: GREG-2026-ABC123");
    }
    void savesTheSeriesRows()
    {
        QFETCH(double, total);
        QFETCH(double, each);
        QFETCH(QString, extra);
        QFETCH(QString, notes);
        IntentionDb db;
        db.insert(QStringLiteral("intention_types"), {{"id", "t-other"}, {"parish_id", "p1"}, {"name", "Błagalna"}});
        auto days = plan(db, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        days[6] = days[6].copyWith(QStringLiteral("10:30"));
        GregorianSeriesScheduler s(*db.database);
        const QStringList ids = awaitFuture(s.saveGregorianSeries(QStringLiteral("Jan Kowalski"), true, extra, QStringLiteral("Żona"),
                                                                  QStringLiteral("p1"), total, days,
                                                                  QStringLiteral("GREG-2026-ABC123")));
        QCOMPARE(ids.size(), 30);
        const auto rows = db.rows(QStringLiteral("SELECT * FROM intentions ORDER BY intention_date"));
        QCOMPARE(rows.size(), 30);
        for (int i = 0; i < 30; ++i) {
            const QVariantMap &r = rows[i];
            QCOMPARE(r["id"].toString(), ids[i]);
            QCOMPARE(r["description"].toString(), QString::number(i + 1) + QStringLiteral("/30 Msza gregoriańska za śp. Jan Kowalski"));
            QVERIFY(qFuzzyCompare(1 + r["amount"].toDouble(), 1 + each));
            QCOMPARE(r["notes"].toString(), notes);
            QCOMPARE(r["intention_type_id"].toString(), QStringLiteral("t-other"));
            QCOMPARE(r["priest_id"].toString(), QStringLiteral("pr1"));
            QCOMPARE(r["ordered_by"].toString(), QStringLiteral("Żona"));
            QCOMPARE(r["is_paid"].toInt(), 1);
            QCOMPARE(r["is_recorded"].toInt(), 1);
            QCOMPARE(r["is_synced"].toInt(), 0);
        }
        QCOMPARE(rows[6]["time"].toString(), QStringLiteral("10:30"));
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM sync_outbox")).toInt(), 0);
    }

    void typeLookupPrefersTheOldestGregorianRowThenFallsBack()
    {
        IntentionDb db;
        GregorianSeriesScheduler s(*db.database);
        auto save = [&](const QString &parish) {
            const auto days = QList<GregorianDayEntry>{GregorianDayEntry{1, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), "07:00"}};
            const QStringList ids = awaitFuture(s.saveGregorianSeries("A", false, {}, "B", parish, 30, days, "S"));
            return db.value(QStringLiteral("SELECT intention_type_id FROM intentions WHERE id = ?"), {ids.value(0)}).toString();
        };
        QCOMPARE(save(QStringLiteral("p1")), QStringLiteral("gregorian"));
        db.insert(QStringLiteral("intention_types"),
                  {{"id", "g-new"}, {"parish_id", "p1"}, {"name", "Gregoriańska"}, {"created_at", QDateTime(QDate(2026, 2, 1), QTime(0, 0))}});
        db.insert(QStringLiteral("intention_types"),
                  {{"id", "g-old"}, {"parish_id", "p1"}, {"name", "Gregoriańska"}, {"created_at", QDateTime(QDate(2025, 2, 1), QTime(0, 0))}});
        QCOMPARE(save(QStringLiteral("p1")), QStringLiteral("g-old"));
    }

    void aFailingInsertWritesNoRowOfTheSeries()
    {
        IntentionDb db;
        const auto days = plan(db, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        // The last row of the batch is refused.
        db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON intentions WHEN NEW.description LIKE '30/30%' "
                               "BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
        GregorianSeriesScheduler s(*db.database);
        auto saving = settledFuture(s.saveGregorianSeries("A", false, {}, "B", "p1", 30, days, "S"));
        QVERIFY_THROWS_EXCEPTION(std::exception, saving.waitForFinished());
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM intentions")).toInt(), 0);
    }
};

SORVIA_TEST(TestGregorianSeriesScheduler)
#include "test_gregorian_series_scheduler.moc"
