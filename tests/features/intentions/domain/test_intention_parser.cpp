/*
 * Checks the intention parser and the liturgical formula generator on Polish phrases by calling
 * both directly, with no database or window. Every parser case is resolved against one fixed
 * moment, so a relative day such as "jutro" gives the same date on any run. Cases sit in `_data`
 * slots, which Qt Test runs before the slot of the same name. Each QFETCH there must repeat a
 * column's name and type, or the test stops.
 */
#include "features/intentions/domain/services/ai_intention_parser_service.h"
#include "features/intentions/domain/services/liturgical_formula.h"
#include "support/registry.h"

#include <QTest>

using intentions::AIIntentionParserService;
using intentions::LiturgicalFormula;

namespace {
// A Wednesday, with a time of day.
const QDateTime base(QDate(2024, 5, 8), QTime(14, 30));
// Midnight of a day. Since `base` carries 14:30, a row expecting `day(2024, 5, 8)` differs from
// one expecting `base`: the first is a recognised date, the second the fallback.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
} // namespace

class TestIntentionParser : public QObject {
    Q_OBJECT
private slots:
    void fullSentence()
    {
        const auto r = AIIntentionParserService().parse(
            QStringLiteral("W niedzielę o 11:30 za śp. matkę od rodziny, ofiara 100 zł"), base);
        // The first Sunday after Wednesday 8 May is 12 May. The date stays at midnight; the hour
        // is returned apart, in `time`.
        QCOMPARE(r.date, std::optional<QDateTime>(day(2024, 5, 12)));
        QCOMPARE(r.time, std::optional<QString>(QStringLiteral("11:30")));
        QCOMPARE(r.orderedBy, std::optional<QString>(QStringLiteral("rodziny")));
        QCOMPARE(r.amount, std::optional<double>(100));
        QVERIFY(r.amountFound);
        QVERIFY(r.isDeceased);
        // What is left once the day, hour, orderer and offering are cut out, with the first letter
        // raised.
        QCOMPARE(r.description, QStringLiteral("Za śp. matkę"));
    }

    void emptyInput()
    {
        const auto r = AIIntentionParserService().parse(QStringLiteral("   "), base);
        QCOMPARE(r, intentions::ParsedIntentionResult{});
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time");
        // A bare hour after "o" counts only within a span of the day: 7 and 21 are taken, 5 and 22
        // are not.
        QTest::newRow("o 7") << "msza o 7" << "07:00";
        QTest::newRow("o 21") << "msza o 21" << "21:00";
        QTest::newRow("o 22") << "msza o 22" << "";
        QTest::newRow("o 5") << "msza o 5" << "";
        QTest::newRow("o 7.") << "msza o 7." << "";
        // With minutes given the "o" is not needed, and the hour is padded to two digits.
        QTest::newRow("7:05") << "msza 7:05" << "07:05";
        QTest::newRow("24:00") << "msza 24:00" << "";
        QTest::newRow("dotted") << "msza o 18.30" << "18:30";
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        const auto r = AIIntentionParserService().parse(text, base);
        // An absent time and an empty one compare equal here, so "" in the table means that no
        // time was found.
        QCOMPARE(r.time.value_or(QString()), time);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("amount");
        QTest::newRow("zero") << "ofiara 0 zł" << 0.0;
        // A sum above the parser's upper limit is dropped as if none had been given, not cut down
        // to the limit.
        QTest::newRow("too much") << "ofiara 60000 zł" << 0.0;
        QTest::newRow("kwota with colon") << "kwota: 150,50" << 150.5;
        QTest::newRow("stypendium") << "stypendium 80" << 80.0;
        QTest::newRow("pln") << "za rodzinę 50 pln" << 50.0;
        QTest::newRow("złotych") << "za rodzinę 50 złotych" << 50.0;
        QTest::newRow("zł at the end") << "za rodzinę 100 zł" << 100.0;
        // The currency must end as a word: "zł" inside "złoto" does not turn 100 into an amount.
        QTest::newRow("zł glued to a word") << "za rodzinę 100 złoto" << 0.0;
        QTest::newRow("no amount") << "za rodzinę" << 0.0;
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(double, amount);
        const auto r = AIIntentionParserService().parse(text, base);
        QCOMPARE(r.amountFound, amount > 0);
        QCOMPARE(r.amount.value_or(0), amount);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("date");
        QTest::newRow("dziś") << "dziś wieczorem" << day(2024, 5, 8);
        QTest::newRow("jutro") << "jutro rano" << day(2024, 5, 9);
        QTest::newRow("pojutrze") << "pojutrze" << day(2024, 5, 10);
        // A weekday equal to that of `base` means the next one, never today: Wednesday 8 May gives
        // 15 May.
        QTest::newRow("same weekday") << "w środę" << day(2024, 5, 15);
        // The two weeks add seven days to the next Wednesday, 15 + 7 = 22 May, rather than
        // fourteen.
        QTest::newRow("same weekday in two weeks") << "w środę za dwa tygodnie" << day(2024, 5, 22);
        QTest::newRow("two weeks alone") << "za 2 tygodnie" << base;
        // Saturday 11 May is both named first and nearer, yet Monday 13 May is expected, since the
        // parser's own weekday order decides.
        QTest::newRow("table order wins") << "sobota albo poniedziałek" << day(2024, 5, 13);
        QTest::newRow("month word, year ignored") << "15 sierpnia 2031" << day(2024, 8, 15);
        QTest::newRow("numeric with year") << "31.12.2031" << day(2031, 12, 31);
        // 13 is no month, so the numeric form is rejected and the month name is tried. 3 May is
        // already past on 8 May and still stays in 2024.
        QTest::newRow("month 13 falls through") << "5/13 i 3 maja" << day(2024, 5, 3);
        // April has 30 days, so no date can be built and `base` comes back whole, with its 14:30.
        QTest::newRow("past the month's end") << "31.04" << base;
        QTest::newRow("over the clock change") << "27.10" << day(2024, 10, 27);
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, date);
        QCOMPARE(AIIntentionParserService().parse(text, base).date, std::optional<QDateTime>(date));
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("orderer");
        // Cutting out the day and hour would leave nothing, so the trimmed input is kept, without
        // a capital.
        QTest::newRow("all removed") << "  jutro o 18:00 " << "jutro o 18:00" << "";
        // A two-letter name is too short to be taken as the orderer and remains part of the
        // description.
        QTest::newRow("short orderer stays") << "za zdrowie od Al" << "Za zdrowie od Al" << "";
        QTest::newRow("orderer before amount") << "o zdrowie dla Anny zamawia Jan Kowalski 50 zł"
                                               << "O zdrowie dla Anny" << "Jan Kowalski";
        QTest::newRow("o godz.") << "dziękczynna o godz. 7:00; przez siostry" << "Dziękczynna" << "siostry";
    }
    void descriptions()
    {
        QFETCH(QString, text);
        QFETCH(QString, description);
        QFETCH(QString, orderer);
        const auto r = AIIntentionParserService().parse(text, base);
        QCOMPARE(r.description, description);
        QCOMPARE(r.orderedBy.value_or(QString()), orderer);
    }
};

