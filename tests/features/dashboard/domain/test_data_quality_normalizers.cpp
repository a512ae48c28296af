/*
 * Fixes the exact output of the text normalisers with tables of input and expected text, and also
 * covers edit distance, the town table and decimal rounding. A function ending in _data fills the
 * table, and Qt Test then runs the function of the same name once for each row. The tests share no
 * state, so rows can be added freely. The rule tests expect the same spellings as proposed
 * corrections, so a changed expectation here can matter there as well.
 */
#include "base/utils/fixed_decimal.h"
#include "features/dashboard/domain/services/data_quality_normalizers.h"
#include "support/registry.h"

#include <QTest>

using N = DataQualityNormalizers;

class DataQualityNormalizersTest : public QObject {
    Q_OBJECT
private slots:
    // Nine digits are taken as a national number and get +48, after separators and a leading zero
    // are dropped: 0600-700-800 becomes 600700800 and then +48600700800. Eleven digits that start
    // with 48 get just the plus, and another country's code is kept.
    void phone_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("groups") << "600 700 800" << "+48600700800";
        QTest::newRow("leading zero, hyphens") << "0600-700-800" << "+48600700800";
        QTest::newRow("48 prefix") << "48600700800" << "+48600700800";
        QTest::newRow("plus 48 grouped") << "+48 600 700 800" << "+48600700800";
        QTest::newRow("landline") << "(22) 123 45 67" << "+48221234567";
        QTest::newRow("british") << "+44 20 7946 0958" << "+442079460958";
        // Letters keep the number from being recognised, so it loses its spaces and gets no
        // country code. The rule tests rely on this to raise no issue for it.
        QTest::newRow("tel. prefix") << "tel. 600 700 800" << "tel.600700800";
        QTest::newRow("only spaces") << "   " << "";
    }
    void phone()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(N::normalizePhone(in), out);
    }

    // Five digits are split 2-3 once the spaces are out. Anything else just loses its spaces: four
    // digits stay as they are and AB 123 becomes AB123, without a guess at the missing part.
    void postal_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("bare") << "00950" << "00-950";
        QTest::newRow("spaces") << " 00 950 " << "00-950";
        QTest::newRow("already") << "00-950" << "00-950";
        QTest::newRow("four digits") << "0095" << "0095";
        QTest::newRow("letters") << "AB 123" << "AB123";
    }
    void postal()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(N::normalizePostalCode(in), out);
    }

    // Each word, and each part after a hyphen, gets a capital and the rest goes to lower case;
    // runs of spaces shrink to one. Roman numerals are the exception and go to capitals.
    void name_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("upper") << "ZIELONY" << "Zielony";
        QTest::newRow("two spaces") << "biały  dom" << "Biały Dom";
        QTest::newRow("hyphen") << "stary-młody DĄB" << "Stary-Młody Dąb";
        QTest::newRow("spaced hyphen") << "lipa - dąb" << "Lipa - Dąb";
        QTest::newRow("apostrophe") << "l'ami" << "L'ami";
        QTest::newRow("brackets") << "(las)" << "(Las)";
        QTest::newRow("roman") << "sobór watykański ii" << "Sobór Watykański II";
        // A lone i would also be a numeral, but between words it is the Polish "and", so it stays
        // small.
        QTest::newRow("conjunction i") << "wiara i nadzieja" << "Wiara i Nadzieja";
        // M and IX together form a valid numeral, so the whole word is capitalised; Liv below is
        // 54 in the same way.
        QTest::newRow("mix is a numeral") << "mix" << "MIX";
        // No-break spaces count as spaces: the one next to a plain space collapses with it into
        // one.
        QTest::newRow("no-break space and bom") << QString::fromUtf16(u"\uFEFF\u00A0jan\u00A0 kowalski ")
                                                << "Jan Kowalski";
        // Full upper-casing of this letter would give two letters, so it is left alone.
        QTest::newRow("sharp s keeps length") << "ßa" << "ßa";
        QTest::newRow("blank") << " \t " << "";
        // Names already in form come back as they are; the ones below only look so.
        QTest::newRow("in form") << "Anna Nowak-Kowalska" << "Anna Nowak-Kowalska";
        QTest::newRow("in form with numeral") << "Jan Paweł II" << "Jan Paweł II";
        QTest::newRow("capital inside a word") << "McDonald" << "Mcdonald";
        QTest::newRow("numeral letters in title case") << "Liv" << "LIV";
        QTest::newRow("tab between words") << "Jan\tNowak" << "Jan Nowak";
    }
    void name()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(N::normalizeName(in), out);
    }

    // A street prefix is recognised in any case when a space follows, and is written as a small
    // abbreviation with a dot. The word plac is not shortened but capitalised like a name, and
    // house numbers pass through.
    void street_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("ulica") << "ulica długa 5" << "ul. Długa 5";
        QTest::newRow("UL") << "UL DŁUGA" << "ul. Długa";
        QTest::newRow("UL.") << "UL. DŁUGA" << "ul. Długa";
        QTest::newRow("al.") << "Al. jerozolimskie" << "al. Jerozolimskie";
        QTest::newRow("os.") << "os. tysiąclecia 12/4" << "os. Tysiąclecia 12/4";
        QTest::newRow("plac") << "plac wolności" << "Plac Wolności";
        // Without a space after the dot the prefix is not split off, so the text is treated as one
        // word with one capital.
        QTest::newRow("glued") << "ul.długa" << "Ul.długa";
    }
    void street()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(N::normalizeStreet(in), out);
    }

    // The third column tells how the town was found. It matters because the rule tests accept a
    // looked-up town as an automatic fix but leave a guess by edit distance to a person.
    void city_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("how");
        const int none = int(N::CityMatch::none), lookup = int(N::CityMatch::lookup),
                  guess = int(N::CityMatch::editDistance);
        QTest::newRow("lower") << "warszawa" << "Warszawa" << lookup;
        QTest::newRow("ascii upper") << "LODZ" << "Łódź" << lookup;
        QTest::newRow("space for hyphen, a guess") << "bielsko biala" << "Bielsko-Biała" << guess;
        QTest::newRow("om for ą") << "dombrowa gornicza" << "Dąbrowa Górnicza" << lookup;
        QTest::newRow("fixed key") << "warszwa" << "Warszawa" << lookup;
        QTest::newRow("ascii") << "Krakow" << "Kraków" << lookup;
        // Two edits from the official name: l to ł and v to w.
        QTest::newRow("two edits allowed") << "Wroclav" << "Wrocław" << guess;
        // One edit from Lublin (insert i) and one from Lubin (l to i), so the order of the table
        // decides.
        QTest::newRow("tie goes to earlier") << "Lubln" << "Lublin" << guess;
        QTest::newRow("kalisch") << "Kalisch" << "Kalisz" << guess;
        QTest::newRow("gdansk") << "Gdansk" << "Gdańsk" << lookup;
        // Three letters are too few for a guess, so the text is formatted as a name and otherwise
        // kept.
        QTest::newRow("too short") << "Ryk" << "Ryk" << none;
        QTest::newRow("unknown") << "nowe  miasto" << "Nowe Miasto" << none;
        // The lookup also knows names that are not in the town table.
        QTest::newRow("outside table") << "krolewiec" << "Królewiec" << lookup;
        QTest::newRow("empty") << "" << "" << none;
    }
    void city()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(int, how);
        // Has no starting value, so each row, the empty input too, depends on normalizeCity
        // writing the result.
        N::CityMatch match;
        QCOMPARE(N::normalizeCity(in, &match), out);
        QCOMPARE(int(match), how);
    }

    // Normalising and judging are separate steps: a dot becomes a colon and a single hour digit
    // gets a zero, and isClockTime then says whether the result is a time. So 7:99 is padded to
    // 07:99 and still refused, and 24:00 is refused unchanged.
    void time_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("clock");
        QTest::newRow("dot") << "18.00" << "18:00" << true;
        QTest::newRow("one digit") << "7:30" << "07:30" << true;
        QTest::newRow("one digit dot") << "7.30" << "07:30" << true;
        QTest::newRow("24") << "24:00" << "24:00" << false;
        QTest::newRow("short minutes") << "18:0" << "18:0" << false;
        QTest::newRow("minutes unchecked") << "7:99" << "07:99" << false;
        // The dot is replaced even in plain words, which is why the result must be checked before
        // it is used as a fix.
        QTest::newRow("words") << "godz. 18" << "godz: 18" << false;
    }
    void time()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(bool, clock);
        QCOMPARE(N::normalizeTimeFormat(in), out);
        QCOMPARE(N::isClockTime(N::normalizeTimeFormat(in)), clock);
    }

    void diacriticsAndDistance()
    {
        QCOMPARE(N::stripPolishDiacritics(u"Źdźbło ŁÓDŹ"_qs), u"Zdzblo LODZ"_qs);
        // Just the Polish letters are reduced; an accent from another language stays.
        QCOMPARE(N::stripPolishDiacritics(u"Café"_qs), u"Café"_qs);
        QCOMPARE(N::levenshteinDistance(u"kot"_qs, u"kot"_qs), 0);
        QCOMPARE(N::levenshteinDistance(QString(), u"abc"_qs), 3);
        QCOMPARE(N::levenshteinDistance(u"kraków"_qs, u"krakow"_qs), 1);
        // Moving c to the front costs two edits, one insert and one delete, since a move is not a
        // single step.
        QCOMPARE(N::levenshteinDistance(u"abc"_qs, u"cab"_qs), 2);
    }

    // The size and both ends are fixed on purpose: the order settles ties between equally close
    // towns, so adding or moving one is a visible change.
    void townTableAndKeys()
    {
        QCOMPARE(N::townTable().size(), 287);
        QCOMPARE(N::townTable().first(), u"Warszawa"_qs);
        QCOMPARE(N::townTable().last(), u"Polkowice"_qs);
        const auto map = N::cityLookupMap();
        // Keys are lower case without diacritics, and some are known misspellings that lead to the
        // official name.
        QCOMPARE(map.value(u"gdunsk"_qs), u"Gdańsk"_qs);
        QCOMPARE(map.value(u"chelmo"_qs), u"Chełm"_qs);
        // Every official name maps to itself, so a correct town never raises an issue.
        for (const QString &town : N::townTable())
            QCOMPARE(N::normalizeCity(town), town);
    }

    // A half moves away from zero, so 0.125 gives 0.13 and -2.5 gives -3. A carry may lengthen the
    // number, as 99.95 to 100.0, and a negative value that rounds to zero loses its sign.
    void fixedRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("out");
        QTest::newRow("half up") << 0.125 << 2 << "0.13";
        QTest::newRow("negative half") << -2.5 << 0 << "-3";
        QTest::newRow("above half") << 94.65 << 1 << "94.7";
        QTest::newRow("plain") << -50.0 << 2 << "-50.00";
        QTest::newRow("carry") << 99.95 << 1 << "100.0";
        QTest::newRow("negative zero") << -0.001 << 2 << "0.00";
    }
    void fixedRoundsHalvesAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, out);
        QCOMPARE(fixedDecimal(value, decimals), out);
    }
};

SORVIA_TEST(DataQualityNormalizersTest)
#include "test_data_quality_normalizers.moc"
