/*
 * Checks the rewriting of dictated Polish into the short written style of a record: fillers go,
 * number words become digits and common words become abbreviations. Each row is a spoken text and
 * the exact text expected from a single call of clean(), which needs no object and no preparation.
 * Many rows isolate one rule, while the longer sentences show that the rules work together on one
 * text.
 */
#include "features/dictation/domain/polish_speech_sanitizer.h"
#include "support/registry.h"

#include <QTest>

class PolishSpeechSanitizerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clean_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // The same words "dwudziestego czwartego" occur twice. After "maja dwa tysiące" they
        // belong to the year, 2000 + 24 = 2024, and before "maja" they are the day 24. Reading
        // "dwa" or the ordinal on its own first would break the year apart.
        QTest::newRow("fillers, day and year")
            << "yyy proszę wpisać że chrzest odbył się dwudziestego czwartego maja dwa tysiące dwudziestego "
               "czwartego roku"
            << "chrzest odbył się 24 maja 2024 r.";
        QTest::newRow("ulicy") << "ulicy Długiej" << "ul. Długiej";
        QTest::newRow("ulicę") << "ulicę Długą" << "ul. Długą";
        QTest::newRow("ulica") << "ulica Długa" << "ul. Długa";
        QTest::newRow("placu") << "placu" << "pl.";
        QTest::newRow("świętej") << "kościół świętej Trójcy" << "kościół św. Trójcy";
        QTest::newRow("pod wezwaniem") << "pod wezwaniem" << "pw.";
        // Only the nominative phrase in the next row shrinks to "USC"; the locative is left in
        // full.
        QTest::newRow("locative USC stays") << "urzędzie stanu cywilnego" << "urzędzie stanu cywilnego";
        QTest::newRow("USC") << "urząd stanu cywilnego" << "USC";
        QTest::newRow("księdza") << "u księdza Jana" << "u ks. Jana";
        QTest::newRow("numer aktu") << "numer aktu" << "nr aktu";
        QTest::newRow("numerze") << "numerze" << "nr";
        // "roku" after a year turns into "r.", but the bare nominative "rok" is kept.
        QTest::newRow("rok stays") << "rok" << "rok";
        QTest::newRow("first of January") << "pierwszego stycznia" << "1 stycznia";
        QTest::newRow("ósmego") << "ósmego" << "8";
        QTest::newRow("jedenaście") << "jedenaście" << "11";
        // "dwa" is also the start of "dwa tysiące", so the single digit applies only when no
        // thousand follows.
        QTest::newRow("dwa alone") << "dwa" << "2";
        QTest::newRow("trzydziestego pierwszego") << "trzydziestego pierwszego grudnia" << "31 grudnia";
        // The number replaces the stem "dwudziest" and the remaining "u" stays attached.
        QTest::newRow("stem keeps its rest") << "dwudziestu" << "20u";
        QTest::newRow("filler as a whole phrase") << "wpisz że Jan" << "Jan";
        QTest::newRow("spaces") << "  ala \t ma\n kota  " << "ala ma kota";
        // Blank text comes back as it was, although the row before shows that outer spaces are
        // trimmed and inner runs collapsed once there are words.
        QTest::newRow("blank unchanged") << "  \t " << "  \t ";
        QTest::newRow("empty") << "" << "";
        // Every year 2000-2099 spoken as "dwa tysiące" and an ordinal.
        QTest::newRow("2000") << "dwa tysiące" << "2000";
        QTest::newRow("2000 capitals") << "Dwa Tysiące" << "2000";
        QTest::newRow("2001") << "dwa tysiące pierwszego" << "2001";
        QTest::newRow("2002") << "dwa tysiące drugiego roku" << "2002 r.";
        // The ordinal may stand in the locative ("trzecim") as well as the genitive.
        QTest::newRow("2003 locative") << "w dwa tysiące trzecim" << "w 2003";
        QTest::newRow("2009") << "dwa tysiące dziewiątego" << "2009";
        QTest::newRow("2010") << "dwa tysiące dziesiątego" << "2010";
        QTest::newRow("2011") << "dwa tysiące jedenastego" << "2011";
        QTest::newRow("2014") << "dwa tysiące czternastego" << "2014";
        // "dziewiętnastego" has to give 19 and "dziewiątego" 9, although the two words begin
        // alike.
        QTest::newRow("2019") << "dwa tysiące dziewiętnastego" << "2019";
        QTest::newRow("2020") << "dwa tysiące dwudziestego" << "2020";
        QTest::newRow("2024") << "dwa tysiące dwudziestego czwartego" << "2024";
        QTest::newRow("2027") << "dwa tysiące dwudziestego siódmego" << "2027";
        QTest::newRow("2029") << "dwa tysiące dwudziestym dziewiątym" << "2029";
        QTest::newRow("2030") << "dwa tysiące trzydziestego" << "2030";
        // Tens and units are added to the thousand: 2000 + 40 + 5.
        QTest::newRow("2045") << "dwa tysiące czterdziestego piątego" << "2045";
        QTest::newRow("2058") << "dwa tysiące pięćdziesiątego ósmego" << "2058";
        QTest::newRow("2066") << "dwa tysiące sześćdziesiątego szóstego" << "2066";
        QTest::newRow("2073") << "dwa tysiące siedemdziesiątego trzeciego" << "2073";
        QTest::newRow("2081") << "dwa tysiące osiemdziesiątego pierwszego" << "2081";
        QTest::newRow("2099") << "DWA TYSIĄCE dziewięćdziesiątego dziewiątego" << "2099";
        // "trzydziestego pierwszego" is the day 31 in an earlier row. Here the preceding "dwa
        // tysiące" makes it 2031, while "trzeciego" still becomes the day 3.
        QTest::newRow("date with 2031") << "dnia trzeciego maja dwa tysiące trzydziestego pierwszego roku"
                                        << "dnia 3 maja 2031 r.";
    }
    void clean()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(PolishSpeechSanitizer::clean(input), expected);
    }
};
SORVIA_TEST(PolishSpeechSanitizerTest)
#include "test_polish_speech_sanitizer.moc"
