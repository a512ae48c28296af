/*
 * Checks how a foreign CSV file is rewritten to the columns of a template.
 * CsvDynamicMapper::mapIfNeeded matches the file's headers by normalised name, then by synonym,
 * and turns to a CsvMappingPrompt when required columns are still missing. Its result has two
 * layers: the outer one carries an error, the inner one is empty when the user cancels.
 * ScriptedPrompt plays the user and records what it was asked, so the tests can also prove that no
 * question was put.
 */
#include "base/utils/csv_codec.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "base/utils/csv_import_report.h"
#include "support/registry.h"

#include <QTest>

namespace {
// Stands in for the mapping screen: it answers at once with a prepared mapping and keeps the
// arguments of the latest call for comparison.
class ScriptedPrompt : public CsvMappingPrompt {
public:
    bool shown = true;
    // Maps template header to file header. No value means the user cancelled; an entry with an
    // empty string means the column is to be skipped.
    std::optional<QHash<QString, QString>> answer;
    int asked = 0;
    QStringList lastRequired, lastOptional, lastFileHeaders;

    bool isShown() const override { return shown; }
    std::optional<QHash<QString, QString>> askMapping(const QStringList &required, const QStringList &optional,
                                                      const QStringList &fileHeaders) override
    {
        ++asked;
        lastRequired = required;
        lastOptional = optional;
        lastFileHeaders = fileHeaders;
        return answer;
    }
};

// The order of this list is the column order of the mapped output, whatever the order in the file.
const QStringList baptismHeaders{"Numer Chrztu", "Imię Ochrzczonego", "Nazwisko Ochrzczonego", "Data Chrztu", "Notatki"};
const QStringList baptismOptional{"Notatki"};
} // namespace

class CsvDynamicMapperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces and case") << "Data Urodzenia" << "dataurodzenia";
        QTest::newRow("underscore, hyphen, point, parentheses") << "Nr_aktu-(stary).x" << "nraktustaryx";
        // The letter ł has no canonical decomposition in Unicode, so removing accents by
        // decomposition alone would leave it; it must come out as l.
        QTest::newRow("polish letters") << "ŻÓŁĆ gęślą jaźń" << "zolcgeslajazn";
        QTest::newRow("slash stays") << "kwatera/rząd" << "kwatera/rzad";
    }
    void normalize()
    {
        QFETCH(QString, header);
        QFETCH(QString, expected);
        QCOMPARE(CsvDynamicMapper::normalize(header), expected);
    }

    void synonymsMapForeignHeaders_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("expected");
        // The semicolon file comes out with commas and CR LF between rows. Notatki has no source
        // column, so each data row ends with an empty cell.
        QTest::newRow("synonyms in any case and spelling")
            << "NR_AKTU;Imię;nazwisko;DATA\n12/2024;Jan;Kowalski;01.02.2024\n"
            << "Numer Chrztu,Imię Ochrzczonego,Nazwisko Ochrzczonego,Data Chrztu,Notatki\r\n"
               "12/2024,Jan,Kowalski,01.02.2024,";
        // Both nr and the oddly spaced numer chrztu could supply the number. The normalised
        // template name is tried first, so the result is B although nr stands further left.
        QTest::newRow("template header with other spacing wins before synonyms")
            << "nr,numer   chrztu,imie,nazwisko,data\nA,B,Jan,Nowak,2024\n"
            << "Numer Chrztu,Imię Ochrzczonego,Nazwisko Ochrzczonego,Data Chrztu,Notatki\r\nB,Jan,Nowak,2024,";
        // Both imiona and imie are synonyms for the first name; the one further left in the file
        // supplies Anna Maria.
        QTest::newRow("leftmost of two matching columns")
            << "imiona,imie,nazwisko,data,nr\nAnna Maria,Anna,Nowak,2024,1\n"
            << "Numer Chrztu,Imię Ochrzczonego,Nazwisko Ochrzczonego,Data Chrztu,Notatki\r\n1,Anna Maria,Nowak,2024,";
        QTest::newRow("cells copied untrimmed, short rows padded")
            << "nr,imie,nazwisko,data,uwagi\n 7 ,Jan\n"
            << "Numer Chrztu,Imię Ochrzczonego,Nazwisko Ochrzczonego,Data Chrztu,Notatki\r\n 7 ,Jan,,,";
    }
    void synonymsMapForeignHeaders()
    {
        QFETCH(QString, csv);
        QFETCH(QString, expected);
        ScriptedPrompt prompt;
        const auto out = CsvDynamicMapper::mapIfNeeded(&prompt, csv, baptismHeaders, baptismOptional);
        QVERIFY(out.has_value());
        // value_or turns a cancelled mapping into an empty string, so the comparison fails cleanly
        // instead of reading an empty optional.
        QCOMPARE(out->value_or(QString()), expected);
        QCOMPARE(prompt.asked, 0);
    }

    // A refused row must be named by its line in the user's file, blank lines and cells over
    // several lines included.
    void mappedRowsKeepTheirLinesOfTheFile()
    {
        const QString csv = "nr,imie,nazwisko,data\n\n1,Jan,Nowak,2024\n2,\"Anna\r\nMaria\",Lis,2024\n\n\n3,Ewa,Bąk,2024\n";
        ScriptedPrompt prompt;
        const auto out = CsvDynamicMapper::mapIfNeeded(&prompt, csv, baptismHeaders, baptismOptional);
        QVERIFY(out.has_value() && out->has_value());
        const CsvTable table = readCsvTable(**out);
        QCOMPARE(table.lines, (QList<int>{1, 3, 4, 8}));
        // The CR LF inside the cell is read back as a single line feed.
        QCOMPARE(table.rows.at(2).at(1), QStringLiteral("Anna\nMaria"));
        QCOMPARE(table.rows.at(3).at(2), QStringLiteral("Bąk"));
    }

    void fileWithEveryRequiredHeaderIsUntouched()
    {
        const QString csv = QStringLiteral("Numer Chrztu;Imię Ochrzczonego;Nazwisko Ochrzczonego;Data Chrztu;uwagi\n1;a;b;c;d");
        // With all required headers present the text returns unchanged, semicolons included. Even
        // uwagi is not renamed to Notatki, and no prompt is needed, so null is passed.
        const auto out = CsvDynamicMapper::mapIfNeeded(nullptr, csv, baptismHeaders, baptismOptional);
        QVERIFY(out.has_value());
        QCOMPARE(out->value(), csv);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("message");
        // These headers also lack required columns, so this row fixes the order of the checks:
        // missing data is reported first.
        QTest::newRow("header only") << "nr,imie\n" << "Plik CSV jest pusty lub nie zawiera wierszy z danymi";
        QTest::newRow("missing columns without a screen")
            << "kolor,imie\nx,y\n"
            << "Brakujące wymagane kolumny w pliku CSV: Numer Chrztu, Nazwisko Ochrzczonego, Data Chrztu. "
               "Skorzystaj z oficjalnego szablonu Sorvia (https://sorvia.pl).";
    }
    void failures()
    {
        QFETCH(QString, csv);
        QFETCH(QString, message);
        ScriptedPrompt gone;
        gone.shown = false;
        // A prompt that is not shown must behave just like no prompt: the missing columns become
        // an error and askMapping is not called.
        for (CsvMappingPrompt *p : {static_cast<CsvMappingPrompt *>(nullptr), static_cast<CsvMappingPrompt *>(&gone)}) {
            const auto out = CsvDynamicMapper::mapIfNeeded(p, csv, baptismHeaders, baptismOptional);
            QVERIFY(!out.has_value());
            QCOMPARE(out.error().message(), message);
        }
        QCOMPARE(gone.asked, 0);
    }

    void promptCompletesOrCancels()
    {
        const QString csv = QStringLiteral("kolor,imie,nazwisko,data\n5,Jan,Nowak,2024\n");
        ScriptedPrompt prompt;
        // The user assigns kolor, which no synonym covers, and skips Data Chrztu, although the
        // header data had already matched it.
        prompt.answer = QHash<QString, QString>{{"Numer Chrztu", "kolor"}, {"Data Chrztu", ""}};
        const auto out = CsvDynamicMapper::mapIfNeeded(&prompt, csv, baptismHeaders, baptismOptional);
        QVERIFY(out.has_value());
        // The prompt receives every required column, not just the unmatched one, so the user can
        // also correct what the synonyms found.
        QCOMPARE(prompt.lastRequired, (QStringList{"Numer Chrztu", "Imię Ochrzczonego", "Nazwisko Ochrzczonego", "Data Chrztu"}));
        QCOMPARE(prompt.lastOptional, QStringList{"Notatki"});
        QCOMPARE(prompt.lastFileHeaders, (QStringList{"kolor", "imie", "nazwisko", "data"}));
        // The skip choice empties a column the synonyms had found.
        QCOMPARE(out->value(), QStringLiteral("Numer Chrztu,Imię Ochrzczonego,Nazwisko Ochrzczonego,Data Chrztu,Notatki\r\n"
                                              "5,Jan,Nowak,,"));

        prompt.answer.reset();
        const auto cancelled = CsvDynamicMapper::mapIfNeeded(&prompt, csv, baptismHeaders, baptismOptional);
        // Cancelling is not an error: the outer result holds a value and the inner optional is
        // empty.
        QVERIFY(cancelled.has_value());
        QVERIFY(!cancelled->has_value());
    }

    void synonymTableIsComplete()
    {
        // The count is fixed on purpose to be exact, so adding or removing a synonym means
        // changing this number too.
        QCOMPARE(CsvDynamicMapper::synonyms().size(), 47);
    }
};
SORVIA_TEST(CsvDynamicMapperTest)
#include "test_csv_dynamic_mapper.moc"
