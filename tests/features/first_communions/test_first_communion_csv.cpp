/*
 * Checks how first communion entries are turned into CSV text and how such text is read back. Two
 * of the tests are driven by data rows: QtTest calls the _data slot first and then the test slot
 * once for each row it added. The round trip feeds the output of buildCsv into parseCsvString,
 * while the other tests use hand-written text to pin down header errors, fallback values and the
 * import report.
 */
#include "base/utils/csv_import_report.h"
#include "core/utils/csv_parser_utils.h"
#include "first_communion_fixtures.h"
#include "core/utils/csv_parser_utils.h"
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "support/registry.h"

#include <QTest>

using namespace first_communions;
using first_communion_test::entry;

namespace {

// Has no line break at the end, so it can stand alone as a header-only text, or be extended with
// further columns or a data line.
const QString required = QStringLiteral("Imię;Nazwisko;Data I Komunii;Numer Świadectwa");

// Turns the outcome of a parse into one comparable text: the message of the SorviaException, or an
// empty string when parsing succeeds. Another exception type is not caught here.
QString failureOf(const QString &text)
{
    try {
        FirstCommunionCsvDataSource::parseCsvString(text, QStringLiteral("p1"));
    } catch (const SorviaException &e) {
        return e.message();
    }
    return {};
}

} // namespace

class FirstCommunionCsvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A cell written by the export reads back as the same text, the formula guard included.
    void cellRoundTrip_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::newRow("plain") << "Uwagi";
        QTest::newRow("formula") << "=SUMA(A1)";
        QTest::newRow("plus") << "+48 600";
        QTest::newRow("minus") << "-5";
        QTest::newRow("at") << "@ks";
        // Outer blanks are lost on the way: " =1" comes back as "=1", hence the trimmed comparison
        // in the test.
        QTest::newRow("blank before formula") << " =1";
        QTest::newRow("own apostrophe") << "'cytat'";
        QTest::newRow("comma and quote") << "a, \"b\"";
        QTest::newRow("line break") << "pierwsza\ndruga";
    }
    void cellRoundTrip()
    {
        QFETCH(QString, notes);
        FirstCommunion c = entry(QStringLiteral("c1"), QStringLiteral("3/2024"));
        c.notes = notes;
        c.isSynced = true;
        const QString text = FirstCommunionCsvDataSource::buildCsv({c});
        // The parish given here differs from the entry's own, so the parishId check below proves
        // that a parish written in the file wins over the argument.
        const QList<FirstCommunion> read = FirstCommunionCsvDataSource::parseCsvString(text, QStringLiteral("other"));
        QCOMPARE(read.size(), 1);
        const FirstCommunion &r = read.first();
        QCOMPARE(r.notes.value_or(QString()), notes.trimmed());
        QCOMPARE(r.id, c.id);
        QCOMPARE(r.parishId, c.parishId);
        QCOMPARE(r.certificateNumber, c.certificateNumber);
        QCOMPARE(r.communionDate, c.communionDate);
        QCOMPARE(r.birthDate, c.birthDate);
        QCOMPARE(r.baptismDate, c.baptismDate);
        QCOMPARE(r.schoolName, c.schoolName);
        QCOMPARE(r.motherMaidenName, c.motherMaidenName);
        QVERIFY(r.isSynced);
    }

    void exportLayout()
    {
        FirstCommunion c = entry(QStringLiteral("c1"), QStringLiteral("3/2024"));
        c.birthPlace = std::nullopt;
        c.notes = QStringLiteral("=1");
        const QString text = FirstCommunionCsvDataSource::buildCsv({c});
        const QString header = FirstCommunionCsvDataSource::generateEmptyTemplate();
        // 22 commas separate 23 columns.
        QCOMPARE(header.count(QLatin1Char(',')), 22);
        QVERIFY(text.startsWith(header + QStringLiteral("\r\n")));
        // In the file the guard is an apostrophe put before the equals sign.
        QVERIFY(text.contains(QStringLiteral(",'=1,0")));
        // The cleared birth place is the empty cell between the two dates, and the dates carry
        // milliseconds but no zone offset.
        QVERIFY(text.contains(QStringLiteral(",2015-03-02T00:00:00.000,,2024-05-19T00:00:00.000,")));
        // Without entries the result is the bare header, with no line break after it.
        QCOMPARE(FirstCommunionCsvDataSource::buildCsv({}), header);
        QCOMPARE(FirstCommunionCsvDataSource::requiredColumns(),
                 (QStringList{"Imię", "Nazwisko", "Data I Komunii", "Numer Świadectwa"}));
    }

    void headers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("header only") << required << "Plik CSV jest pusty lub nieprawidłowy";
        QTest::newRow("no number column") << "Imię;Nazwisko;Data I Komunii\nJan;Lis;1.5.2024"
                                          << "Brakujące wymagane nagłówki w pliku CSV: Numer Świadectwa";
        // Commas separate the cells here and semicolons do in the other rows, so both must be
        // accepted, as must columns in a different order.
        QTest::newRow("two missing, official order") << "Nazwisko,Imię\nLis,Jan"
                                                     << "Brakujące wymagane nagłówki w pliku CSV: Data I Komunii, Numer Świadectwa";
        QTest::newRow("complete") << required + "\nJan;Lis;1.5.2024;1/2024" << "";
    }
    void headers()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QCOMPARE(failureOf(text), error);
    }

    void rowsOfAForeignFile()
    {
        const QString text = required + QStringLiteral(";Zesynchronizowane;Szkoła\r\n")
                             + QStringLiteral("Jan;Lis;31.05.2024;1/2024;TAK;\"SP 1, Kraków\"\r\n")
                             + QStringLiteral(";;;\r\n")
                             + QStringLiteral("Ola;Wrona;;2/2024;0;\r\n")
                             + QStringLiteral("Iga;Sowa;kiedyś;3/2024;0;\r\n");
        // Taken before parsing, so it is a lower bound for a date filled in during the import.
        const db::DateTime before = db::DateTime::nowLocal();
        CsvImportReport report;
        const QList<FirstCommunion> read = FirstCommunionCsvDataSource::parseCsvString(text, QStringLiteral("p9"), &report);
        QCOMPARE(read.size(), 2);
        QCOMPARE(report.dataRows, 4);
        QCOMPARE(report.skippedEmpty, 1);
        QCOMPARE(report.refused, (QList<CsvLineNote>{{5, CsvParserUtils::invalidDateText("Data I Komunii", "kiedyś")}}));
        QCOMPARE(read.first().parishId, QStringLiteral("p9"));
        QVERIFY(isUuidV4(read.first().id));
        QVERIFY(read.first().isSynced);
        QCOMPARE(read.first().schoolName.value_or(QString()), QStringLiteral("SP 1, Kraków"));
        QCOMPARE(read.first().communionDate.toQDateTime().date(), QDate(2024, 5, 31));
        QVERIFY(!read.first().birthPlace);
        // No communion date given: the time of the import.
        QVERIFY(!read.last().communionDate.isBefore(before));
        QVERIFY(!read.last().isSynced);
        QVERIFY(!read.last().schoolName);
    }

private:
    // Accepts only lower-case hex without braces; the third group must start with the version
    // digit 4 and the fourth with 8, 9, a or b.
    static bool isUuidV4(const QString &id)
    {
        static const QRegularExpression re(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        return re.match(id).hasMatch();
    }
};

SORVIA_TEST(FirstCommunionCsvTest)
#include "test_first_communion_csv.moc"
