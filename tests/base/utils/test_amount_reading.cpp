/*
 * Feeds typed amounts through readAmount and checks either the value or the reason for refusing
 * it. A table row holds the text, whether it reads, the expected number and a part of the error
 * message; the blank row is the one that neither reads nor has an error. Amounts that read are
 * also formatted and read again, which must give back the same number. The upper bound has a test
 * of its own, because there the spacing of doubles meets the size of a grosz.
 */
#include "base/utils/money_format.h"
#include "support/registry.h"

#include <QTest>

// The one reader behind every typed and imported amount: what the office writes reads as it
// means it, and text that is no amount says why instead of becoming 0 or an exponent.
class AmountReadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("error"); // a part of the message
        const QString nbsp(QChar(0x00A0));
        QTest::newRow("decimal comma") << "150,50" << true << 150.5 << "";
        QTest::newRow("decimal point") << "1234.50" << true << 1234.5 << "";
        QTest::newRow("blank groups") << "1 234,50" << true << 1234.5 << "";
        QTest::newRow("no-break groups") << "1" + nbsp + "234,50" << true << 1234.5 << "";
        QTest::newRow("narrow no-break groups") << QStringLiteral("1\u202F234\u202F567") << true << 1234567.0 << "";
        QTest::newRow("whole, grouped") << "12 345" << true << 12345.0 << "";
        // With both signs present, the last one marks the decimals and the other the groups; the
        // next row has them the other way round.
        QTest::newRow("comma groups, decimal point") << "12,345.67" << true << 12345.67 << "";
        QTest::newRow("dot groups, decimal comma") << "1.234,50" << true << 1234.5 << "";
        // A number has one decimal sign at most, so a repeated dot can only separate groups.
        QTest::newRow("dot groups only") << "1.234.567" << true << 1234567.0 << "";
        QTest::newRow("with zł") << "50 zł" << true << 50.0 << "";
        QTest::newRow("grouped with zł") << "1" + nbsp + "500,00" + nbsp + "zł" << true << 1500.0 << "";
        QTest::newRow("PLN before") << "PLN 1234.50" << true << 1234.5 << "";
        QTest::newRow("PLN after") << "50 PLN" << true << 50.0 << "";
        QTest::newRow("blanks around") << "  12.50 " << true << 12.5 << "";
        QTest::newRow("grosz only") << "0,01" << true << 0.01 << "";
        QTest::newRow("leading comma") << ",5" << true << 0.5 << "";
        QTest::newRow("negative") << "-5" << true << -5.0 << "";
        QTest::newRow("blank is no error") << "   " << false << 0.0 << "";

        QTest::newRow("exponent") << "1e5" << false << 0.0 << "nie jest kwotą";
        QTest::newRow("letters") << "dziesięć" << false << 0.0 << "nie jest kwotą";
        QTest::newRow("NaN") << "NaN" << false << 0.0 << "nie jest kwotą";
        QTest::newRow("Infinity") << "Infinity" << false << 0.0 << "nie jest kwotą";
        QTest::newRow("hex") << "0x10" << false << 0.0 << "nie jest kwotą";
        // A group after a blank must have three digits; 34 has two, so the text is refused rather
        // than joined into 1234.
        QTest::newRow("bad groups") << "12 34" << false << 0.0 << "nie jest kwotą";
        QTest::newRow("two decimal commas") << "1,2,3,4" << false << 0.0 << "nie jest kwotą";
        QTest::newRow("blanks and dot groups") << "1 234.567,00" << false << 0.0 << "nie jest kwotą";
        // This could mean 1234 or 1.234, so it is turned down with a hint instead of being
        // guessed.
        QTest::newRow("three decimals may be thousands") << "1,234" << false << 0.0 << "dwie cyfry po przecinku";
        QTest::newRow("three decimals") << "12.345" << false << 0.0 << "dwie cyfry po przecinku";

        // 2^46 zł: every grosz up to it is kept; a grosz more would be stored as two.
        QTest::newRow("the bound") << "70 368 744 177 664,00" << true << 70368744177664.0 << "";
        // Just below 2^46 neighbouring doubles lie 1/128 = 0.0078 apart, closer than a grosz. From
        // 2^46 on the step is 1/64 = 0.0156, and two sums a grosz apart can no longer always be
        // told apart.
        QTest::newRow("a grosz below the bound") << "70368744177663,99" << true << 70368744177663.99 << "";
        QTest::newRow("a grosz above the bound") << "70368744177664,01" << false << 0.0 << "najwyżej";
        QTest::newRow("80 000 000 000 000,01") << "80000000000000,01" << false << 0.0 << "najwyżej";
        QTest::newRow("20 digits and grosze") << "99999999999999999999.99" << false << 0.0 << "najwyżej";
        // Still within the range of a double, so the refusal must come from the bound and not from
        // an overflow to infinity.
        QTest::newRow("300 digits") << QString(300, QLatin1Char('9')) << false << 0.0 << "najwyżej";
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, amount);
        QFETCH(QString, error);
        const AmountReading r = readAmount(text);
        QCOMPARE(r.amount.has_value(), reads);
        if (reads) {
            // QCOMPARE allows doubles a small relative difference, which near the bound is far
            // more than a grosz. The round trip below compares optionals, and those must be
            // exactly equal.
            QCOMPARE(*r.amount, amount);
            QVERIFY(r.error.isEmpty());
            // Below the bound the stored number shows every grosz it was given.
            QCOMPARE(readAmount(formatGroupedDecimal(*r.amount, 2)).amount, r.amount);
        } else if (error.isEmpty()) {
            // Separates an empty field from a wrong one: no amount, and no message either.
            QVERIFY(r.isBlank());
        } else {
            QVERIFY2(r.error.contains(error), qPrintable(r.error));
        }
    }

    void theBoundKeepsEveryGrosz()
    {
        QVERIFY(isRecordableAmount(maxRecordableAmount));
        // The step here is 1/64, so adding 0.02 lands on the next double above the bound. An
        // addend under half a step, such as 0.005, would round back to the bound itself.
        QVERIFY(!isRecordableAmount(maxRecordableAmount + 0.02));
        // The groups are joined by no-break spaces, which the reader also accepts, so formatted
        // text can be read in again.
        QCOMPARE(formatGroupedDecimal(*readAmount(QStringLiteral("70368744177663,99")).amount, 2),
                 QStringLiteral("70\u00A0368\u00A0744\u00A0177\u00A0663,99"));
    }
};

SORVIA_TEST(AmountReadingTest)
#include "test_amount_reading.moc"
