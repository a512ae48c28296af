/*
 * Checks the date arithmetic behind printed receipts and intention lists: receiptDates turns a
 * series type, a frequency, a start date and an hour text into moments, and printPeriod turns a
 * period key and a given day into a first and last moment. Each test slot runs once per row of its
 * matching _data slot. The dates are fixed, so results do not depend on the day the tests run, and
 * several cross a clock change or a leap day, where counting in plain hours would go wrong.
 */
#include "features/intentions/domain/entities/intention_receipt_data.h"
#include "features/intentions/domain/entities/intentions_list_data.h"
#include "support/registry.h"

#include <QTest>

using namespace intentions;

// QTest columns store values as QVariant, so the enums are declared as meta types. The macro has
// to stand at global scope with the qualified name, outside any namespace.
Q_DECLARE_METATYPE(intentions::IntentionSeriesType)
Q_DECLARE_METATYPE(intentions::ScheduleFrequency)

class TestIntentionPrintDates : public QObject {
    Q_OBJECT
private slots:
    void hourField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("dayShift");
        QTest::newRow("default") << "07:00" << QTime(7, 0) << 0;
        QTest::newRow("hour only") << "8" << QTime(8, 0) << 0;
        QTest::newRow("empty") << "" << QTime(7, 0) << 0;
        // A missing hour falls back to 7 while the minutes are kept, giving 07:30; in the next row
        // unreadable minutes count as 0 and the hour is kept.
        QTest::newRow("no number before colon") << ":30" << QTime(7, 30) << 0;
        QTest::newRow("letters after colon") << "9:ab" << QTime(9, 0) << 0;
        QTest::newRow("blanks") << " 18:30 " << QTime(18, 30) << 0;
        // Minutes past 59 carry into the hour: 7 h + 75 min = 08:15. Likewise 25 hours below carry
        // into the next day at 01:00, hence the day shift of 1.
        QTest::newRow("minute 75") << "7:75" << QTime(8, 15) << 0;
        QTest::newRow("hour 25") << "25:00" << QTime(1, 0) << 1;
    }
    void hourField()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        QFETCH(int, dayShift);
        // A collective intention yields a single date, so comparing whole lists also checks that
        // nothing extra is returned.
        const auto dates = receiptDates(IntentionSeriesType::collective, ScheduleFrequency::daily, QDate(2026, 6, 3), text);
        QCOMPARE(dates, QList<QDateTime>{QDateTime(QDate(2026, 6, 3).addDays(dayShift), time)});
    }

    void seriesDates_data()
    {
        QTest::addColumn<IntentionSeriesType>("type");
        QTest::addColumn<ScheduleFrequency>("frequency");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<QDate>>("expected");
        // Builds n dates, step days apart and starting with from itself; run(4 March, 30, 7) ends
        // 29 weeks later, on 23 September.
        auto run = [](QDate from, int n, int step = 1) {
            QList<QDate> out;
            for (int i = 0; i < n; ++i)
                out << from.addDays(i * step);
            return out;
        };
        const QDate saturday(2026, 10, 17);
        // Thirty days from 10 October end on 8 November and pass 25 October, when European clocks
        // go back. Adding 24 hours at a time would turn 07:00 into 06:00 there.
        QTest::newRow("gregorian daily over the autumn change") << IntentionSeriesType::gregorian << ScheduleFrequency::daily
                                                                << QDate(2026, 10, 10) << run(QDate(2026, 10, 10), 30);
        // The weekdays frequency leaves out Sunday only: Saturday the 17th counts, the 18th is
        // skipped, and the 19th to the 24th complete the seven dates.
        QTest::newRow("supplicatory weekdays from a Saturday")
            << IntentionSeriesType::supplicatory << ScheduleFrequency::weekdays << saturday
            << (QList<QDate>{saturday} + run(QDate(2026, 10, 19), 6));
        QTest::newRow("gregorian weekly") << IntentionSeriesType::gregorian << ScheduleFrequency::weekly << QDate(2026, 3, 4)
                                          << run(QDate(2026, 3, 4), 30, 7);
        // A start on a skipped day moves forward, from Sunday the 18th to Monday the 19th, rather
        // than losing the date.
        QTest::newRow("collective weekdays from a Sunday") << IntentionSeriesType::collective << ScheduleFrequency::weekdays
                                                           << QDate(2026, 10, 18) << QList<QDate>{QDate(2026, 10, 19)};
        QTest::newRow("spring change") << IntentionSeriesType::supplicatory << ScheduleFrequency::daily << QDate(2026, 3, 27)
                                       << run(QDate(2026, 3, 27), 7);
    }
    void seriesDates()
    {
        QFETCH(IntentionSeriesType, type);
        QFETCH(ScheduleFrequency, frequency);
        QFETCH(QDate, start);
        QFETCH(QList<QDate>, expected);
        const auto dates = receiptDates(type, frequency, start, QStringLiteral("07:00"));
        // A failed comparison leaves the function, so the loop below cannot index past the end of
        // the shorter list.
        QCOMPARE(dates.size(), expected.size());
        for (int i = 0; i < dates.size(); ++i) {
            QCOMPARE(dates[i].date(), expected[i]);
            QCOMPARE(dates[i].time(), QTime(7, 0));
        }
    }

    void listPeriods_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("week from a Wednesday") << "current_week" << QDate(2026, 12, 16) << QDate(2026, 12, 14) << QDate(2026, 12, 20);
        QTest::newRow("next week from a Wednesday") << "next_week" << QDate(2026, 12, 16) << QDate(2026, 12, 21) << QDate(2026, 12, 27);
        // Weeks run from Monday to Sunday, so a Sunday closes the week begun six days earlier
        // instead of opening a new one.
        QTest::newRow("week opened on a Sunday") << "current_week" << QDate(2026, 12, 20) << QDate(2026, 12, 14) << QDate(2026, 12, 20);
        QTest::newRow("week over the autumn change") << "current_week" << QDate(2026, 10, 25) << QDate(2026, 10, 19) << QDate(2026, 10, 25);
        QTest::newRow("leap February") << "current_month" << QDate(2028, 2, 10) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        // With no range given, the custom key falls back to the single day passed in.
        QTest::newRow("custom without a range") << "custom" << QDate(2026, 5, 5) << QDate(2026, 5, 5) << QDate(2026, 5, 5);
    }
    void listPeriods()
    {
        QFETCH(QString, key);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const auto [from, to] = printPeriod(key, today);
        QCOMPARE(from, QDateTime(first, QTime(0, 0)));
        // The end is the last whole second of the last day, not midnight of the day after.
        QCOMPARE(to, QDateTime(last, QTime(23, 59, 59)));
    }
};

SORVIA_TEST(TestIntentionPrintDates)
#include "test_intention_print_dates.moc"