class TestLiturgicalFormula : public QObject {
    Q_OBJECT
private slots:
    void formulas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("za sp.") << "za_zmarlego" << "za sp. ojca" << "Za śp. ojca z prośbą o łaskę nieba i życie wieczne";
        QTest::newRow("bare name") << "za_zmarlego" << "ojca" << "Za śp. Ojca z prośbą o łaskę nieba i życie wieczne";
        // Text that already asks for "życie wieczne" gets no second closing phrase. The repeated
        // call in `formulas()` depends on such checks.
        QTest::newRow("already complete") << "za_zmarlego" << "Za śp. ojca o życie wieczne" << "Za śp. ojca o życie wieczne";
        // Blank text has its own fixed sentence, which says "i z prośbą" where the filled one says
        // "i prośbą".
        QTest::newRow("empty thanksgiving")
            << "dziekczynna" << " " << "W intencji N.N. z podziękowaniem za otrzymane łaski i z prośbą o dalsze Boże błogosławieństwo";
        QTest::newRow("thanksgiving") << "dziekczynna" << "rodziny"
                                      << "W intencji Rodziny z podziękowaniem za otrzymane łaski i prośbą o dalsze Boże błogosławieństwo";
        QTest::newRow("health kept") << "zdrowie" << "o zdrowie dla mamy" << "O zdrowie dla mamy";
        QTest::newRow("health") << "zdrowie" << "mamy" << "O zdrowie, Boże błogosławieństwo i opiekę Matki Bożej dla Mamy";
        QTest::newRow("jubilee") << "jubileusz" << "Anny i Jana"
                                 << "W intencji Anny i Jana z okazji Jubileuszu z prośbą o dar zdrowia i opieki Bożej";
        QTest::newRow("unknown, empty") << "inne" << "" << "W intencji Bogu wiadomej";
    }
    void formulas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(LiturgicalFormula::generate(text, kind), result);
        QCOMPARE(LiturgicalFormula::generate(result, kind), result); // formatting twice changes nothing
    }
};

SORVIA_TEST(TestIntentionParser)
SORVIA_TEST(TestLiturgicalFormula)
#include "test_intention_parser.moc"
