/*
 * Follows CSV text in both directions. On the way in, CsvCodec::parse splits text into rows of
 * cells, toRows pairs the cells with their headers, and CsvParserUtils looks up a column and turns
 * its cell into a string, a date or a stored instant. On the way out, CsvSanitizer puts an
 * apostrophe before cells a spreadsheet would run as a formula, and encodeExport adds the quoting.
 * Failures of form surface as CsvFormatException, whose Polish messages are compared word for
 * word.
 */
#include "base/utils/csv_codec.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "support/registry.h"
#include "support/zone_guard.h"

#include <QTest>

class CsvReadingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        // The header line holds a semicolon, so the comma in 1,5 stays part of the cell instead of
        // splitting it.
        QTest::newRow("semicolon wins from the first line")
            << "a;b\r\n1,5;2\r\n" << QList<QStringList>{{"a", "b"}, {"1,5", "2"}};
        QTest::newRow("comma otherwise, lone CR ends a line")
            << "a,b\r1,2" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
        QTest::newRow("quoted separator, line end and doubled quote")
            << "a,b\n\"x,y\",\"line1\nsay \"\"hi\"\"\"\n" << QList<QStringList>{{"a", "b"}, {"x,y", "line1\nsay \"hi\""}};
        // A quote opens a quoted cell only as the cell's first character; after the 5 it is plain
        // text and needs no partner.
        QTest::newRow("quote inside an unquoted cell is text")
            << "a,b\n5\" wide,2\n" << QList<QStringList>{{"a", "b"}, {"5\" wide", "2"}};
        // The empty second line gives no row, while "1," still gives two cells, the second one
        // empty.
        QTest::newRow("blank lines dropped, empty cells kept")
            << "a,b\n\n1,\n" << QList<QStringList>{{"a", "b"}, {"1", ""}};
    }
    void dialect()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(CsvCodec::parse(text), rows);
    }

    void rowsKnowTheLineTheyStartOn()
    {
        QList<int> lines;
        const auto rows = CsvCodec::parse(QStringLiteral("a,b\r\n\r\n1,\"two\nlines\"\n2,x\n"), QLatin1Char(','), &lines);
        QCOMPARE(rows, (QList<QStringList>{{"a", "b"}, {"1", "two\nlines"}, {"2", "x"}}));
        QCOMPARE(lines, (QList<int>{1, 3, 5}));
    }

    // A quote that never closes, or closes in the middle of a later line's text, is the
    // error of the line where it opened; the rest of the file never becomes one cell.
    void strayQuoteFailsWithItsLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("never closes") << "a,b\n1,2\n\"open,2\n3,4\n" << 3;
        QTest::newRow("closed inside a later cell") << "a,b\n\"Kowal,1\n2,Jan \"Janek\" Nowak\n" << 2;
        // The text ends right after the opening quote, with no line end, and that still counts as
        // unclosed.
        QTest::newRow("lone quote at the end") << "a,b\n1,\"" << 2;
    }
    void strayQuoteFailsWithItsLine()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        try {
            CsvCodec::parse(text);
            QFAIL("no failure");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), CsvCodec::unclosedQuoteText(line));
            // The comparison above takes its expected text from the codec itself, so it would pass
            // even if that text lost its line number. This check pins the number at the start of
            // the message.
            QVERIFY(e.message().startsWith(QStringLiteral("Wiersz %1:").arg(line)));
        }
    }

    void headersAreTrimmedOfBomAndSpaces()
    {
        // The BOM stands before the first header, and left in place it would make every lookup of
        // that column fail. The last row has no line end and must still be read.
        const auto rows = CsvCodec::toRows(CsvCodec::parse(QStringLiteral("\uFEFF Imię ; Nazwisko \nJan;Kowalski")));
        QCOMPARE(rows.size(), 1);
        // A row is a list of header and cell pairs in file order, so .first is the header text.
        QCOMPARE(rows.first().first().first, QStringLiteral("Imię"));
        QCOMPARE(rows.first().at(1).first, QStringLiteral("Nazwisko"));
    }

    void extractString_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QString>("expected"); // "<none>" for absent
        QTest::newRow("exact") << "Data Urodzenia\n 2020-01-01 " << "Data Urodzenia" << QStringList{} << "2020-01-01";
        QTest::newRow("capitals") << "DATA URODZENIA\nx" << "Data Urodzenia" << QStringList{} << "x";
        QTest::newRow("underscores") << "data_urodzenia\nx" << "Data Urodzenia" << QStringList{} << "x";
        // The exactly named column holds two spaces, which counts as no value, so the search goes
        // on to data-urodzenia, whose name is equal once normalised.
        QTest::newRow("blank exact falls to normalised")
            << "Data Urodzenia,data-urodzenia\n  ,y" << "Data Urodzenia" << QStringList{} << "y";
        // Aliases are normalised as well: birthDate finds birth_date.
        QTest::newRow("alias") << "birth_date\nz" << "Data Urodzenia" << QStringList{"birthDate"} << "z";
        // A cell of spaces gives no value at all rather than an empty string, even when it is
        // quoted.
        QTest::newRow("blank is absent") << "Data Urodzenia\n\"  \"" << "Data Urodzenia" << QStringList{} << "<none>";
    }
    void extractString()
    {
        QFETCH(QString, csv);
        QFETCH(QString, header);
        QFETCH(QStringList, aliases);
        QFETCH(QString, expected);
        const auto rows = CsvCodec::toRows(CsvCodec::parse(csv));
        const auto v = CsvParserUtils::extractString(rows.first(), header, aliases);
        QCOMPARE(v.value_or(QStringLiteral("<none>")), expected);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid for none
        // Dates without a zone are read as local midnight, so the expected value is a local
        // QDateTime.
        const QDateTime may15(QDate(2023, 5, 15), QTime(0, 0));
        for (const char *t : {"15.05.2023", "15/05/2023", "15-05-2023", "2023.05.15", "2023/05/15", "2023-05-15"})
            QTest::newRow(t) << QString::fromLatin1(t) << may15;
        QTest::newRow("time after a space is dropped") << "15.05.2023 10:30" << may15;
        QTest::newRow("ISO keeps its time") << "2023-05-15T10:30:00" << QDateTime(QDate(2023, 5, 15), QTime(10, 30));
        // The offset is applied and the result kept in UTC: 10:30 at +02:00 is 08:30 UTC.
        QTest::newRow("ISO with zone is UTC")
            << "2023-05-15T10:30:00+02:00" << QDateTime(QDate(2023, 5, 15), QTime(8, 30), Qt::UTC);
        QTest::newRow("compact ISO") << "20230515" << may15;
        // A day, month or time that does not exist is no date, in every notation.
        QTest::newRow("31.02 is no date") << "31.02.2023" << QDateTime();
        QTest::newRow("29.02 of a common year") << "29.02.2023" << QDateTime();
        QTest::newRow("29.02 of a leap year") << "29.02.2024" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
        QTest::newRow("month 13, day 0") << "0.13.2023" << QDateTime();
        QTest::newRow("ISO 31 February") << "2024-02-31" << QDateTime();
        QTest::newRow("zeros") << "0000-00-00" << QDateTime();
        QTest::newRow("compact ISO month 13") << "20231301" << QDateTime();
        QTest::newRow("hour 25") << "2023-05-15T25:00:00" << QDateTime();
        QTest::newRow("minute 60") << "2023-05-15T10:60" << QDateTime();
        QTest::newRow("two-digit year") << "5.5.23" << QDateTime();
        // A four-digit number may be a year or a spreadsheet serial. 1999 reads as the first of
        // January of that year, while 1799 and 2101 in the next rows are counted as days.
        QTest::newRow("bare year") << "1999" << QDateTime(QDate(1999, 1, 1), QTime(0, 0));
        // Serials count days from 30 December 1899, so 1799 days later is 3 December 1904.
        QTest::newRow("1799 is a serial") << "1799" << QDateTime(QDate(1904, 12, 3), QTime(0, 0));
        QTest::newRow("2101 is a serial") << "2101" << QDateTime(QDate(1905, 10, 1), QTime(0, 0));
        QTest::newRow("serial") << "45000" << QDateTime(QDate(2023, 3, 15), QTime(0, 0));
        // The fraction of a serial is its time of day; it is dropped, so 45000.5 is midnight of
        // the same day as 45000.
        QTest::newRow("serial with fraction") << "45000.5" << QDateTime(QDate(2023, 3, 15), QTime(0, 0));
        QTest::newRow("comma is no decimal point") << "45000,5" << QDateTime();
        QTest::newRow("blank") << "   " << QDateTime();
        QTest::newRow("words") << "wczoraj" << QDateTime();
    }
    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto d = CsvParserUtils::parseDate(text);
        // An invalid QDateTime in the table stands for no result, and the branch must return
        // before the optional is dereferenced below.
        if (!expected.isValid()) {
            QVERIFY2(!d, qPrintable(d ? d->toString(Qt::ISODate) : QString()));
            return;
        }
        QVERIFY(d.has_value());
        QCOMPARE(*d, expected);
        // QDateTime equality compares instants, so a local value and a UTC value can be equal. The
        // time spec is therefore checked on its own.
        QCOMPARE(d->timeSpec(), expected.timeSpec());
    }

    // A date written right that the calendar has not is named as such, not as a format error.
    void aDayThatDoesNotExistIsNamed_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("badForm");
        QTest::newRow("31.02.2024") << "31.02.2024" << false;
        QTest::newRow("2024-02-30") << "2024-02-30" << false;
        QTest::newRow("29.02.2023 with a time") << "29.02.2023 10:00" << false;
        QTest::newRow("month 13") << "01.13.2024" << false;
        QTest::newRow("words") << "kiedyś" << true;
        // Two parts match no accepted notation, so this is a format error even though no February
        // has 31 days.
        QTest::newRow("two parts") << "31.02" << true;
    }
    void aDayThatDoesNotExistIsNamed()
    {
        QFETCH(QString, value);
        QFETCH(bool, badForm);
        QVERIFY(!CsvParserUtils::parseDate(value));
        const QString text = CsvParserUtils::invalidDateText(QStringLiteral("Data"), value);
        // The two wordings exclude each other: a message speaks either of a day that does not
        // exist or of the format.
        QCOMPARE(text.contains(QStringLiteral("nie istnieje")), !badForm);
        QCOMPARE(text.contains(QStringLiteral("format")), badForm);
    }

    void requireDateFailsWithItsMessages()
    {
        // One row serves all the cases: the first cell holds a word that is no date, the second is
        // empty. They lead to two different messages.
        const auto rows = CsvCodec::toRows(CsvCodec::parse(QStringLiteral("Data Chrztu,Inne\nkiedyś,\n")));
        try {
            CsvParserUtils::requireDate(rows.first(), QStringLiteral("Data Chrztu"));
            QFAIL("no failure");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), QStringLiteral("Nieprawidłowy format daty w kolumnie \"Data Chrztu\": \"kiedyś\". "
                                                 "Oczekiwano np. DD.MM.YYYY lub RRRR-MM-DD."));
        }
        try {
            CsvParserUtils::requireDate(rows.first(), QStringLiteral("Inne"));
            QFAIL("no failure");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), QStringLiteral("Brak wymaganej daty w kolumnie \"Inne\"."));
        }
        const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
        // The fallback also replaces text that cannot be read, not just an empty cell; without it
        // the same cell threw above.
        QCOMPARE(CsvParserUtils::requireDate(rows.first(), QStringLiteral("Data Chrztu"), {}, fallback), fallback);
        QVERIFY(!CsvParserUtils::optionalDate(rows.first(), QStringLiteral("Data Chrztu")));
    }

    void dateCellsRefuseOrWarn()
    {
        QStringList warnings;
        // An optional cell that cannot be read does not stop the import: the field stays empty and
        // the warning quotes the column and the refused text.
        QVERIFY(!CsvParserUtils::optionalDateCell(QStringLiteral("31.02.2024"), QStringLiteral("Data Urodzenia"), &warnings));
        QCOMPARE(warnings, QStringList{QStringLiteral("Nieprawidłowa data w kolumnie \"Data Urodzenia\": \"31.02.2024\" "
                                                      "– pole pozostawiono puste.")});
        QVERIFY(!CsvParserUtils::optionalDateCell(std::nullopt, QStringLiteral("x"), &warnings));
        QCOMPARE(warnings.size(), 1); // an empty cell is no warning
        // The same text in a required cell throws, and so does a missing cell, because there is no
        // warning list to fall back on.
        QVERIFY_THROWS_EXCEPTION(CsvFormatException,
                                 CsvParserUtils::requiredDateCell(QStringLiteral("31.02.2024"), QStringLiteral("Data")));
        QVERIFY_THROWS_EXCEPTION(CsvFormatException, CsvParserUtils::requiredDateCell(std::nullopt, QStringLiteral("Data")));
        QCOMPARE(CsvParserUtils::requiredDateCell(QStringLiteral("45000"), QStringLiteral("Data")),
                 QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    }

    // An act's date becomes its stored instant without a local QDateTime; on each side of a
    // change of the clock it is the instant the local QDateTime gives.
    void dateCellsAsInstants_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("utc"); // the instant; empty: only as the QDateTime reads it
        // Warsaw is an hour ahead of UTC in winter, so its midnight is 23:00 UTC of the day
        // before.
        QTest::newRow("day before spring") << "2024-03-30" << "2024-03-29T23:00:00Z";
        // The clock moves during the night, after midnight, so the day of the change still starts
        // on winter time. Only the next day starts at 22:00 UTC.
        QTest::newRow("spring day") << "2024-03-31" << "2024-03-30T23:00:00Z";
        QTest::newRow("day after spring") << "2024-04-01" << "2024-03-31T22:00:00Z";
        // The autumn day starts on summer time, two hours ahead, and the day after it is back to
        // one.
        QTest::newRow("autumn day") << "27.10.2024" << "2024-10-26T22:00:00Z";
        QTest::newRow("day after autumn") << "28/10/2024" << "2024-10-27T23:00:00Z";
        QTest::newRow("time on the spring day") << "2024-03-31T12:30:00.000" << "";
        QTest::newRow("time on an autumn day") << "2024-10-27T01:30:00" << "";
        QTest::newRow("with offset") << "2024-03-31T12:30:00+02:00" << "2024-03-31T10:30:00Z";
        QTest::newRow("UTC") << "2024-01-15T10:00:00Z" << "2024-01-15T10:00:00Z";
        QTest::newRow("spreadsheet serial") << "45000" << "2023-03-14T23:00:00Z";
        QTest::newRow("bare year") << "1955" << "";
        QTest::newRow("before 1970") << "01.06.1955" << "";
        QTest::newRow("summer past 2037") << "2040-07-01" << "";
    }

    void dateCellsAsInstants()
    {
        QFETCH(QString, cell);
        QFETCH(QString, utc);
        // The instants in the utc column hold for Warsaw alone, so the guard must exist before the
        // first cell is converted.
        const ZoneGuard warsaw("Europe/Warsaw");
        const QString column = QStringLiteral("Data");
        const db::DateTime instant = CsvParserUtils::requiredInstantCell(cell, column);
        // The path through the local QDateTime is the reference for each row, including those that
        // give no instant of their own.
        QCOMPARE(instant, db::DateTime(CsvParserUtils::requiredDateCell(cell, column)));
        QStringList warnings;
        // The optional variant must agree with the required one and leave the warnings empty for a
        // readable cell.
        QCOMPARE(CsvParserUtils::optionalInstantCell(cell, column, &warnings), std::optional<db::DateTime>(instant));
        QVERIFY(warnings.isEmpty());
        // Both sides pass through the same formatter, so a difference in notation, such as
        // milliseconds, cannot fail the test.
        if (!utc.isEmpty())
            QCOMPARE(instant.toUtc().toIso8601(), db::DateTime::parseIso8601(utc)->toIso8601());
    }
};
SORVIA_TEST(CsvReadingTest)

class CsvWritingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formulaGuard_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("equals") << QVariant("=SUM(A1)") << QVariant("'=SUM(A1)");
        QTest::newRow("minus") << QVariant("-5") << QVariant("'-5");
        QTest::newRow("plus") << QVariant("+48") << QVariant("'+48");
        QTest::newRow("at") << QVariant("@cmd") << QVariant("'@cmd");
        QTest::newRow("tab") << QVariant("\tx") << QVariant("'\tx");
        QTest::newRow("carriage return") << QVariant("\rx") << QVariant("'\rx");
        QTest::newRow("after leading spaces") << QVariant("  =SUM(A1)") << QVariant("'  =SUM(A1)");
        // An apostrophe the user typed before a formula gets a second one. On import '' =1 without
        // the space loses one and becomes '=1 again; without the extra one the user's own
        // apostrophe would be stripped.
        QTest::newRow("typed apostrophe before a formula") << QVariant("'=1") << QVariant("''=1");
        QTest::newRow("two typed apostrophes") << QVariant("''-5") << QVariant("'''-5");
        // No formula character follows the apostrophe, so reading back would not strip it and no
        // guard is needed.
        QTest::newRow("typed apostrophe before text") << QVariant("'Jan'") << QVariant("'Jan'");
        QTest::newRow("plain text") << QVariant("Kowalski") << QVariant("Kowalski");
        QTest::newRow("hyphen inside") << QVariant("Nowak-Kowalska") << QVariant("Nowak-Kowalska");
        QTest::newRow("empty") << QVariant("") << QVariant("");
        // A missing value leaves as an empty string, so the type changes here from invalid to
        // QString.
        QTest::newRow("missing") << QVariant() << QVariant("");
        // Only text is guarded. The number -5 stays an int, while the text "-5" above gets its
        // apostrophe.
        QTest::newRow("negative number keeps its type") << QVariant(-5) << QVariant(-5);
        QTest::newRow("bool") << QVariant(true) << QVariant(true);
    }
    void formulaGuard()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        const QVariant out = CsvSanitizer::sanitize(value);
        QCOMPARE(out, expected);
        // QVariant equality converts between numeric types, so a bool turned into the int 1 would
        // pass the comparison above. The type ids catch that.
        QCOMPARE(out.typeId(), expected.typeId());
        // An imported cell loses the guard again.
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(CsvSanitizer::unsanitizeText(out.toString()), value.toString());
    }

    void unguardKeepsApostrophesItDidNotAdd_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::newRow("apostrophe before plain text") << QStringLiteral("'Kowalski");
        QTest::newRow("lone apostrophe") << QStringLiteral("'");
        // After the spaces comes a plain x, so the apostrophe stays. Had an equals sign followed
        // the spaces, it would count as a guard and be removed.
        QTest::newRow("apostrophe before spaces only") << QStringLiteral("'  x");
    }
    void unguardKeepsApostrophesItDidNotAdd()
    {
        QFETCH(QString, cell);
        QCOMPARE(CsvSanitizer::unsanitizeText(cell), cell);
    }

    void headerRowIsNeverGuarded()
    {
        // Both header cells start with a formula character and must come out unchanged, because
        // the first row is taken as the header whatever it holds.
        const QList<QVariantList> rows{{"=Nagłówek", "-x"}, {"=1+1", 3}};
        const auto out = CsvSanitizer::sanitizeRows(rows);
        QCOMPARE(out.at(0), rows.at(0));
        QCOMPARE(out.at(1), (QVariantList{"'=1+1", 3}));
        QVERIFY(CsvSanitizer::sanitizeRows({}).isEmpty());
    }

    void exportQuotesGuardsAndSeparatesRowsWithCrLf()
    {
        const QString out = CsvCodec::encodeExport({{"Imię", "Uwagi"}, {"Jan; Maria", "=HYPERLINK(\"x\")"}, {"Ewa", 7}},
                                                   QLatin1Char(';'));
        // The guard is added before the quoting: =HYPERLINK("x") first gets its apostrophe, then
        // its quotes are doubled and the cell is wrapped. Jan; Maria is wrapped because it
        // contains the separator, the number 7 stays bare, and no line end follows the last row.
        QCOMPARE(out, QStringLiteral("Imię;Uwagi\r\n\"Jan; Maria\";\"'=HYPERLINK(\"\"x\"\")\"\r\nEwa;7"));
        // What was written reads back the same.
        QCOMPARE(CsvCodec::parse(out).at(1), (QStringList{"Jan; Maria", "'=HYPERLINK(\"x\")"}));
    }
};
SORVIA_TEST(CsvWritingTest)
#include "test_csv.moc"
