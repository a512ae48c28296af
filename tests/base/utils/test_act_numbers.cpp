/*
 * Checks how act numbers such as 12/2024 are read, suggested and ordered. The suggestion takes the
 * highest number of a year and adds one; the sort utilities pull a year and a number out of looser
 * spellings and put the newest year first, then the highest number. The sort can work from dates
 * or from keys made once per record, and a test holds the two to the same answer for each pair of
 * entries.
 */
#include "base/utils/act_number_sort_utils.h"
#include "base/utils/sacrament_number_utils.h"
#include "support/registry.h"

#include <QTest>

namespace {
// A null string stands for a missing number, while an empty or blank one stays a value.
std::optional<QString> act(const QString &s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); }
// Year 0 stands for no date, which lets the tables below use plain integers. Noon keeps the
// instant well away from the edges of the day.
std::optional<QDateTime> on(int year, int month = 1, int day = 1)
{
    if (year == 0)
        return std::nullopt;
    return QDateTime(QDate(year, month, day), QTime(12, 0));
}
} // namespace

class ActNumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void suggestion_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("expected");
        // For 2026 only 1 and 7 count: 12 belongs to another year and abc is no number, so 8 comes
        // next.
        const QStringList mixed{"1/2026", "7/2026", "12/2025", "abc/2026"};
        QTest::newRow("highest of the year") << mixed << 2026 << "8/2026";
        QTest::newRow("new year starts at one") << mixed << 2027 << "1/2027";
        QTest::newRow("leading zeros and blanks") << QStringList{"007/2026", " 9/2026"} << 2026 << "10/2026";
        QTest::newRow("suffix or prefix do not count") << QStringList{"3/2026/A", "A3/2026", "3a/2026"} << 2026
                                                       << "1/2026";
        QTest::newRow("empty register") << QStringList{} << 2025 << "1/2025";
        // Twenty digits do not fit in a 64-bit integer; the entry is passed over instead of
        // wrapping round, and 4 gives 5.
        QTest::newRow("too long to read") << QStringList{"99999999999999999999/2026", "4/2026"} << 2026 << "5/2026";
    }
    void suggestion()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, year);
        QFETCH(QString, expected);
        QCOMPARE(SacramentNumberUtils::suggestNextNumber(numbers, QDate(year, 6, 1)), expected);
    }

    void yearAndNumber_data()
    {
        QTest::addColumn<QString>("actNumber");
        QTest::addColumn<int>("dateYear");
        QTest::addColumn<int>("year");
        QTest::addColumn<qint64>("number");
        QTest::newRow("number first") << "12/2024" << 0 << 2024 << qint64(12);
        QTest::newRow("year first") << "2024/12" << 0 << 2024 << qint64(12);
        QTest::newRow("letters and dash") << "B-15/1999" << 0 << 1999 << qint64(15);
        QTest::newRow("letter after number") << "2024/12a" << 0 << 2024 << qint64(12);
        // A letter directly after the digits stops them from being a year, so 2001 comes from the
        // date and 2024 is left as the number.
        QTest::newRow("glued year is no year") << "2024a" << 2001 << 2001 << qint64(2024);
        QTest::newRow("only a year") << "1998" << 0 << 1998 << qint64(1998);
        // The Roman part is not converted. The only digits are those of the year, so they serve as
        // the number as well.
        QTest::newRow("roman with year") << "XII/2024" << 0 << 2024 << qint64(2024);
        QTest::newRow("roman") << "XII" << 2020 << 2020 << qint64(0);
        QTest::newRow("leading zeros") << "007/2023" << 0 << 2023 << qint64(7);
        QTest::newRow("year from date") << "15" << 2010 << 2010 << qint64(15);
        QTest::newRow("nothing known") << "15" << 0 << 0 << qint64(15);
        // 1800 is refused as a year and there is no date to fall back on, so the year is 0; the
        // number is still read.
        QTest::newRow("1800 is not a year") << "4/1800" << 0 << 0 << qint64(4);
        QTest::newRow("missing") << QString() << 0 << 0 << qint64(0);
        QTest::newRow("too long") << "123456789012345678901234" << 0 << 0 << qint64(0);
    }
    void yearAndNumber()
    {
        QFETCH(QString, actNumber);
        QFETCH(int, dateYear);
        QFETCH(int, year);
        QFETCH(qint64, number);
        QCOMPARE(ActNumberSortUtils::extractYear(act(actNumber), on(dateYear)), year);
        QCOMPARE(ActNumberSortUtils::extractNumber(act(actNumber)), number);
    }

    void sortsNewestYearThenHighestNumber()
    {
        // A local type with nothing but the two fields the sort asks for through the lambdas.
        struct Entry {
            QString actNumber; // null: missing
            std::optional<QDateTime> date;
        };
        const QList<Entry> entries{
            {"3/2024", {}},         {"XII", on(2024)},      {"12/2023", {}}, {"0/2024", {}},
            {QString(), on(1700)},  {"12/2024", {}},       {"5", on(2025)}, {"7/2024", on(2024, 1, 2)},
            {"7/2024 ", on(2024, 3, 1)}, {"b7/2024", {}}, {"a7/2024", {}},
        };
        const QList<Entry> before = entries;
        const auto sorted = ActNumberSortUtils::sortList<Entry>(
            entries, [](const Entry &e) { return act(e.actNumber); }, [](const Entry &e) { return e.date; });
        QStringList order;
        for (const auto &e : sorted)
            order << (e.actNumber.isNull() ? QStringLiteral("<none>") : e.actNumber);
        // The 5 leads because its date puts it in 2025. Within 2024 the four records numbered 7
        // stay together, the March one before the January one, and XII counts as number 0. The
        // missing number comes last through its date in 1700.
        QCOMPARE(order, QStringList({"5", "12/2024", "b7/2024", "a7/2024", "7/2024 ", "7/2024", "3/2024",
                                     "XII", "0/2024", "12/2023", "<none>"}));
        // The sort returns a new list; the one passed in must keep its order.
        QCOMPARE(entries.size(), before.size());
        QCOMPARE(entries.first().actNumber, QStringLiteral("3/2024"));
    }

    // A key made from the instant orders as the key made from the date; the date's year is
    // worked out only for a number without one.
    void keysFromInstantsOrderAsKeysFromDates()
    {
        // The dates disagree with the numbers on purpose of the check: 3/2024 is dated 2023, and
        // the year in the number has to win on both paths.
        const QList<std::pair<QString, QDateTime>> entries{
            {"3/2024", *on(2023)}, {"XII", *on(2024, 6)},  {"12/2023", *on(2025)}, {QString(), *on(1700)},
            {"5", *on(2025)},      {"7/2024", *on(2024, 1, 2)}, {"7/2024", *on(2024, 3, 1)}, {" ", *on(2022)},
        };
        int asked = 0;
        for (const auto &a : entries) {
            // The year is passed as a callable, so turning the instant back into a calendar date
            // costs nothing when the number already holds a year.
            const auto ka = ActNumberSortUtils::keyOf(act(a.first), a.second.toMSecsSinceEpoch(), [&] {
                ++asked;
                return a.second.date().year();
            });
            for (const auto &b : entries) {
                // This lambda does not count, so asked grows by at most one for each outer entry
                // and not for each pair.
                const auto kb = ActNumberSortUtils::keyOf(act(b.first), b.second.toMSecsSinceEpoch(),
                                                          [&] { return b.second.date().year(); });
                const int fromDates = ActNumberSortUtils::compareRecords(act(a.first), act(b.first), a.second, b.second);
                // Compares the results themselves, not just their signs, over the 8 by 8 pairs, an
                // entry against itself included.
                QCOMPARE(ActNumberSortUtils::compareKeys(ka, kb), fromDates);
            }
        }
        // "XII", "5", the missing number and the blank one hold no year.
        QCOMPARE(asked, 4);
    }

    void comparisonIsSymmetric()
    {
        // A negative result puts the first record ahead, so the higher number of the same year
        // sorts first.
        QVERIFY(ActNumberSortUtils::compareRecords(act("12/2024"), act("3/2024"), {}, {}) < 0);
        QVERIFY(ActNumberSortUtils::compareRecords(act("3/2024"), act("12/2024"), {}, {}) > 0);
        QCOMPARE(ActNumberSortUtils::compareRecords(act("3/2024"), act("3/2024"), {}, {}), 0);
    }
};
SORVIA_TEST(ActNumbersTest)
#include "test_act_numbers.moc"
