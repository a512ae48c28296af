#include "data/local/converters.h"
#include "data/local/ordered_json.h"
#include "support/registry.h"

#include <QTest>
#include <QTimeZone>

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

    void modulesMapReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("size");
        QTest::newRow("empty text") << "" << true << 0;
        QTest::newRow("blanks") << R"( {"a" : true, "b":false} )" << true << 2;
        QTest::newRow("array") << "[]" << false << 0;
        QTest::newRow("null") << "null" << false << 0;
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
        const QList<DateTime> dates{DateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())),
                                    DateTime::fromMicros(1'714'557'600'123'456, false)};
        const QString text = DateTimeListConverter::toSql(dates);
        QVERIFY(text.startsWith(QStringLiteral(R"(["2024-05-01T10:00:00.000Z",")")));
        QVERIFY(text.endsWith(QStringLiteral(R"(.123456"])")));
        const auto back = DateTimeListConverter::fromSql(text);
        QVERIFY(back.has_value());
        QCOMPARE(*back, dates);
        QCOMPARE(DateTimeListConverter::toSql({}), QStringLiteral("[]"));
        QVERIFY(DateTimeListConverter::fromSql(QString())->isEmpty());
        QVERIFY(DateTimeListConverter::fromSql(QStringLiteral("[]"))->isEmpty());
        for (const char *bad : {"x", R"({"a":1})", "[1]", R"(["not a date"])"})
            QVERIFY2(!DateTimeListConverter::fromSql(QString::fromLatin1(bad)).has_value(), bad);
        const auto offset = DateTimeListConverter::fromSql(QStringLiteral(R"(["2024-05-01T12:00:00+02:00"])"));
        QCOMPARE(offset->first(), dates.first());
    }

    void daysOfWeek_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<bool>("readable");
        QTest::newRow("canonical") << "[0,6]" << QList<int>{0, 6} << true;
        QTest::newRow("one-based") << "[1,2,3,4,5,6,7]" << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
        QTest::newRow("zero-based wins") << "[1,2,3]" << QList<int>{1, 2, 3} << true;
        QTest::newRow("mixed") << "[0,7]" << QList<int>{0, 6} << true;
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
        QCOMPARE(DaysOfWeekConverter::toSql({2, 2, 9}), QStringLiteral("[2,6]"));
    }

    void orderedJson()
    {
        JsonObject o;
        o.insert(QStringLiteral("z"), 1);
        o.insert(QStringLiteral("a"), QStringLiteral("q\"\n\u0001ż"));
        o.insert(QStringLiteral("m"), JsonArray{1.5, 2.0, nullptr, true});
        o.insert(QStringLiteral("z"), 2);
        const QByteArray text = o.toJson();
        QCOMPARE(text, QByteArray("{\"z\":2,\"a\":\"q\\\"\\n\\u0001\xc5\xbc\",\"m\":[1.5,2.0,null,true]}"));
        const auto back = JsonValue::parse(text);
        QVERIFY(back && back->isObject());
        QCOMPARE(back->toObject(), o);
        QVERIFY(!JsonValue::parse("{\"a\":}"));
        QVERIFY(!JsonValue::parse("[1] x"));
    }
};

SORVIA_TEST(ConvertersTest)
#include "test_converters.moc"
