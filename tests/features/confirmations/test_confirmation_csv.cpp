#include "base/utils/csv_import_report.h"
#include "confirmation_fixtures.h"
#include "core/utils/csv_parser_utils.h"
#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"
#include "support/registry.h"

#include <QTest>
#include <QUuid>

using namespace confirmations;
using confirmation_test::act;
using confirmation_test::localDay;

namespace {

QString header() { return ConfirmationCsvDataSource::columns().join(QLatin1Char(',')); }

// Reads a text that must hold exactly one act. It ends the process with qFatal otherwise, because
// the QtTest checks leave with a plain `return` and cannot be used in a function that returns a
// value.
Confirmation onlyRow(const QString &text)
{
    const QList<Confirmation> read = ConfirmationCsvDataSource::parseCsvString(text, QStringLiteral("p-default"));
    if (read.size() != 1)
        qFatal("expected one record, got %d", int(read.size()));
    return read.first();
}

} // namespace

class ConfirmationCsvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportAndTemplate()
    {
        // Without acts the export equals the template: the header alone, with no line break after
        // it.
        QCOMPARE(ConfirmationCsvDataSource::generateEmptyTemplate(), header());
        QCOMPARE(ConfirmationCsvDataSource::buildCsv({}), header());
        QCOMPARE(ConfirmationCsvDataSource::columns().size(), 18);
        QCOMPARE(ConfirmationCsvDataSource::requiredColumns(),
                 (QStringList{QStringLiteral("Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Data Bierzmowania")}));

        Confirmation c = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        c.firstName = QStringLiteral("Jan, Maria");
        c.notes = QStringLiteral("=SUMA(A1)");
        c.witnessName.reset();
        const QString text = ConfirmationCsvDataSource::buildCsv({c});
        QVERIFY(text.startsWith(header() + QStringLiteral("\r\n")));
        // CRLF stands between lines and does not end the last one.
        QVERIFY(!text.endsWith(QStringLiteral("\r\n")));
        QVERIFY(text.contains(QStringLiteral("\"Jan, Maria\"")));
        // A cell starting with "=" gets an apostrophe in front, so a spreadsheet shows it as text
        // instead of calculating it.
        QVERIFY(text.contains(QStringLiteral(",'=SUMA(A1),")));
        QVERIFY(text.contains(QStringLiteral(",2024-05-12T10:00:00.000,")));
    }

    // What an export writes, an import reads back (the formula guard dropped again).
    void roundTrip()
    {
        Confirmation c = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // Starts with a minus and contains a comma, so the formula guard and the quoting must both
        // be undone on reading. "@bp" below tests another leading character.
        c.notes = QStringLiteral("-5 kg, =A1");
        c.bishopPerforming = QStringLiteral("@bp");
        // Set to true so the flag has to come from the file; a file without that column gives
        // false, as headersMatch shows.
        c.isSynced = true;
        const Confirmation read = onlyRow(ConfirmationCsvDataSource::buildCsv({c}));
        Confirmation expected = c;
        // The two timestamps are copied from the result, which leaves them out of the comparison;
        // all else must match.
        expected.createdAt = read.createdAt;
        expected.updatedAt = read.updatedAt;
        QCOMPARE(read, expected);
    }

    void headersMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("bishop");
        QTest::newRow("official") << "Imię,Nazwisko,Data Bierzmowania,Biskup Udzielający,Numer Świadectwa\nJan,Nowak,2024-05-12,bp X,4/2024"
                                  << "Jan" << "4/2024" << "bp X";
        // Headers match regardless of case and Polish letters, and an underscore may stand for a
        // space: "data_bierzmowania" is "Data Bierzmowania".
        QTest::newRow("normalised") << "imie,NAZWISKO,data_bierzmowania\nJan,Nowak,12.05.2024"
                                    << "Jan" << "" << "<none>";
        // Other names for a column are accepted: "Szafarz" fills the bishop and "Nr aktu" the act
        // number.
        QTest::newRow("alternatives") << "Imię;Nazwisko;Data Bierzmowania;Szafarz;Nr aktu\nJan;Nowak;2024-05-12;bp Y;5/2024"
                                      << "Jan" << "5/2024" << "bp Y";
        // The separator must be the semicolon although a comma occurs in a cell; otherwise "a, b"
        // would be split.
        QTest::newRow("semicolon file with commas later") << "Imię;Nazwisko;Data Bierzmowania;Uwagi\nJan;Nowak;2024-05-12;a, b"
                                                          << "Jan" << "" << "<none>";
        // The number column exists but is empty, so the act takes the book entry number, 17.
        QTest::newRow("entry number stands in") << "Imię,Nazwisko,Data Bierzmowania,Numer Świadectwa,Numer Wpisu w Księdze\nJan,Nowak,2024-05-12,,17"
                                                << "Jan" << "17" << "<none>";
        QTest::newRow("entry alternative") << "Imię,Nazwisko,Data Bierzmowania,Pozycja\nJan,Nowak,2024-05-12,23"
                                           << "Jan" << "23" << "<none>";
    }
    void headersMatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QFETCH(QString, number);
        QFETCH(QString, bishop);
        // Through the column mapper, as the import does (no screen to ask).
        const auto read = ConfirmationCsvDataSource::importConfirmationsFromCsv(QStringLiteral("p-default"), text, nullptr);
        // Three conditions in turn: the import gave no error, it holds a list, and the list has
        // one act. The error text is read only if the first one fails.
        QVERIFY2(read && *read && (*read)->size() == 1, read ? "" : qPrintable(read.error().message()));
        const Confirmation c = (*read)->first();
        QCOMPARE(c.firstName, first);
        QCOMPARE(c.certificateNumber, number);
        QCOMPARE(c.bishopPerforming.value_or(QStringLiteral("<none>")), bishop);
        QCOMPARE(c.parishId, QStringLiteral("p-default"));
        QVERIFY(!c.isSynced);
    }

    void notesComposed_data()
    {
        QTest::addColumn<QString>("extraHeaders");
        QTest::addColumn<QString>("extraCells");
        QTest::addColumn<QString>("notes");
        // The parts come in a fixed order, not that of the columns: the file has date, PESEL,
        // parish, the note has parish, date, PESEL. They stand in brackets only after a note of
        // the file's own.
        QTest::newRow("notes and all parts") << "Uwagi,Data Chrztu,PESEL,Parafia Chrztu" << "brak,1.2.2010,08210112345,Św. Anny"
                                            << "brak (Parafia chrztu: Św. Anny | Data chrztu: 1.2.2010 | PESEL: 08210112345)";
        QTest::newRow("parts alone") << "PESEL" << "08210112345" << "PESEL: 08210112345";
        QTest::newRow("notes alone") << "Notatki" << "tylko uwagi" << "tylko uwagi";
        QTest::newRow("nothing") << "Notatki" << "" << "<none>";
    }
    void notesComposed()
    {
        QFETCH(QString, extraHeaders);
        QFETCH(QString, extraCells);
        QFETCH(QString, notes);
        const Confirmation c = onlyRow(QStringLiteral("Imię,Nazwisko,Data Bierzmowania,") + extraHeaders
                                       + QStringLiteral("\nJan,Nowak,2024-05-12,") + extraCells);
        QCOMPARE(c.notes.value_or(QStringLiteral("<none>")), notes);
    }

    void datesAndFlags()
    {
        // Taken before parsing, so the act without a date can be checked to carry a time no
        // earlier than this.
        const db::DateTime before = db::DateTime::nowLocal();
        CsvImportReport report;
        const QList<Confirmation> read = ConfirmationCsvDataSource::parseCsvString(
            QStringLiteral("Imię,Nazwisko,Data Bierzmowania,Data Urodzenia,Zesynchronizowane\n"
                           "Jan,Nowak,,nie-data,TAK\n"
                           ",,,,\n"
                           "Ewa,Kos,12.05.2024,2008,nie\n"
                           "Adam,Lis,abc,,nie"),
            QStringLiteral("p"), &report);
        QCOMPARE(read.size(), 2); // the blank line is skipped, the unreadable date refused
        QCOMPARE(report.skippedEmpty, 1);
        QCOMPARE(report.refused.size(), 1);
        // Lines count from 1 with the header included, and the blank line counts too: Jan is 2,
        // the blank one 3, Ewa 4, Adam 5.
        QCOMPARE(report.refused.first().line, 5);
        QVERIFY(!read.at(0).confirmationDate.isBefore(before)); // none given: the time of the import
        QVERIFY(!read.at(0).birthDate);
        QCOMPARE(report.warnings.size(), 1); // the unreadable birth date stays empty with a warning
        QCOMPARE(report.warnings.first().line, 2);
        QVERIFY(read.at(0).isSynced);
        QCOMPARE(read.at(1).confirmationDate.toQDateTime().date(), QDate(2024, 5, 12));
        // A year alone is read as its first day: "2008" becomes 1 January 2008.
        QCOMPARE(read.at(1).birthDate->toQDateTime().date(), QDate(2008, 1, 1));
        QVERIFY(!read.at(1).isSynced);
        // A file without ids: each act its own new one.
        QVERIFY(!QUuid(read.at(0).id).isNull());
        // QUuid gives a null value for text that is not a UUID, so this checks the form of the id,
        // not just that there is one.
        QVERIFY(!QUuid(read.at(1).id).isNull());
        QVERIFY(read.at(0).id != read.at(1).id);
    }

    void refusals()
    {
        // A header without any rows is refused, not read as an empty list.
        QVERIFY_THROWS_EXCEPTION(CsvFormatException, ConfirmationCsvDataSource::parseCsvString(header(), QStringLiteral("p")));
        // Caught by hand because the message is compared. It names the missing columns in the
        // order of requiredColumns(); "Data" alone does not pass for "Data Bierzmowania".
        try {
            ConfirmationCsvDataSource::parseCsvString(QStringLiteral("Imię,Data\nJan,2024"), QStringLiteral("p"));
            QFAIL("missing headers accepted");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), QStringLiteral("Brakujące wymagane nagłówki w pliku CSV: Nazwisko, Data Bierzmowania"));
        }
    }
};

SORVIA_TEST(ConfirmationCsvTest)
#include "test_confirmation_csv.moc"
