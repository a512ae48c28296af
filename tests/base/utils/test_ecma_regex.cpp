/*
 * Pins how patterns written in ECMAScript syntax behave once compiled to a QRegularExpression,
 * wherever the two engines differ. Most rows compile a pattern and compare its first match, or
 * require that there is none. Further tests cover replacement templates with "$" codes, patterns
 * that do not compile, and groups that took no part in a match. Matching ignores case unless the
 * caller asks otherwise.
 */
#include "base/utils/ecma_regex.h"
#include "support/registry.h"

#include <QTest>

// Patterns and texts are the ones the dictation rules and the scan segmenter rely on.
class EcmaRegexTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstMatch_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected"); // the whole first match; null for no match

        // Polish letters are word characters for \b.
        QTest::newRow("boundary before a Polish initial") << "\\bósm(?:ego|y)?|\\bosiem\\b" << false << "ósmego"
                                                         << "ósmego";
        QTest::newRow("no boundary inside a word") << "\\bdwa\\b" << false << "dwadzieścia" << QString();
        // With ASCII word characters both ę and the blank after it would be non-word, so there
        // would be no boundary and no match. The next row is the reverse: ASCII rules would see a
        // boundary between ę and x and wrongly match.
        QTest::newRow("boundary after a Polish final") << "\\bulic[ayęi]\\b" << false << "ulicę Długą" << "ulicę";
        QTest::newRow("ę is no boundary") << "\\bulic[ayęi]\\b" << false << "ulicęx" << QString();
        QTest::newRow("świętej") << "\\bświęt(?:ego|ej|emu|ym|ych|a|y)\\b" << false << "kościół świętej Trójcy"
                                 << "świętej";
        QTest::newRow("not in the locative") << "\\burząd\\s+stanu\\s+cywilnego\\b" << false
                                             << "urzędzie stanu cywilnego" << QString();
        QTest::newRow("rok is not roku") << "\\broku\\b" << false << "rok" << QString();
        // Case-insensitive by default, Polish capitals included.
        QTest::newRow("capitals fold") << "\\bdwa\\s+tysiące\\b" << false << "Dwa TYSIĄCE" << "Dwa TYSIĄCE";
        QTest::newRow("Polish class folds") << "[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+" << false << "łódź" << "łódź";
        QTest::newRow("small class folds") << "[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+" << false << "ŻÓŁĆ" << "ŻÓŁĆ";
        // The first "w" is followed by a small g and is passed over, so the match starts at the
        // second one.
        QTest::newRow("case-sensitive capital needed")
            << "\\b(?:w|we)\\b\\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)" << true << "w gdańsku, w Gdańsku" << "w Gdańsku";
        QTest::newRow("case-sensitive keyword") << "\\b(?:w|we)\\b\\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)" << true
                                                << "W Gdańsku" << QString();
        // \d is ASCII only.
        QTest::newRow("\\d ascii") << "\\d{1,2}\\.\\d{1,2}\\.\\d{4}" << false << "dnia 5.3.2024" << "5.3.2024";
        // These are Arabic-Indic digits. With Unicode properties on, PCRE's own \d would accept
        // them, so \d has to be narrowed without losing Unicode handling for letters.
        QTest::newRow("\\d no arabic digits") << "\\d+" << false << "\u0663\u0664" << QString();
        QTest::newRow("\\d in a class") << "[\\d\\-]+" << false << "tel 12-34" << "12-34";
        QTest::newRow("\\D") << "\\D+" << false << "12ab" << "ab";
        // "$" is the end of the text only; "^" its start.
        QTest::newRow("$ not before final LF") << "kota$" << false << "ala ma kota\n" << QString();
        QTest::newRow("$ at end") << "kota$" << false << "ala ma kota" << "kota";
        QTest::newRow("^ whole text only") << "^Jan" << false << "x\nJan" << QString();
        // "Anna" holds neither a comma nor "data", so the match is the empty one at position 4.
        // The expected "" is empty but not null, which firstMatch() treats as a match.
        QTest::newRow("$ in alternation") << "(?:,|\\bdata|$)" << false << "Anna" << "";
        // Inside a class "$" stands for itself, so any rewriting of the end anchor has to leave
        // classes alone.
        QTest::newRow("$ in a class is literal") << "[$]" << false << "a$b" << "$";
        // "." matches no line terminator.
        QTest::newRow(". no CR") << "a.b" << false << "a\rb" << QString();
        QTest::newRow(". no LF") << "a.b" << false << "a\nb" << QString();
        QTest::newRow(". no U+2028") << "a.b" << false << "a\u2028b" << QString();
        QTest::newRow(". other") << "a.b" << false << "aźb" << "aźb";
        QTest::newRow("lazy . stops at line") << "ślub.*?w" << false << "ślub\nw" << QString();
        // Escapes and classes.
        QTest::newRow("escaped slash") << "[0-9]+(?:[\\/\\-][0-9]+)?" << false << "akt 12/2024" << "12/2024";
        // U+0105 is the small ą, so matching the capital Ą shows that an escaped letter is folded
        // too.
        QTest::newRow("\\u escape") << "\\u0105" << false << "Ą" << "Ą";
        QTest::newRow("\\u{} escape") << "\\u{17C}" << false << "ż" << "ż";
        // In PCRE a "]" straight after "[^" or "[" is a literal member and the class stays open.
        // ECMAScript closes the class there: "[^]" takes any character, line feed included, and
        // "[]" takes none.
        QTest::newRow("[^] any") << "a[^]b" << false << "a\nb" << "a\nb";
        QTest::newRow("[] nothing") << "a[]" << false << "a" << QString();
        // PCRE can read "[:" within a class as the start of a POSIX class name, whereas here both
        // are plain characters.
        QTest::newRow("[ in a class") << "[[:]+" << false << "x[:" << "[:";
        // The domain part first takes the final point too, then gives back characters until at
        // least two letters can end the match, so the sentence's full stop stays out.
        QTest::newRow("e-mail") << "([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,})" << true
                                << "mail: jan.k@parafia.pl." << "jan.k@parafia.pl";
        // Alternatives are tried in order, so the longer phrase has to stand before its own
        // beginning. Swapped, the match would stop at "proszę wpisać".
        QTest::newRow("first alternative first") << "\\b(yyy|proszę\\s+wpisać\\s+że|proszę\\s+wpisać)\\b" << false
                                                 << "proszę wpisać że" << "proszę wpisać że";
        // The leading \b belongs to the first alternative alone and the trailing one to the last.
        // "księdza" is therefore found inside a longer word.
        QTest::newRow("boundary only on first alternative")
            << "\\bksiądz|księdza|księdzu|księdzem\\b" << false << "przyksiędza" << "księdza";
    }
    void firstMatch()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        const QRegularExpression re = EcmaRegex::compile(
            pattern, caseSensitive ? EcmaRegex::Case::Sensitive : EcmaRegex::Case::Insensitive);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        const QRegularExpressionMatch m = re.match(subject);
        // Null means that no match is expected, so isEmpty() would be wrong here: it would also
        // catch the row whose match is empty.
        if (expected.isNull()) {
            QVERIFY2(!m.hasMatch(), qPrintable(m.captured(0)));
        } else {
            QVERIFY(m.hasMatch());
            QCOMPARE(m.captured(0), expected);
        }
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        // The optional ending does not match "u", so only "dwudziest" is replaced and the leftover
        // letter gives "20u".
        QTest::newRow("stem keeps the rest of the word") << "\\bdwudziest(?:ego|y)?|\\bdwadzieścia\\b" << "dwudziestu"
                                                         << "20" << "20u";
        QTest::newRow("every match") << "\\s+" << "  a \t b  " << " " << " a b ";
        QTest::newRow("groups") << "(\\d+)\\.(\\d+)" << "7.30 i 8.15" << "$1:$2" << "7:30 i 8:15";
        // "$&" inserts the whole match and "$$" a single dollar sign.
        QTest::newRow("whole match and dollar") << "zł" << "100 zł" << "[$&] $$" << "100 [zł] $";
        // "$`" inserts the text before the match and "$'" the text after it. For b in abc these
        // are a and c, and the unmatched a and c remain around the result.
        QTest::newRow("before and after") << "b" << "abc" << "<$`|$'>" << "a<a|c>c";
        // The pattern has only one group, so "$2" refers to nothing and stays as written.
        QTest::newRow("unknown group literal") << "(a)" << "a" << "$2" << "$2";
        QTest::newRow("no match unchanged") << "x" << "abc" << "y" << "abc";
        QTest::newRow("empty match at start") << "^" << "abc" << ">" << ">abc";
    }
    void replaceAll()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(EcmaRegex::replace(subject, EcmaRegex::compile(pattern), replacement), expected);
    }

    void invalidPatternMatchesNothing()
    {
        // The warning is required as well as silenced: QTest fails the test if no such message is
        // logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid pattern")));
        const QRegularExpression re = EcmaRegex::compile(QStringLiteral("(abc"));
        // The unclosed group still yields a valid expression, one that finds nothing, so callers
        // can match without checking first.
        QVERIFY(re.isValid());
        QVERIFY(!re.match(QStringLiteral("abc")).hasMatch());
    }

    void firstGroupOfAbsentGroupIsNull()
    {
        const QRegularExpression re = EcmaRegex::compile(QStringLiteral("a(b)?(c)"));
        // Group 1 is optional and skipped in "ac". It gives null, and the groups after it keep
        // their numbers. No match at all gives null too.
        QVERIFY(EcmaRegex::firstGroup(QStringLiteral("ac"), re, 1).isNull());
        QCOMPARE(EcmaRegex::firstGroup(QStringLiteral("ac"), re, 2), QStringLiteral("c"));
        QVERIFY(EcmaRegex::firstGroup(QStringLiteral("x"), re, 2).isNull());
    }
};
SORVIA_TEST(EcmaRegexTest)
#include "test_ecma_regex.moc"
