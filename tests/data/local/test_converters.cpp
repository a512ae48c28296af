/*
 * Checks the text forms that values take in columns and in JSON, without opening a database.
 * Converters are tested both ways: toSql gives the text to store, and fromSql gives either a value
 * or an error, so unreadable text is an ordinary result and not an exception. The ISO text of
 * DateTime is compared with Qt's calendar over a wide range of instants. The last tests cover the
 * key order of JSON objects and the sorting of generated ids.
 */
#include "data/local/converters.h"
#include "data/local/date_time.h"
#include "data/local/ordered_id.h"
#include "data/local/ordered_json.h"
#include "support/registry.h"

#include <QTest>
#include <QTimeZone>
#include <QUuid>

using namespace db;

class ConvertersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modulesMapRoundTrip()
    {
        const ModulesEnabledMap map{{QStringLiteral("baptisms"), true}, {QStringLiteral("funerals"), false}};
        const QString text = ModulesEnabledConverter::toSql(map);
        QCOMPARE(text, QStringLiteral(R"({"baptisms":true,"funerals":false})"));
        const auto back = ModulesEnabledConverter::fromSql(text);
        QVERIFY(back.has_value());
        QCOMPARE(back->entries(), map.entries());
        QCOMPARE(ModulesEnabledConverter::toSql({}), QStringLiteral("{}"));
    }

    // The size counts only where ok is true; a refused text has to give an error message instead.
    void modulesMapReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("size");
        QTest::newRow("empty text") << "" << true << 0;
        QTest::newRow("blanks") << R"( {"a" : true, "b":false} )" << true << 2;
        QTest::newRow("array") << "[]" << false << 0;
        QTest::newRow("null") << "null" << false << 0;
        // One bad value refuses the whole text: a number, a quoted true and a null aren't taken
        // for booleans, and their entries aren't silently dropped.
        QTest::newRow("number value") << R"({"a":1})" << false << 0;
        QTest::newRow("quoted true") << R"({"a":"true"})" << false << 0;
        QTest::newRow("null value") << R"({"a":null})" << false << 0;
        QTest::newRow("not json") << "{a:true}" << false << 0;
    }
    void modulesMapReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, size);
        const auto map = ModulesEnabledConverter::fromSql(text);
        QCOMPARE(map.has_value(), ok);
        if (ok)
            QCOMPARE(map->size(), size);
        else
            QVERIFY(!map.error().isEmpty());
    }

    void bannsDatesRoundTrip()
    {
        // Both dates fall on 10:00:00 UTC of the same day, the second 123456 microseconds later
        // and marked as local.
        const QList<DateTime> dates{DateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())),
                                    DateTime::fromMicros(1'714'557'600'123'456, false)};
        const QString text = DateTimeListConverter::toSql(dates);
        // Only the two ends are compared, because the hour in the second text is local and depends
        // on the machine's time zone.
        QVERIFY(text.startsWith(QStringLiteral(R"(["2024-05-01T10:00:00.000Z",")")));
        QVERIFY(text.endsWith(QStringLiteral(R"(.123456"])")));
        const auto back = DateTimeListConverter::fromSql(text);
        QVERIFY(back.has_value());
        // The local text has neither Z nor an offset, so reading must take its hour in the
        // machine's zone to reach the same instant.
        QCOMPARE(*back, dates);
        QCOMPARE(DateTimeListConverter::toSql({}), QStringLiteral("[]"));
        QVERIFY(DateTimeListConverter::fromSql(QString())->isEmpty());
        QVERIFY(DateTimeListConverter::fromSql(QStringLiteral("[]"))->isEmpty());
        for (const char *bad : {"x", R"({"a":1})", "[1]", R"(["not a date"])"})
            QVERIFY2(!DateTimeListConverter::fromSql(QString::fromLatin1(bad)).has_value(), bad);
        const auto offset = DateTimeListConverter::fromSql(QStringLiteral(R"(["2024-05-01T12:00:00+02:00"])"));
        // 12:00 at +02:00 is 10:00 UTC, the first date.
        QCOMPARE(offset->first(), dates.first());
    }

    void daysOfWeek_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<bool>("readable");
        QTest::newRow("canonical") << "[0,6]" << QList<int>{0, 6} << true;
        // Days run from 0 for Monday to 6 for Sunday. The list 1 to 7 moves down by one as a
        // whole. [1,2,3] fits either numbering and is kept as it is. In [0,7], which has a 0, just
        // the 7 changes, to 6.
        QTest::newRow("one-based") << "[1,2,3,4,5,6,7]" << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("zero-based wins") << "[1,2,3]" << QList<int>{1, 2, 3} << true;
        QTest::newRow("mixed") << "[0,7]" << QList<int>{0, 6} << true;
        // An unfit element is skipped and 2 and 4 stay, whereas a text without brackets fails the
        // whole read.
        QTest::newRow("others skipped") << R"([2,"x",2.5,4])" << QList<int>{2, 4} << true;
        QTest::newRow("empty") << "[]" << QList<int>{} << true;
        QTest::newRow("no brackets") << "0,2,4" << QList<int>{} << false;
    }
    void daysOfWeek()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, days);
        QFETCH(bool, readable);
        const auto read = DaysOfWeekConverter::fromSql(text);
        QCOMPARE(read.has_value(), readable);
        if (readable)
            QCOMPARE(*read, days);
    }
    void daysOfWeekWriting()
    {
        // Sunday and Monday, chosen in that order.
        QCOMPARE(DaysOfWeekConverter::toSql({6, 0}), QStringLiteral("[0,6]"));
        // The repeated 2 is written once, and 9, past the last day, becomes 6.
        QCOMPARE(DaysOfWeekConverter::toSql({2, 2, 9}), QStringLiteral("[2,6]"));
    }

    // The ISO text against the calendar fields Qt gives for the same instant.
    void isoTextMatchesQtCalendar_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<bool>("utc");
        // Microseconds of a UTC calendar time. The far future row comes to about 6.2e18, still
        // under the qint64 limit of about 9.2e18.
        const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc()).toMSecsSinceEpoch() * 1000;
        };
        const QList<std::pair<const char *, qint64>> instants{
            {"epoch", 0},
            {"one micro before the epoch", -1},
            {"a millisecond and a micro before the epoch", -1001},
            {"micros only", 1'700'000'000'000'007},
            {"leap day's last instant", at(2024, 2, 29, 23, 59, 59, 999) + 999},
            {"2000-02-29", at(2000, 2, 29, 12, 0, 0, 0)},
            {"1900-03-01 (no leap day)", at(1900, 3, 1, 0, 0, 0, 0)},
            {"before 1970 with ms", at(1969, 12, 31, 23, 59, 59, 1)},
            {"the summer clock change in Warsaw", at(2024, 3, 31, 1, 30, 0, 0)},
            {"the winter clock change in Warsaw", at(2024, 10, 27, 0, 59, 59, 500)},
            {"year 1", at(1, 1, 1, 0, 0, 0, 0)},
            {"the last ms before year 1", at(1, 1, 1, 0, 0, 0, 0) - 1000},
            {"year 9999's end", at(9999, 12, 31, 23, 59, 59, 999)},
            {"year 10000", at(10000, 1, 1, 0, 0, 0, 0)},
            {"a year before Christ", at(-4713, 11, 24, 12, 0, 0, 0) + 250},
            {"far future", at(200000, 6, 15, 6, 7, 8, 9)},
        };
        // The local rows depend on the machine's zone, so the clock changes matter only where that
        // zone changes at the same moments as Warsaw.
        for (const auto &[name, micros] : instants) {
            QTest::addRow("%s, UTC", name) << micros << true;
            QTest::addRow("%s, local", name) << micros << false;
        }
    }

    void isoTextMatchesQtCalendar()
    {
        QFETCH(qint64, micros);
        QFETCH(bool, utc);
        const DateTime value = DateTime::fromMicros(micros, utc);
        const QDateTime q = value.toQDateTime();
        const auto pad = [](qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
        const int year = q.date().year();
        // Years 0 to 9999 take four digits, others a sign and six, as in +010000. The sign is put
        // on apart from pad, which gets the absolute value so that the zeros follow the sign.
        QString date = year >= 0 && year <= 9999 ? pad(year, 4)
                                                 : (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + pad(qAbs(year), 6);
        date += QLatin1Char('-') + pad(q.date().month(), 2) + QLatin1Char('-') + pad(q.date().day(), 2);
        QString time = pad(q.time().hour(), 2) + QLatin1Char(':') + pad(q.time().minute(), 2) + QLatin1Char(':')
                       + pad(q.time().second(), 2) + QLatin1Char('.') + pad(q.time().msec(), 3);
        // Milliseconds are floored, so the rest is 0 to 999 before 1970 too: -1 gives millisecond
        // -1 and a rest of -1 + 1000 = 999, hence .999999. A rest of 0 adds no digits.
        if (const qint64 extra = micros - value.msecsSinceEpoch() * 1000; extra != 0)
            time += pad(extra, 3);
        if (utc)
            time += QLatin1Char('Z');
        const QString expected = date + QLatin1Char('T') + time;
        QCOMPARE(value.toIso8601(), expected);
        QCOMPARE(value.toString(), date + QLatin1Char(' ') + time);
        if (utc) // a local text may name a clock hour that comes twice
            QCOMPARE(DateTime::parseIso8601(expected), std::optional<DateTime>(value));
    }

    void isoTextOfKnownInstants()
    {
        QCOMPARE(DateTime::fromMicros(-1, true).toIso8601(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
        QCOMPARE(DateTime::fromMicros(1'700'000'000'000'007, true).toIso8601(), QStringLiteral("2023-11-14T22:13:20.000007Z"));
        // One second before year 1; as in Qt's calendar, the year before it is -1 and not 0.
        QCOMPARE(DateTime::fromMSecs(-62135596801000, true).toIso8601(), QStringLiteral("-000001-12-31T23:59:59.000Z"));
        QCOMPARE(DateTime::fromMSecs(253402300800000, true).toIso8601(), QStringLiteral("+010000-01-01T00:00:00.000Z"));
    }

    void orderedJson()
    {
        JsonObject o;
        o.insert(QStringLiteral("z"), 1);
        o.insert(QStringLiteral("a"), QStringLiteral("q\"\n\u0001ż"));
        o.insert(QStringLiteral("m"), JsonArray{1.5, 2.0, nullptr, true});
        // A second insert under z replaces the value but keeps the place, so z still comes first.
        o.insert(QStringLiteral("z"), 2);
        const QByteArray text = o.toJson();
        // 2.0 keeps its fraction and so stays distinct from an integer. The control character is
        // escaped, while the letter outside ASCII goes out as its UTF-8 bytes.
        QCOMPARE(text, QByteArray("{\"z\":2,\"a\":\"q\\\"\\n\\u0001\xc5\xbc\",\"m\":[1.5,2.0,null,true]}"));
        const auto back = JsonValue::parse(text);
        QVERIFY(back && back->isObject());
        QCOMPARE(back->toObject(), o);
        QVERIFY(!JsonValue::parse("{\"a\":}"));
        QVERIFY(!JsonValue::parse("[1] x"));
    }

    // Ordered ids are UUIDs in QUuid's text form and sort in the order they were made, also
    // many in one millisecond (past its counter's end).
    void orderedIdsSortAsMade()
    {
        QString previous = newOrderedId();
        for (int i = 0; i < 20000; ++i) {
            const QString id = newOrderedId();
            // The comparison is strict and on the text itself, so a repeated id fails as well.
            QVERIFY2(id > previous, qPrintable(previous + QStringLiteral(" ") + id));
            previous = id;
        }
        const QUuid uuid = QUuid::fromString(previous);
        QVERIFY(!uuid.isNull());
        QCOMPARE(uuid.toString(QUuid::WithoutBraces), previous);
        // Position 14 starts the third group: 8 digits, a dash, 4 digits and a dash come before
        // it.
        QCOMPARE(previous.at(14), QLatin1Char('7')); // the version
        QCOMPARE(uuid.variant(), QUuid::DCE);
    }
};

SORVIA_TEST(ConvertersTest)
#include "test_converters.moc"
