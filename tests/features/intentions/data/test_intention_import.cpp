/*
 * Exercises the CSV import of intentions from both ends: storing parsed rows next to records that
 * already hold their IDs, and turning raw file bytes into rows plus a report of refusals. The
 * first test parses text with IntentionCsv and passes the rows one at a time to the repository,
 * then checks the tables. The second encodes text as Windows-1250 and sends it through readFile,
 * with no database involved. Rows that cannot be read are expected in the CsvImportReport, while
 * the good rows of the same file still come through.
 */
#include "core/services/universal_import_handler.h"
#include "features/intentions/data/datasources/intention_csv_data_source.h"
#include "features/intentions/domain/entities/intention_csv.h"
#include "intention_db_fixture.h"
#include "support/registry.h"

#include <QTest>

using intentions::Intention;
using intentions::IntentionCsv;
using intentions::IntentionCsvDataSource;

namespace {

// A file's bytes as the import reads them: the registers' reader, part by part.
QList<Intention> readFile(const QByteArray &bytes, CsvImportReport &report)
{
    QList<Intention> all;
    // The first callback gathers the parts into one list, so a test can count and index the rows
    // as a whole. The second runs the intentions' own parser on the text and hands it the part's
    // report, where refused rows are noted.
    UniversalImportHandler::readCsvInParts<Intention>(
        bytes, report,
        [&](ImportPart<Intention> part) {
            all << part.items;
            return true;
        },
        [](const QString &text, CsvImportReport *part) { return IntentionCsvDataSource::importFromText(text, nullptr, part); });
    return all;
}

} // namespace

class TestIntentionImport : public QObject {
    Q_OBJECT
private slots:
    // A file's row whose ID is stored, or deleted here, becomes a new intention: the office's
    // record keeps its text, orderer, amount and date, and only the new row goes to the outbox.
    void aTakenIdGetsANewOne()
    {
        IntentionDb f;
        const Intention stored = IntentionDb::intention(QStringLiteral("a"), QDate(2026, 3, 1), QStringLiteral("18:00"));
        QVERIFY(awaitFuture(f.repository->addIntention(stored)));
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("gone"), QDate(2026, 3, 2)))));
        QVERIFY(awaitFuture(f.repository->deleteIntention(QStringLiteral("gone"))));
        // The add and delete calls above queue outbox rows of their own. Emptying the table here
        // lets the counts at the end cover the imported rows alone.
        f.exec(QStringLiteral("DELETE FROM sync_outbox"));

        const QList<Intention> read = IntentionCsv::importFromCsv(QStringLiteral(
            "ID,Data Intencji,Opis,Zamówiona Przez,Kwota\n"
            "a,2026-04-01,Z pliku,Obcy,10\n"
            "gone,2026-04-02,Z pliku 2,Obcy,20\n"
            "free,2026-04-03,Z pliku 3,Obcy,30"));
        QCOMPARE(read.size(), 3);
        QStringList ids;
        for (Intention i : read) {
            // The columns of this text name no parish, so one is set before the row is stored.
            i.parishId = QStringLiteral("p1");
            // The result carries the ID the row was really stored under, which can differ from
            // i.id. Later lookups have to use the returned one.
            const auto added = awaitFuture(f.repository->addImportedIntention(i));
            QVERIFY(added);
            ids << *added;
        }
        QVERIFY(ids.at(0) != QStringLiteral("a") && ids.at(1) != QStringLiteral("gone"));
        QCOMPARE(ids.at(2), QStringLiteral("free"));

        const auto a = f.rows(QStringLiteral("SELECT * FROM intentions WHERE id = 'a'")).value(0);
        // The file offered "Z pliku" and 10 for this ID, so finding the stored text and 50 proves
        // the import did not overwrite the record.
        QCOMPARE(a.value("description").toString(), stored.description);
        QCOMPARE(a.value("ordered_by").toString(), stored.orderedBy);
        QCOMPARE(a.value("amount").toDouble(), 50.0);
        QCOMPARE(f.value(QStringLiteral("SELECT is_deleted FROM intentions WHERE id = 'gone'")).toInt(), 1);
        QCOMPARE(f.value(QStringLiteral("SELECT description FROM intentions WHERE id = ?"), {ids.at(0)}).toString(),
                 QStringLiteral("Z pliku"));
        // Five rows remain: "a", the marked but still present "gone", two imported under new IDs,
        // and "free".
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM intentions")).toInt(), 5);
        QCOMPARE(f.rows(QStringLiteral("SELECT record_id FROM sync_outbox ORDER BY id")).size(), 3);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id IN ('a', 'gone')")).toInt(), 0);
    }

    // An office's spreadsheet saved by Excel: Windows-1250, semicolons, Polish headers.
    void aWindows1250FileReads()
    {
        const QString text = QStringLiteral("ID Parafii;Data Intencji;Opis;Zamówiona Przez;Kwota;Opłacona;Wpisana\r\n"
                                            ";01.03.2026;Za śp. Łucję Żółkiewską;Rodzina Wiśniewskich;\"1 234,50 zł\";tak;nie\r\n"
                                            ";31.02.2026;Dzień, którego nie ma;Józef;50;tak;nie\r\n"
                                            ";02.03.2026;O zdrowie;Zofia Gąsior;1e5;nie;nie\r\n");
        QStringEncoder cp1250("windows-1250");
        QVERIFY(cp1250.isValid());
        const QByteArray bytes = cp1250.encode(text);
        // Windows-1250 uses one byte per character, so equal sizes confirm the encoding; in UTF-8
        // the Polish letters would take two bytes and the sizes would differ.
        QVERIFY(!bytes.isEmpty() && bytes.size() == text.size());

        CsvImportReport report;
        const QList<Intention> read = readFile(bytes, report);
        QCOMPARE(report.encoding, QStringLiteral("Windows-1250"));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().description, QStringLiteral("Za śp. Łucję Żółkiewską"));
        QCOMPARE(read.first().orderedBy, QStringLiteral("Rodzina Wiśniewskich"));
        // The quoted "1 234,50 zł" loses its space and currency, and its comma becomes the decimal
        // point.
        QCOMPARE(read.first().amount, 1234.5);
        QCOMPARE(read.first().intentionDate.date(), QDate(2026, 3, 1));
        // The three data rows split into one read and two refused; the header is not counted here.
        QCOMPARE(report.dataRows, 3);
        QCOMPARE(report.refused.size(), 2);
        QCOMPARE(report.refused.at(0).line, 3);
        QVERIFY2(report.refused.at(0).text.contains(QStringLiteral("nie istnieje")), qPrintable(report.refused.at(0).text));
        QCOMPARE(report.refused.at(1).line, 4);
        QVERIFY2(report.refused.at(1).text.contains(QStringLiteral("nie jest kwotą")), qPrintable(report.refused.at(1).text));
    }
};

SORVIA_TEST(TestIntentionImport)
#include "test_intention_import.moc"
