/*
 * Feeds small CSV texts to BaptismCsvDataSource and checks the acts that come out, together with
 * the report of refused rows and columns not taken. Most texts are built from header() and row(),
 * whose cells must line up with columns(), and a test then changes one cell, adds columns or
 * switches the separator. The export tests go the other way round: they build CSV text from acts
 * and parse it again, so writer and reader are checked against each other.
 */
#include "core/services/universal_import_handler.h"
#include "base/utils/csv_import_report.h"
#include "baptism_fixtures.h"
#include "base/error/exceptions.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "support/registry.h"

#include <QTest>

using namespace baptisms;
using baptism_test::act;

namespace {

// Returns the heading without a line break; callers add "\n" or "\r\n" themselves, and the parser
// is expected to take both.
QString header(QChar sep = QLatin1Char(',')) { return BaptismCsvDataSource::columns().join(sep); }

// One data row with the given act number, date and sync flag; the other cells filled.
QString row(const QString &date, const QString &synced = QStringLiteral("0"), const QString &connection = QStringLiteral("married"),
            QChar sep = QLatin1Char(','))
{
    // The order matters, since tests reach cells by position: 2 is the act number, 3 the first
    // name, 5 the date, 6 the birth place, 22 the notes. Nothing is quoted, so a value holding the
    // separator would shift every cell after it.
    return QStringList{"", "", "1/2024", "Jan", "Kowalski", date, "Kraków", "USC/1", "Piotr", "Nowak", "ks.", "Adam",
                       "Kowalski", "Anna", "Kowalska", "Nowak", connection, "Marek", "Zieliński", "Ewa", "Mazur", "",
                       "", synced}
        .join(sep);
}

} // namespace

class BaptismCsvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A cell longer than the book's column refuses its row, by its line and column; the
    // limit itself is read.
    void overlongCellsRefuseTheirRow_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("length");
        // An empty refusal means that the row must be accepted.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("first name over") << 3 << 5004 << "Kolumna „Imię Ochrzczonego” może mieć najwyżej 200 znaków (jest 5004)";
        QTest::newRow("first name at the limit") << 3 << 200 << "";
        QTest::newRow("place over") << 6 << 201 << "Kolumna „Miejsce Urodzenia” może mieć najwyżej 200 znaków (jest 201)";
        QTest::newRow("notes at the limit") << 22 << 1000 << "";
        QTest::newRow("notes over") << 22 << 1001 << "Kolumna „Notatki” może mieć najwyżej 1000 znaków (jest 1001)";
    }
    void overlongCellsRefuseTheirRow()
    {
        QFETCH(int, cell);
        QFETCH(int, length);
        QFETCH(QString, refusal);
        // Splitting on the comma gives back exactly the cells of row(), because none of its values
        // here holds a comma.
        QStringList cells = row("2024-05-12").split(',');
        cells[cell] = QString(length, u'x');
        CsvImportReport report;
        const QList<Baptism> read =
            BaptismCsvDataSource::parseCsvString(header() + "\r\n" + row("2024-05-12") + "\r\n" + cells.join(','), "p1", &report);
        if (refusal.isEmpty()) {
            QCOMPARE(read.size(), 2);
            QVERIFY(report.refused.isEmpty());
            return;
        }
        QCOMPARE(read.size(), 1);
        QCOMPARE(report.refused, (QList<CsvLineNote>{{3, refusal}}));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("day.month.year") << "12.05.2024" << QDate(2024, 5, 12);
        QTest::newRow("ISO") << "2024-05-12" << QDate(2024, 5, 12);
        QTest::newRow("slashes") << "12/05/2024" << QDate(2024, 5, 12);
        QTest::newRow("with a time") << "2024-05-12 10:30" << QDate(2024, 5, 12);
        QTest::newRow("bare year") << "2024" << QDate(2024, 1, 1);
        // Serials count days, with 45292 being 1 January 2024; 132 days later, 45424 gives 12 May.
        QTest::newRow("spreadsheet serial") << "45424" << QDate(2024, 5, 12);
        // A date that does not exist refuses the row: it is never moved to another day.
        QTest::newRow("month 13: row refused") << "12.13.2024" << QDate();
        QTest::newRow("31 February: row refused") << "31.02.2024" << QDate();
        // An invalid QDate in the expected column stands for a refused row.
        QTest::newRow("zeros: row refused") << "0000-00-00" << QDate();
        QTest::newRow("unreadable: row refused") << "maj 2024" << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        CsvImportReport report;
        const QList<Baptism> read = BaptismCsvDataSource::parseCsvString(header() + "\r\n" + row(text), "p1", &report);
        // A refused row still counts as a data row.
        QCOMPARE(report.dataRows, 1);
        if (!expected.isValid()) {
            QVERIFY(read.isEmpty());
            QCOMPARE(report.refused.size(), 1);
            QCOMPARE(report.refused.first().line, 2);
            return;
        }
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().baptismDate.toQDateTime().date(), expected);
    }

    void flagsAndConnection_data()
    {
        QTest::addColumn<QString>("synced");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("expectedSynced");
        QTest::addColumn<int>("expectedConnection");
        QTest::newRow("TAK") << "TAK" << "noMarriage" << true << int(ParentsConnectionType::noMarriage);
        QTest::newRow("Yes") << "Yes" << "catholicmarriage" << true << int(ParentsConnectionType::married);
        QTest::newRow("nie") << "nie" << "other" << false << int(ParentsConnectionType::other);
        // An empty connection cell reads as married, and so does "catholicmarriage" above.
        QTest::newRow("0") << "0" << "" << false << int(ParentsConnectionType::married);
        QTest::newRow("empty") << "" << "married" << false << int(ParentsConnectionType::married);
    }
    void flagsAndConnection()
    {
        QFETCH(QString, synced);
        QFETCH(QString, connection);
        QFETCH(bool, expectedSynced);
        QFETCH(int, expectedConnection);
        // first() needs a non-empty list, so these rows must all be accepted. The report is left
        // out here, as it is optional.
        const Baptism b = BaptismCsvDataSource::parseCsvString(header() + "\n" + row("2024", synced, connection), "p1").first();
        QCOMPARE(b.isSynced, expectedSynced);
        QCOMPARE(int(b.parentsConnection), expectedConnection);
        // The row leaves its first two cells empty, so the parish id comes from the argument and
        // the act gets an id of its own.
        QCOMPARE(b.parishId, QStringLiteral("p1"));
        // No cell of the row gives a religion; this is the default filled in by the reader.
        QCOMPARE(b.father.religion, QStringLiteral("Rzymskokatolicka"));
        QVERIFY(!b.id.isEmpty());
    }

    void separatorsAndShortRows()
    {
        // The first line decides: ";" even when later lines hold commas.
        const QString semi = header(QLatin1Char(';')) + "\n" + row("2024", "0", "married", QLatin1Char(';')).replace("Kraków", "Kraków, Nowa Huta")
                             + "\n;;;\n" + QStringLiteral(";;2/2024;Ewa;Lis;2023");
        const QList<Baptism> read = BaptismCsvDataSource::parseCsvString(semi, "p1");
        // Three lines follow the header, but ";;;" has only empty cells and is skipped without an
        // error.
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.first().birthPlace, QStringLiteral("Kraków, Nowa Huta"));
        // The last row stops after its sixth cell, the date. Cells missing at the end read as
        // empty and do not refuse the row.
        QCOMPARE(read.last().birthPlace, QString());
    }

    void missingHeadersAndEmptyFiles()
    {
        // A header with no data row under it is an error, not an empty list.
        QVERIFY_THROWS_EXCEPTION(std::exception, BaptismCsvDataSource::parseCsvString(header(), "p1"));
        // Kept outside the try block: if nothing is thrown it stays empty and the check below
        // fails.
        QString message;
        try {
            BaptismCsvDataSource::parseCsvString("ID,Numer Chrztu\n1,2", "p1");
        } catch (const SorviaException &e) {
            message = e.message();
        }
        QVERIFY(message.startsWith(QStringLiteral("Brakujące wymagane nagłówki w pliku CSV: Imię Ochrzczonego, ")));
    }

    // The export writes the birth place the office entered: the parish itself, kept there by the
    // baptism form, is none.
    void theExportNeverGivesTheChurchAsBirthPlace()
    {
        Baptism parish = act("a1", "12/2024");
        parish.birthPlace = QStringLiteral("Parafia pw. św. Anny, ul. Długa 12, 30-001 Kraków");
        Baptism town = act("a2", "13/2024");
        town.birthPlace = QStringLiteral("Wieliczka");
        const QList<Baptism> read = BaptismCsvDataSource::parseCsvString(
            BaptismCsvDataSource::buildCsvString({parish, town}, QStringLiteral("Parafia pw. św. Anny")), "p1");
        // The place holds more than the parish name, since an address follows it, so the match
        // cannot be a plain comparison of the two. The second act shows that other places pass
        // through untouched.
        QCOMPARE(read.first().birthPlace, QString());
        QCOMPARE(read.last().birthPlace, QStringLiteral("Wieliczka"));
        // The parish's address alone is the church too, when the export knows it.
        parish.birthPlace = QStringLiteral("ul. Długa 12, 30-001 Kraków");
        const QList<Baptism> byAddress = BaptismCsvDataSource::parseCsvString(
            BaptismCsvDataSource::buildCsvString({parish, town}, QStringLiteral("Parafia pw. św. Anny"),
                                                 QStringLiteral("ul. Długa 12, 30-001 Kraków")),
            "p1");
        QCOMPARE(byAddress.first().birthPlace, QString());
        QCOMPARE(byAddress.last().birthPlace, QStringLiteral("Wieliczka"));
    }

    void peselGoesToTheNotes()
    {
        const QString text = header() + ",PESEL\n" + row("2024") + ",24051200000";
        // The notes cell of the row is empty, so the labelled number makes up the whole text.
        QCOMPARE(*BaptismCsvDataSource::parseCsvString(text, "p1").first().notes, QStringLiteral("PESEL: 24051200000"));
    }

    // An office's file, its headers exact or to be mapped: the birth date is read, and a column
    // with no field in the act is named in the summary, not dropped unseen.
    void anOfficeFileKeepsTheBirthDate_data()
    {
        QTest::addColumn<QString>("numberHeader");
        QTest::newRow("headers as the book's") << "Numer Chrztu";
        QTest::newRow("headers mapped") << "Nr aktu";
    }
    void anOfficeFileKeepsTheBirthDate()
    {
        QFETCH(QString, numberHeader);
        QStringList headers = BaptismCsvDataSource::columns();
        // Position 2 is the act number. With "Nr aktu" there, the import has to map the heading
        // before the row can be read.
        headers[2] = numberHeader;
        const QString text = headers.join(';') + ";data urodzenia;Zawód Ojca;Wiek Ojca;Wyznanie Matki\n" +
                             row("12.05.2024", "0", "married", QLatin1Char(';')) + ";03.03.2024;stolarz;34;\n";
        CsvImportReport report;
        const auto read = BaptismCsvDataSource::importBaptismsFromCsv("p1", text, nullptr, &report);
        // Two levels are checked before use: that the import succeeded, and that it returned a
        // list.
        QVERIFY(read && *read);
        QCOMPARE((*read)->size(), 1);
        const Baptism &b = (*read)->first();
        QCOMPARE(b.baptismNumber, QStringLiteral("1/2024"));
        QVERIFY(b.birthDate);
        // Converted to local time first, because local midnight seen in UTC can fall on the day
        // before.
        QCOMPARE(b.birthDate->toLocal().toIso8601().left(10), QStringLiteral("2024-03-03"));
        QCOMPARE(b.father.age, std::optional<int>(34));
        // The file names the column and leaves it empty: no religion is made up for it.
        QCOMPARE(b.mother.religion, QString());
        // The file has no column for the godfather's religion, so he keeps the default, unlike the
        // mother, whose column is present but empty.
        QCOMPARE(b.godfather.religion, QStringLiteral("Rzymskokatolicka"));
        // Of the four added columns only the father's occupation is left over; the birth date, his
        // age and the mother's religion were matched to fields.
        QCOMPARE(report.notTaken, QStringList{"Zawód Ojca"});
        QVERIFY(report.warnings.isEmpty());
        ImportOutcome outcome;
        outcome.created = 1;
        outcome.report = report;
        QVERIFY(outcome.summaryText(QStringLiteral("chrztów"))
                    .endsWith(QStringLiteral(" Kolumny pominięte (księga nie ma na nie pola): Zawód Ojca.")));
    }

    void writingAndReadingBack()
    {
        Baptism b = act("a1", "12/2024");
        b.notes = QStringLiteral("=SUMA(A1)");
        // Quotes and a comma in one value force the writer to escape it and the reader to undo
        // that.
        b.priestEntries = QStringLiteral("Bierzm. \"2040\", Kraków");
        b.isSynced = true;
        Baptism noTitle = act("a2", "13/2024");
        // A missing title must come back as missing, not as an empty string.
        noTitle.priest.title.reset();
        const QString text = BaptismCsvDataSource::buildCsvString({b, noTitle});
        QVERIFY(text.startsWith(BaptismCsvDataSource::exportColumns().join(QLatin1Char(',')) + "\r\n"));
        // The exported columns begin with the importable ones in the same order and then add more,
        // which is why a comma must follow.
        QVERIFY(text.startsWith(header() + ","));
        QVERIFY(!text.endsWith("\r\n"));
        QVERIFY(text.contains(QStringLiteral("2024-05-12T00:00:00.000")));
        const QList<Baptism> read = BaptismCsvDataSource::parseCsvString(text, "other");
        QCOMPARE(read.size(), 2);
        const Baptism &r = read.first();
        QCOMPARE(r.id, b.id);
        // Parsing was given "other", yet the parish id written in the row is the one expected.
        QCOMPARE(r.parishId, b.parishId);
        QCOMPARE(r.baptismNumber, b.baptismNumber);
        QCOMPARE(r.baptismDate, b.baptismDate);
        QCOMPARE(r.priest, b.priest);
        QCOMPARE(r.mother.maidenName, b.mother.maidenName);
        QCOMPARE(r.parentsConnection, b.parentsConnection);
        QCOMPARE(r.godmother.lastName, b.godmother.lastName);
        QCOMPARE(r.priestEntries, b.priestEntries);
        QCOMPARE(*r.notes, QStringLiteral("=SUMA(A1)")); // the export's formula guard is dropped again
        QVERIFY(r.isSynced);
        QVERIFY(!read.last().priest.title);
        // The template is the heading alone, so it must be given at least one row before it can be
        // parsed.
        QCOMPARE(BaptismCsvDataSource::generateEmptyTemplate(), header());
    }
};

SORVIA_TEST(BaptismCsvTest)
#include "test_baptism_csv.moc"
