/*
 * Checks the Polish date forms against fixed dates, including a leap day and both ends of a year.
 * No form depends on the current date.
 */
#include "base/utils/polish_dates.h"
#include "support/registry.h"

#include <QTest>

class PolishDatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forms_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("longDate");
        QTest::addColumn<QString>("monthYear");
        QTest::addColumn<QString>("shortDate");
        // The month changes form: after a day number the long date needs the genitive "maja",
        // while the heading takes the nominative "Maj" and the short date a three-letter form.
        QTest::newRow("Monday in May") << QDate(2024, 5, 6) << "poniedziałek, 6 maja 2024" << "Maj 2024" << "6 maj 2024";
        QTest::newRow("Sunday in October") << QDate(2024, 10, 27) << "niedziela, 27 października 2024"
                                           << "Październik 2024" << "27 paź 2024";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "czwartek, 29 lutego 2024" << "Luty 2024" << "29 lut 2024";
        QTest::newRow("first day") << QDate(2020, 1, 1) << "środa, 1 stycznia 2020" << "Styczeń 2020" << "1 sty 2020";
        QTest::newRow("last day") << QDate(2030, 12, 31) << "wtorek, 31 grudnia 2030" << "Grudzień 2030" << "31 gru 2030";
        // An invalid date gives empty text in every form.
        QTest::newRow("invalid") << QDate() << "" << "" << "";
    }
    void forms()
    {
        QFETCH(QDate, date);
        QFETCH(QString, longDate);
        QFETCH(QString, monthYear);
        QFETCH(QString, shortDate);
        QCOMPARE(polish_dates::longDate(date), longDate);
        QCOMPARE(polish_dates::monthYearCapitalised(date), monthYear);
        QCOMPARE(polish_dates::shortDate(date), shortDate);
        // The expected value is built from the row's long date, so the invalid row also checks
        // that capitalising empty text gives empty text.
        QCOMPARE(polish_dates::longDateCapitalised(date), polish_dates::capitalised(longDate));
    }
    // The first letter lies outside ASCII, so byte-wise or ASCII-only upper-casing would leave it
    // small.
    void capitalisesPolishLetters() { QCOMPARE(polish_dates::capitalised(QStringLiteral("środa, 1")), QStringLiteral("Środa, 1")); }
};
SORVIA_TEST(PolishDatesTest)
#include "test_polish_dates.moc"
