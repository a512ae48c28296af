/*
 * Feeds recognised text to HandwrittenParishRecordSegmenter::segmentAndParse and checks the acts
 * that come back: how the text is cut, how acts are numbered, and which names, dates, notes,
 * warnings and confidence are read. The table tests come in pairs: the _data method declares the
 * columns and rows, and its twin fetches them by the same names, so a column renamed in one must
 * be renamed in the other. The tests share no state and can run in any order.
 */
#include "features/ocr/domain/services/handwritten_parish_record_segmenter.h"
#include "support/registry.h"

#include <QTest>

namespace {

// Tests that pass no type read the text as a baptism register, so the block and date rows below
// rest on the baptism rules.
QList<ParishRecordDto> read(const QString &text, const QString &type = QStringLiteral("chrzest"))
{
    return HandwrittenParishRecordSegmenter::segmentAndParse(text, type);
}

// An entry without a number still takes its place as "-", so one comparison of lists covers count,
// order and numbers together.
QStringList actNumbers(const QList<ParishRecordDto> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e.actNumber.value_or(QStringLiteral("-"));
    return out;
}

} // namespace

// Raw recognised text cut into acts and read locally.
class HandwrittenSegmenterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blocksAndActNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        const QString first = QStringLiteral("Akt 1. Ochrzczono dziecię Jan Kowalski dnia 12.03.1921, urodzone 01.03.1921.");
        const QString second = QStringLiteral("Akt 2. Ochrzczono dziecię Maria Nowak dnia 5.04.1921.");
        // Text made of white space alone must give no entry at all, not one empty entry.
        QTest::newRow("blank") << QStringLiteral(" \n\r\n  \t") << QStringList();
        // No separator line is needed here: a new "Akt" label at a line start is enough to cut.
        // The next two rows repeat the text with other line ends and must give the same result.
        QTest::newRow("two long acts") << first + "\n" + second << QStringList{"1", "2"};
        QTest::newRow("CR LF line ends") << first + "\r\n" + second << QStringList{"1", "2"};
        QTest::newRow("lone CR line ends") << first + "\r" + second << QStringList{"1", "2"};
        // "Akt 1 Jan" has nine characters, too few to stand alone, so the second label does not
        // cut. The joined text is one act and keeps the first number found, 1.
        QTest::newRow("short beginning stays with what follows")
            << QStringLiteral("Akt 1 Jan\nAkt 2 Ochrzczono dziecię Maria Nowak") << QStringList{"1"};
        // The block before the dashes is dropped as too short, and the one after has no label. It
        // still gets 2, since the substitute number counts block positions, dropped ones included.
        QTest::newRow("a skipped short block keeps its number")
            << QStringLiteral("Akt 1\n---\nOchrzczono dziecię Maria Nowak dnia 5.04.1921") << QStringList{"2"};
        // Each piece has seven characters and none can stand alone. The result is then not empty:
        // the whole text becomes one entry with number 1.
        QTest::newRow("all short: the whole text as act 1")
            << QStringLiteral("Jan Lis\n---\nEwa Kot\n---\nOla Mak") << QStringList{"1"};
        QTest::newRow("separator splits a short first act")
            << QStringLiteral("Akt 1 Jan Kowalski\n***\nAkt 2 Maria Nowak") << QStringList{"1", "2"};
        // The year after the slash stays part of the number, which is why act numbers are text and
        // not integers.
        QTest::newRow("label with a year") << QStringLiteral("Nr 12/1921 Ochrzczono dziecię Jan Kowalski") << QStringList{"12/1921"};
        QTest::newRow("numbered list item") << QStringLiteral("7) Ochrzczono dziecię Jan Kowalski") << QStringList{"7"};
    }
    void blocksAndActNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        QCOMPARE(actNumbers(read(text)), numbers);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("second");
        // The first date in the text is the act's and the second the birth's. Both 12.03.1921 and
        // 01/03/1921 are read day first, so the latter gives 1921-03-01.
        QTest::newRow("two numeric dates") << "Ochrzczono dziecię Jan Kowalski 12.03.1921 ur. 01/03/1921" << "1921-03-12" << "1921-03-01";
        QTest::newRow("month word") << "Ochrzczono dziecię Jan Kowalski dnia 5 Września 1921" << "1921-09-05" << "";
        // The parts are reordered but not checked against a calendar: day 45 and month 13 come out
        // as 2020-13-45. Code that uses these dates can't assume that they exist.
        QTest::newRow("impossible kept as read") << "Ochrzczono dziecię Jan Kowalski 45.13.2020" << "2020-13-45" << "";
        QTest::newRow("no date") << "Ochrzczono dziecię Jan Kowalski w Gdańsku" << "" << "";
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, act);
        QFETCH(QString, second);
        const auto entries = read(text);
        // Must come before first(), which is undefined on an empty list; a failed QCOMPARE leaves
        // the function.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().dateOfSacrament.value_or(QString()), act);
        QCOMPARE(entries.first().dateOfBirth.value_or(QString()), second);
    }

    void baptismEntry()
    {
        // The second line has no act label, so it stays with the first and supplies the parents
        // and godparents of the same entry.
        const auto e = read(QStringLiteral("Akt 1. Ochrzczono dziecię Jan Kowalski dnia 12.03.1921, urodzone 01.03.1921.\n"
                                           "Ojciec: Piotr Kowalski, matka: Anna z d. Nowak. Chrzestni: Marek Lis i Ewa Kot i Ola."))
                           .first();
        QCOMPARE(e.sacramentType, QStringLiteral("chrzest"));
        QCOMPARE(e.firstName, std::optional<QString>("Jan"));
        QCOMPARE(e.lastName, std::optional<QString>("Kowalski"));
        QCOMPARE(e.fatherName, std::optional<QString>("Piotr Kowalski"));
        QCOMPARE(e.motherName, std::optional<QString>("Anna (z d. Nowak)"));
        QCOMPARE(e.godparentsOrWitnesses, (QStringList{"Marek Lis", "Ewa Kot"})); // "Ola" is too short
        QCOMPARE(e.confidence, 0.88);
        QVERIFY(e.validationWarnings.isEmpty());
    }

    void baptismConfidenceAndWarnings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("surname");
        // The text gives the child no surname, so the father's last name is taken. Against the
        // 0.88 of baptismEntry this costs 0.15 and adds one warning.
        QTest::newRow("child's surname from the father") << "imię: Jan, 3.05.1920.\nOjciec: Piotr Zieliński" << 0.73 << 1
                                                         << "Zieliński";
        // The missing date takes off another 0.08, from 0.73 to 0.65, and adds a second warning.
        QTest::newRow("and no date") << "imię: Jan.\nOjciec: Piotr Zieliński" << 0.65 << 2 << "Zieliński";
    }
    void baptismConfidenceAndWarnings()
    {
        QFETCH(QString, text);
        QFETCH(double, confidence);
        QFETCH(int, warnings);
        QFETCH(QString, surname);
        const auto e = read(text).first();
        QCOMPARE(e.firstName, std::optional<QString>("Jan"));
        QCOMPARE(e.lastName, std::optional<QString>(surname));
        QVERIFY(qFuzzyCompare(e.confidence, confidence));
        QCOMPARE(e.validationWarnings.size(), warnings);
        QVERIFY(e.validationWarnings.first().startsWith(QStringLiteral("Wymaga weryfikacji: brak jednoznacznego")));
    }

    void otherRegisters_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readType");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<double>("confidence");
        // The age has no field of its own here and is expected as a sentence in the notes.
        QTest::newRow("funeral with age") << "zgon" << "Zmarł: Jan Kowalski lat 80" << "zgon" << "Jan" << "Wiek: 80 lat." << 0.9;
        QTest::newRow("funeral without age or notes") << "zgon" << "Zmarł: Jan Kowalski w domu" << "zgon" << "Jan" << "" << 0.9;
        QTest::newRow("marriage") << "slub" << "Zawarli: narzeczony Jan Nowak, narzeczona Anna Lis."
                                  << "slub" << "Jan Nowak" << "" << 0.87;
        // The other word for marriage must come back as "slub". The text names no bride, and the
        // confidence expected is 0.20 below the row above.
        QTest::newRow("marriage word of the segmenter") << "malzenstwo" << "Zawarli: narzeczony Jan Nowak i nic więcej"
                                                        << "slub" << "Jan Nowak" << "" << 0.67;
        // Runs of spaces and the line break shrink to single spaces, the label stays in the notes,
        // and the first name is a fixed word.
        QTest::newRow("intention") << "intencja" << "Akt 5  Msza  za śp. Jana\n Kowalskiego" << "intencja" << "Intencja"
                                   << "Akt 5 Msza za śp. Jana Kowalskiego" << 0.88;
        QTest::newRow("register word in capitals") << "CHRZEST" << "Ochrzczono dziecię Jan Kowalski 1.2.1900" << "chrzest"
                                                   << "Jan" << "" << 0.88;
        // An unknown type is handed back unchanged, and the text after "uwagi:" becomes the notes.
        QTest::newRow("unknown word: generic") << "xyz" << "Jan Kowalski, uwagi: brak zastrzeżeń" << "xyz" << "Jan"
                                               << "brak zastrzeżeń" << 0.8;
    }
    void otherRegisters()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QString, readType);
        QFETCH(QString, first);
        QFETCH(QString, notes);
        QFETCH(double, confidence);
        const auto entries = read(text, type);
        QCOMPARE(entries.size(), 1);
        const auto &e = entries.first();
        QCOMPARE(e.sacramentType, readType);
        QCOMPARE(e.firstName.value_or(QString()), first);
        QCOMPARE(e.notes.value_or(QString()), notes);
        QVERIFY(qFuzzyCompare(e.confidence, confidence));
    }
};

// The .moc include below is needed because a Q_OBJECT class defined in a source file has its
// meta-object code compiled with that file; it must follow the class.
SORVIA_TEST(HandwrittenSegmenterTest)
#include "test_handwritten_segmenter.moc"
