#include "data/local/calendar_day.h"
#include "data/local/converters.h"
#include "data/local/date_time.h"
#include "support/registry.h"
#include "support/zone_guard.h"

#include <QTest>
#include <QTimeZone>


using namespace db;

namespace {

// What QDateTime makes of a local wall time and of a local instant: the results the dates must keep.
qint64 qtLocalMs(const QDate &date, const QTime &time) { return QDateTime(date, time).toMSecsSinceEpoch(); }

QString qtLocalText(qint64 ms)
{
    const QDateTime q = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    return q.date().toString(u"yyyy-MM-dd") + u'T' + q.time().toString(u"HH:mm:ss.zzz");
}

qint64 utcMs(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc()).toMSecsSinceEpoch();
}

} // namespace

// Local dates in Warsaw, where the clock moves twice a year, against what QDateTime gives.
class LocalTimeTest : public QObject {
    Q_OBJECT
    std::optional<ZoneGuard> m_zone;

private Q_SLOTS:
    void initTestCase() { m_zone.emplace("Europe/Warsaw"); }
    void cleanupTestCase() { m_zone.reset(); }

    // Every stored text form; a local one means the Warsaw wall clock.
    void storedForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<qint64>("micros");
        const auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
            return qtLocalMs(QDate(y, mo, d), QTime(h, mi, s)) * 1000;
        };
        QTest::newRow("day") << "2024-05-01" << true << false << local(2024, 5, 1);
        QTest::newRow("compact day") << "20240501" << true << false << local(2024, 5, 1);
        QTest::newRow("half-compact day") << "2024-0501" << true << false << local(2024, 5, 1);
        QTest::newRow("minutes") << "2024-05-01T10:07" << true << false << local(2024, 5, 1, 10, 7);
        QTest::newRow("blank, compact time") << "2024-05-01 100709" << true << false << local(2024, 5, 1, 10, 7, 9);
        QTest::newRow("hour only") << "2024-05-01T10" << true << false << local(2024, 5, 1, 10);
        QTest::newRow("written local form") << "2024-05-01T10:00:00.123456" << true << false
                                            << local(2024, 5, 1, 10) + 123456;
        QTest::newRow("winter local") << "2024-01-15 08:30:00,5" << true << false << local(2024, 1, 15, 8, 30) + 500000;
        QTest::newRow("before 1970") << "1944-07-01T12:00:00.000" << true << false << local(1944, 7, 1, 12);
        QTest::newRow("after 2037") << "2050-07-01T12:00:00.000" << true << false << local(2050, 7, 1, 12);
        QTest::newRow("written UTC form") << "2024-05-01T10:00:00.000Z" << true << true << utcMs(2024, 5, 1, 10, 0) * 1000;
        QTest::newRow("lower z, blank") << "2024-05-01T10:00 z" << true << true << utcMs(2024, 5, 1, 10, 0) * 1000;
        QTest::newRow("long fraction cut") << "2024-05-01T10:00:00.1234569Z" << true << true
                                           << utcMs(2024, 5, 1, 10, 0) * 1000 + 123456;
        QTest::newRow("offset") << "2024-05-01T12:00:00+02:00" << true << true << utcMs(2024, 5, 1, 10, 0) * 1000;
        QTest::newRow("compact offset") << "2024-05-01T12:00+0200" << true << true << utcMs(2024, 5, 1, 10, 0) * 1000;
        QTest::newRow("hour offset, blank") << "2024-05-01T05:30 -05" << true << true << utcMs(2024, 5, 1, 10, 30) * 1000;
        QTest::newRow("half-hour offset") << "2024-05-01T16:00:00+05:30" << true << true
                                          << utcMs(2024, 5, 1, 10, 30) * 1000;
        QTest::newRow("signed long year") << "+010000-01-01T00:00:00.000Z" << true << true
                                          << utcMs(10000, 1, 1, 0, 0) * 1000;
        QTest::newRow("year before Christ") << "-000001-12-31T23:59:59.000Z" << true << true
                                            << qint64(-62135596801000) * 1000;
        for (const char *bad : {"", "2024", "24-05-01", "2024-13-01", "2024-02-30", "0000-01-01", "2024-05-01T24:00",
                                "2024-05-01T10:00 ", "2024-05-01T10:00:00.", "2024-05-01T1", "2024-05-01Z",
                                "2024-05-01T10:00+2", "2024-05-01T10:0", "2024-05-01T10:00:00Zx", "2024-05-01T10:00 +",
                                "2024-05-01x", "2024-05-01T10:00:00.5 Z "})
            QTest::addRow("rejects \"%s\"", bad) << QString::fromUtf8(bad) << false << false << qint64(0);
    }
    void storedForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(bool, utc);
        QFETCH(qint64, micros);
        const auto parsed = DateTime::parseIso8601(text);
        QCOMPARE(parsed.has_value(), ok);
        if (!ok)
            return;
        QCOMPARE(parsed->isUtc(), utc);
        QCOMPARE(parsed->microsSinceEpoch(), micros);
        // The written form reads back as the same value.
        QCOMPARE(DateTime::parseIso8601(parsed->toIso8601()), parsed);
    }

    // Instants and wall times on both sides of each clock change (and far from one), in every
    // year the table of the zone covers and at its ends.
    void aroundClockChanges_data()
    {
        QTest::addColumn<int>("year");
        for (int year : {1969, 1970, 1976, 1977, 1988, 1996, 2024, 2025, 2036, 2037, 2038})
            QTest::addRow("%d", year) << year;
    }
    void aroundClockChanges()
    {
        QFETCH(int, year);
        const QTimeZone warsaw("Europe/Warsaw");
        QList<qint64> moments{utcMs(year, 1, 1, 0, 0), utcMs(year, 7, 1, 12, 0), utcMs(year, 12, 31, 23, 30)};
        for (const auto &t : warsaw.transitions(QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc()),
                                                QDateTime(QDate(year, 12, 31), QTime(23, 59), QTimeZone::utc())))
            moments.append(t.atUtc.toMSecsSinceEpoch());
        constexpr qint64 minute = 60'000;
        for (qint64 moment : moments)
            for (qint64 step = -26 * 60; step <= 26 * 60; step += (qAbs(step) <= 150 ? 15 : 60 * 6)) {
                for (qint64 ms : {moment + step * minute, moment + step * minute - 1}) {
                    const DateTime value = DateTime::fromMSecs(ms, false);
                    const QString expected = qtLocalText(ms);
                    QCOMPARE(value.toIso8601(), expected);
                    QCOMPARE(isoDayOf(value), expected.left(10));
                    QCOMPARE(calendarDayOf(value), QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).date());
                    // The same text read as a wall time, even one the clock skips or shows twice.
                    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
                    const auto read = DateTime::parseIso8601(wall.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"));
                    QVERIFY(read);
                    QCOMPARE(read->msecsSinceEpoch(), qtLocalMs(wall.date(), wall.time()));
                    // And given as a local QDateTime (a date picker's, an import's); one the
                    // clock skips is not valid and stays the zero value.
                    const QDateTime given(wall.date(), wall.time());
                    QCOMPARE(DateTime(given).msecsSinceEpoch(), given.isValid() ? given.toMSecsSinceEpoch() : 0);
                }
            }
    }

    // The banns dates of a marriage, written and read in Warsaw across a clock change.
    void bannsDatesAcrossClockChange()
    {
        const QList<DateTime> dates{DateTime::fromMSecs(utcMs(2024, 3, 30, 10, 0), false),
                                    DateTime::fromMSecs(utcMs(2024, 3, 31, 10, 0), false),
                                    DateTime::fromMSecs(utcMs(2024, 10, 27, 0, 30), false)};
        const QString text = DateTimeListConverter::toSql(dates);
        QCOMPARE(text, QStringLiteral(R"(["2024-03-30T11:00:00.000","2024-03-31T12:00:00.000","2024-10-27T02:30:00.000"])"));
        QCOMPARE(DateTimeListConverter::fromSql(text).value(), dates);
    }

    // Dates the zone's table does not cover are told by QDateTime and kept: asked again, and
    // asked after the zone changed, they are still what QDateTime gives in the zone of the moment.
    void outsideTheTableAskedAgainAndInAnotherZone()
    {
        const QList<qint64> moments{utcMs(1900, 1, 1, 0, 0),  utcMs(1944, 7, 1, 12, 0), utcMs(1955, 6, 1, 22, 30),
                                    utcMs(1969, 12, 31, 23, 30), utcMs(2040, 7, 1, 22, 30), utcMs(2100, 1, 1, 0, 0)};
        for (const char *zone : {"Europe/Warsaw", "Europe/Warsaw", "America/New_York", "Europe/Warsaw"}) {
            ZoneGuard::set(zone);
            for (const qint64 ms : moments) {
                const DateTime value = DateTime::fromMSecs(ms, false);
                const QString expected = qtLocalText(ms);
                QCOMPARE(value.toIso8601(), expected);
                QCOMPARE(isoDayOf(value), expected.left(10));
            }
        }
    }

    // A zone changed while the program runs is the one its dates follow from then on.
    void followsAChangedZone()
    {
        const DateTime summer = DateTime::fromMSecs(utcMs(2024, 7, 1, 12, 0), false);
        QCOMPARE(summer.toIso8601(), QStringLiteral("2024-07-01T14:00:00.000"));
        ZoneGuard::set("America/New_York");
        QCOMPARE(summer.toIso8601(), QStringLiteral("2024-07-01T08:00:00.000"));
        QCOMPARE(DateTime::parseIso8601(u"2024-07-01T08:00")->msecsSinceEpoch(), summer.msecsSinceEpoch());
        QCOMPARE(DateTime(QDateTime(QDate(2024, 7, 1), QTime(8, 0))).msecsSinceEpoch(), summer.msecsSinceEpoch());
        ZoneGuard::set("Europe/Warsaw");
        QCOMPARE(isoDayOf(summer), QStringLiteral("2024-07-01"));
        QCOMPARE(DateTime::parseIso8601(u"2024-07-01T14:00")->msecsSinceEpoch(), summer.msecsSinceEpoch());
    }
};

SORVIA_TEST(LocalTimeTest)
#include "test_local_time.moc"
