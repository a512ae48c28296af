/*
 * Checks lowerCase and lowerCaseJoined against Qt's own toLower, which serves as the reference, so
 * no expected strings are written out. The first data set feeds single texts, the second feeds
 * lists of fields whose joined result has to equal lowering the joined text. A last test sweeps
 * the basic plane in one long string.
 */
#include "base/utils/text_case.h"
#include "support/registry.h"

#include <QTest>

class TextCaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lowerCaseIsQtsLowerCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // The signs at the end sit right beside the letter ranges: @ and [ enclose A to Z, ` and {
        // enclose a to z. A range check that is off by one would change one of them.
        QTest::newRow("ascii") << QStringLiteral("KOWALSKI Jan 12/2024 ul. Długa [x]@^_`{~");
        QTest::newRow("polish") << QStringLiteral("ŻÓŁĆ ŚĘĄŃ Wiśniewski ZIELIŃSKA");
        QTest::newRow("already small") << QStringLiteral("ks. adam nowak");
        // Lower-casing U+0130 gives two code units, i and a combining dot, so the result is longer
        // than the input.
        QTest::newRow("dotted capital I") << QStringLiteral("İSTANBUL İ");
        QTest::newRow("greek with a final sigma") << QStringLiteral("ΟΔΟΣ ΣΟΦΙΑ");
        QTest::newRow("outside the basic plane") << QStringLiteral("A\U00010400B\U0001D400");
        QTest::newRow("a lone surrogate") << (QStringLiteral("AB") + QChar(0xD801));
        QTest::newRow("german and titlecase") << QStringLiteral("STRAẞE ǅ ǈ");
    }
    void lowerCaseIsQtsLowerCase()
    {
        QFETCH(QString, text);
        QCOMPARE(lowerCase(text), text.toLower());
    }
    // Fields lowered straight into their joined text: the same as lowering the joined text,
    // also where one field takes the whole-text way.
    void joinedFieldsAsTheJoinedTextLowered_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("none") << QStringList();
        QTest::newRow("one empty") << QStringList{QString()};
        QTest::newRow("empty between") << QStringList{QStringLiteral("JAN"), QString(), QStringLiteral("Kowalski")};
        QTest::newRow("polish") << QStringList{QStringLiteral("ŻÓŁĆ"), QStringLiteral("Wiśniewski ZIELIŃSKA")};
        QTest::newRow("dotted capital I last") << QStringList{QStringLiteral("ANNA"), QStringLiteral("İSTANBUL")};
        QTest::newRow("outside the basic plane first") << QStringList{QStringLiteral("A\U00010400B"), QStringLiteral("NOWAK")};
        // In the joined text the separator follows the surrogate, so it stays unpaired there too.
        QTest::newRow("a lone surrogate at a field's end") << QStringList{QStringLiteral("AB") + QChar(0xD801), QStringLiteral("CD")};
    }
    void joinedFieldsAsTheJoinedTextLowered()
    {
        QFETCH(QStringList, parts);
        const QChar separator(0x1F);
        QCOMPARE(lowerCaseJoined(parts, separator), lowerCase(parts.join(separator)));
    }
    void everyCharacterOfTheBasicPlaneOneByOne()
    {
        QString all;
        // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and
        // the loop would never end.
        for (char32_t c = 1; c <= 0xFFFF; ++c)
            if (!QChar::isSurrogate(c) && c != 0x130) // the one that takes the whole-text way
                all.append(QChar(char16_t(c)));
        QCOMPARE(lowerCase(all), all.toLower());
    }
};

SORVIA_TEST(TextCaseTest)
#include "test_text_case.moc"
