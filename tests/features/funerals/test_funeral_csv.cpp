/*
 * Checks that funeral acts survive the trip between CSV text and Funeral records, working on
 * strings in memory. The date and notes tests each pair a table of rows with a body that fetches
 * the columns by name, glues extra headers and cells onto a common header and expects exactly one
 * record back. The other tests cover separators, uneven rows, refused texts, the export read back
 * and the template. Expected messages and headers are compared word for word, so a change of
 * wording in the data source has to be made here too.
 */
#include "funeral_fixtures.h"
#include "core/utils/csv_parser_utils.h"
#include "features/funerals/data/datasources/funeral_csv_data_source.h"

#include "support/registry.h"

#include <QTest>
#include <QUuid>

using namespace funerals;
using funeral_test::act;
using funeral_test::localDay;

namespace {

// Rows in the tables start with five cells in this order. Extra columns are appended at the right,
// so a header and its cell must be added together.
const QString header = QStringLiteral("Numer Aktu,Imię Zmarłego,Nazwisko Zmarłego,Data Śmierci,Data Pogrzebu");

// Anything but one record throws, so a skipped or doubled row stops the test here and first() is
// never called on an empty list.
Funeral only(const QString &text)
{
    const QList<Funeral> read = FuneralCsvDataSource::parseCsvString(text, QStringLiteral("p1"));
    if (read.size() != 1)
        throw std::runtime_error("expected one record");
    return read.first();
}

// The import reads the clock a little earlier than this check, so nearness is tested, not
// equality: a gap of 59,999 ms passes, 60,000 ms does not.
bool isNow(const db::DateTime &dt) { return qAbs(dt.msecsSinceEpoch() - db::DateTime::nowLocal().msecsSinceEpoch()) < 60000; }

} // namespace

class FuneralCsvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dateCells_data()
    {
        QTest::addColumn<QString>("extraHeaders");
        QTest::addColumn<QString>("cells"); // the five required, then the extra ones
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("death"); // "now": the time of the import
        QTest::addColumn<QString>("funeral");
        // The day comes first: 01.02.1930 is 1 February, not 2 January. The ISO dates in the same
        // row show that formats may differ from cell to cell.
        QTest::newRow("day.month.year birth") << ",Data Urodzenia" << "1,Jan,Nowak,2024-05-14,2024-05-18,01.02.1930"
                                              << "1930-02-01T00:00:00.000" << "2024-05-14T00:00:00.000"
                                              << "2024-05-18T00:00:00.000";
        QTest::newRow("bare year") << ",Data Urodzenia" << "1,Jan,Nowak,2024-05-14,2024-05-18,1930"
                                   << "1930-01-01T00:00:00.000" << "2024-05-14T00:00:00.000" << "2024-05-18T00:00:00.000";
        // The trailing comma makes a sixth cell that is empty. It gives the same 1900-01-01 as the
        // rows below, which have no birth column at all.
        QTest::newRow("empty birth") << ",Data Urodzenia" << "1,Jan,Nowak,2024-05-14,2024-05-18,"
                                     << "1900-01-01T00:00:00.000" << "2024-05-14T00:00:00.000"
                                     << "2024-05-18T00:00:00.000";
        QTest::newRow("death from the funeral") << "" << "1,Jan,Nowak,,2024-05-18" << "1900-01-01T00:00:00.000"
                                                << "2024-05-18T00:00:00.000" << "2024-05-18T00:00:00.000";
        // With both cells empty there is no date to borrow, so death and funeral take the time of
        // the import.
        QTest::newRow("neither date") << "" << "1,Jan,Nowak,," << "1900-01-01T00:00:00.000" << "now" << "now";
    }
    void dateCells()
    {
        QFETCH(QString, extraHeaders);
        QFETCH(QString, cells);
        QFETCH(QString, birth);
        QFETCH(QString, death);
        QFETCH(QString, funeral);
        const Funeral f = only(header + extraHeaders + QStringLiteral("\n") + cells);
        QCOMPARE(isoText(f.birthDate), birth);
        if (death == QLatin1String("now")) {
            QVERIFY(isNow(f.deathDate));
            // Both dates must be the very same instant; two values merely close to now would fail.
            QCOMPARE(f.funeralDate, f.deathDate);
        } else {
            QCOMPARE(isoText(f.deathDate), death);
            QCOMPARE(isoText(f.funeralDate), funeral);
        }
    }

    void notesAndFlags_data()
    {
        QTest::addColumn<QString>("extraHeaders");
        QTest::addColumn<QString>("extraCells");
        // The marker keeps an absent note apart from one that is present but empty.
        QTest::addColumn<QString>("notes"); // "<none>": absent
        QTest::addColumn<bool>("synced");
        // Sacraments and PESEL end up inside the notes: in brackets after a note, or on their own,
        // joined by " | ", when there is none.
        QTest::newRow("notes and sacraments") << ",Notatki,Sakramenty" << ",N,S" << "N (Sakramenty: S)" << false;
        QTest::newRow("sacraments alone") << ",Sakramenty" << ",S" << "Sakramenty: S" << false;
        // Both sacrament columns are filled; Z is kept and S appears nowhere.
        QTest::newRow("provided wins, with PESEL") << ",Zaopatrzony Sakramentami,Sakramenty,PESEL" << ",Z,S,P"
                                                   << "Sakramenty: Z | PESEL: P" << false;
        QTest::newRow("no notes") << ",Zesynchronizowane" << ",TAK" << "<none>" << true;
        QTest::newRow("synced zero") << ",Zesynchronizowane" << ",0" << "<none>" << false;
        // The apostrophe before a minus is the guard that the export writes, so it is taken off.
        // In the next row it stands before a letter, belongs to the text and stays.
        QTest::newRow("guarded cell back") << ",Notatki" << ",'-pilne" << "-pilne" << false;
        QTest::newRow("apostrophe of its own kept") << ",Notatki" << ",'ok'" << "'ok'" << false;
        // Lower case and inner blanks do not matter when a cell is looked up: "P E S E L" finds
        // the PESEL column.
        QTest::newRow("headers by their normalised form") << ",notatki,P E S E L" << ",N,P" << "N (PESEL: P)" << false;
        // A blank cell does not hide the filled one under the same header further right.
        QTest::newRow("blank first of two equal headers") << ",Notatki,Notatki" << ", ,N" << "N" << false;
    }
    void notesAndFlags()
    {
        QFETCH(QString, extraHeaders);
        QFETCH(QString, extraCells);
        QFETCH(QString, notes);
        QFETCH(bool, synced);
        const Funeral f = only(header + extraHeaders + QStringLiteral("\n1,Jan,Nowak,2024-05-14,2024-05-18") + extraCells);
        QCOMPARE(f.notes.value_or(QStringLiteral("<none>")), notes);
        QCOMPARE(f.isSynced, synced);
        // With no columns for them, the online switches come out on and the record is not deleted.
        QVERIFY(f.allowOnlineIntentions && f.isPublishedOnWeb && !f.isDeleted);
        QCOMPARE(f.parishId, QStringLiteral("p1"));
    }

    void separatorsShortRowsAndBlankRows()
    {
        // The semicolons make the comma in "Nowak, junior" plain text. The first act has four
        // cells for six headers, the row of blanks gives no record, and the seventh cell of the
        // last row is dropped.
        const QString text = QStringLiteral("Numer Aktu;Imię Zmarłego;Nazwisko Zmarłego;Data Śmierci;Data Pogrzebu;Miejsce Pochówku\r\n"
                                            "1/2024;Jan;Nowak, junior;2024-05-14\r\n"
                                            " ; ; ; ; ; \r\n"
                                            "2/2024;Anna;Lis;2024-05-15;2024-05-19;Puck;nadmiar");
        const QList<Funeral> read = FuneralCsvDataSource::parseCsvString(text, QStringLiteral("p1"));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).deceasedLastName, QStringLiteral("Nowak, junior"));
        // A cell the short row never reached reads as absent, not as an empty string.
        QCOMPARE(read.at(0).burialPlace, std::nullopt);
        QCOMPARE(read.at(1).burialPlace, QStringLiteral("Puck"));
        // A file without ids: each act its own new one.
        QVERIFY(!QUuid(read.at(0).id).isNull());
        QVERIFY(!QUuid(read.at(1).id).isNull());
        QVERIFY(read.at(0).id != read.at(1).id);
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("header only") << header << "Plik CSV jest pusty lub nieprawidłowy";
        QTest::newRow("missing headers") << "Numer Aktu,Imię Zmarłego,Nazwisko Zmarłego\n1,Jan,Nowak"
                                         << "Brakujące wymagane nagłówki: Data Śmierci, Data Pogrzebu";
    }
    void refusedFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            FuneralCsvDataSource::parseCsvString(text, QStringLiteral("p1"));
            // Reached only if parsing returned normally. An exception of another type is not
            // caught here and fails the test as well.
            QFAIL("no error");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void exportThenImportGivesTheActsBack()
    {
        Funeral a = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        a.notes = QStringLiteral("-pilne, \"ważne\"");
        a.isSynced = true;
        Funeral b = act(QStringLiteral("b"), QString(), QStringLiteral("p2"));
        b.burialPlace.reset();
        b.cemeteryPlot.reset();
        b.rosaryDateTime.reset();
        b.allowOnlineIntentions = false;
        const QString text = FuneralCsvDataSource::buildCsvString({a, b});
        QVERIFY(!text.endsWith(QStringLiteral("\r\n")));
        // The note gets the guard apostrophe, its quotes are doubled, and the whole cell is quoted
        // because of the comma and quotes inside.
        QVERIFY(text.contains(QStringLiteral("\"'-pilne, \"\"ważne\"\"\"")));
        // The text has its own parish column, so this argument must not reach the records: the
        // second act has to come back with p2.
        const QList<Funeral> read = FuneralCsvDataSource::parseCsvString(text, QStringLiteral("ignored"));
        QCOMPARE(read.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // The online switches follow the book's columns and read back too.
            Funeral expected = i == 0 ? a : b;
            // Both times are copied from the record just read, which takes them out of the
            // comparison below.
            expected.createdAt = read.at(i).createdAt;
            expected.updatedAt = read.at(i).updatedAt;
            QCOMPARE(read.at(i), expected);
        }
    }

    void theTemplateIsTheHeaderRow()
    {
        QCOMPARE(FuneralCsvDataSource::generateEmptyTemplate(),
                 QStringLiteral("ID,ID Parafii,Numer Aktu,Imię Zmarłego,Nazwisko Zmarłego,Data Urodzenia,Miejsce Urodzenia,"
                                "Miejsce Śmierci,Przyczyna Śmierci,Tytuł Kapłana,Diecezja,Data Śmierci,Data Pogrzebu,"
                                "Miejsce Pochówku,Cmentarz,Kwatera,Różaniec,Msza w Kościele,Kapłan Odprawiający,Notatki,"
                                "Zesynchronizowane"));
        // This check is stricter than the cell lookup: "data pogrzebu" differs only in case and
        // still counts as missing. The answer keeps the order of the required headers.
        QCOMPARE(FuneralCsvDataSource::missingHeaders({QStringLiteral("Numer Aktu"), QStringLiteral("data pogrzebu")}),
                 (QStringList{"Imię Zmarłego", "Nazwisko Zmarłego", "Data Śmierci", "Data Pogrzebu"}));
    }
};

SORVIA_TEST(FuneralCsvTest)
#include "test_funeral_csv.moc"
