/*
 * Checks how marriage acts are written to CSV text and read back. Most tests put rows under the
 * six required headers, parse them for a fixed parish and look at the resulting acts. A bad row is
 * dropped while the others are still read, whereas missing headers or a file without rows fail as
 * a whole with a message. An older layout of thirteen columns is read through the import entry
 * point and recognised by its header.
 */
#include "core/utils/csv_parser_utils.h"
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "marriage_fixtures.h"
#include "support/registry.h"

#include <QJsonObject>
#include <QTest>

using namespace marriages;
using marriage_test::act;

namespace {

// The test rows rely on this order: husband's first and last name, wife's first and last name,
// date, act number. Extra headers are added after it, so their cells follow the number.
const QString header6 = QStringLiteral("Imię Męża,Nazwisko Męża,Imię Żony,Nazwisko Żony,Data Ślubu,Numer Aktu");

// The parish "p1" is used for acts whose file has no parish column.
QList<Marriage> parse(const QString &text) { return MarriageCsvDataSource::parseCsvString(text, QStringLiteral("p1")); }

// Returns the message of a failed parse, or an empty string when the parse succeeds; other
// exception types pass through and fail the test.
QString failureOf(const QString &text)
{
    try {
        parse(text);
    } catch (const SorviaException &e) {
        return e.message();
    }
    return {};
}

} // namespace

class MarriageCsvTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Act "a" carries awkward text and act "b" leaves optional values out, so one round trip
    // covers quoting as well as absence.
    void exportThenImportGivesTheActsBack()
    {
        Marriage a = act(QStringLiteral("a1"), QStringLiteral("12/2024"));
        // A spreadsheet could take a leading "-" or "=" for a formula. The writer puts an
        // apostrophe in front of such text and the reader removes it, so the act comes back
        // unchanged.
        a.marriagePlace = QStringLiteral("-Kaplica");
        a.notes = QStringLiteral("=SUMA(A1), \"uwaga\"\nlinia");
        a.isSynced = true;
        Marriage b = act(QStringLiteral("b1"), QString());
        b.husbandReligion.reset();
        b.husbandBirthDate.reset();
        b.husbandBirthPlace.reset();
        b.wifeReligion.reset();
        b.wifeBirthDate.reset();
        b.wifeBirthPlace.reset();
        b.notes = QStringLiteral("-5 zł");
        const QString text = MarriageCsvDataSource::buildCsvString({a, b});
        QVERIFY(text.startsWith(MarriageCsvDataSource::exportColumns().join(QLatin1Char(',')) + QStringLiteral("\r\n")));
        // The export begins with the template's columns and adds further ones after them, so a
        // file with only the template's headers fits the same order.
        QVERIFY(text.startsWith(MarriageCsvDataSource::columns().join(QLatin1Char(',')) + QLatin1Char(',')));
        // Without a closing line break, the last piece of the split below is act "b" and not an
        // empty string.
        QVERIFY(!text.endsWith(QStringLiteral("\r\n")));
        QVERIFY(text.contains(QStringLiteral("'-Kaplica")));
        // The apostrophe goes inside the quotes, inner quotes are doubled and the line break in
        // the notes stays a lone LF. Splitting on CRLF therefore does not cut this cell.
        QVERIFY(text.contains(QStringLiteral("\"'=SUMA(A1), \"\"uwaga\"\"\nlinia\"")));
        // Columns 5, 6, 7, 10, 11 and 12 of an act without them stay empty.
        const QStringList cellsB = text.split(QStringLiteral("\r\n")).last().split(QLatin1Char(','));
        // These indexes count from zero, so index 4 is the fifth column.
        for (int column : {4, 5, 6, 9, 10, 11})
            QCOMPARE(cellsB.at(column), QString());

        // The caller passes "other", yet the acts keep the parish and id written in the file; the
        // caller's parish is only a fallback.
        const QList<Marriage> read = MarriageCsvDataSource::parseCsvString(text, QStringLiteral("other"));
        QCOMPARE(read.size(), 2);
        const Marriage &r = read.first();
        QCOMPARE(r.id, a.id);
        QCOMPARE(r.parishId, a.parishId);
        QCOMPARE(r.certificateNumber, a.certificateNumber);
        QCOMPARE(r.husbandFirstName, a.husbandFirstName);
        QCOMPARE(r.wifeLastName, a.wifeLastName);
        QCOMPARE(r.marriageDate, a.marriageDate);
        QCOMPARE(r.husbandBirthDate, a.husbandBirthDate);
        QCOMPARE(r.marriagePlace, a.marriagePlace);
        QCOMPARE(r.notes, a.notes);
        QCOMPARE(r.priestPerforming, a.priestPerforming);
        QCOMPARE(r.wifeWitnessName, a.wifeWitnessName);
        // The flag travels with the export: "a" was marked synced and "b" was not, and both come
        // back that way.
        QVERIFY(r.isSynced);
        QCOMPARE(r.bannsPublishedDates, a.bannsPublishedDates); // the banns follow the book's columns
        QCOMPARE(read.last().notes, b.notes);
        QVERIFY(!read.last().husbandReligion && !read.last().wifeBirthDate);
        QVERIFY(!read.last().isSynced);

        // The template is the header line alone, without the additional export columns or a line
        // break.
        QCOMPARE(MarriageCsvDataSource::generateEmptyTemplate(), MarriageCsvDataSource::columns().join(QLatin1Char(',')));
    }

    // Accepted dates may be year-first or day-first, with dots, dashes or slashes. "5-6-2021" is 5
    // June, a bare year becomes 1 January, and a time after the date is cut off.
    void cells_data()
    {
        QTest::addColumn<QString>("row"); // under the six required headers plus extra ones
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected"); // "<none>" = absent
        QTest::newRow("dd.MM.yyyy") << "Jan,K,Anna,N,05.06.2021,1" << "marriageDate" << "2021-06-05T00:00:00.000";
        QTest::newRow("iso day") << "Jan,K,Anna,N,2021-06-05,1" << "marriageDate" << "2021-06-05T00:00:00.000";
        QTest::newRow("slashes") << "Jan,K,Anna,N,2021/6/5,1" << "marriageDate" << "2021-06-05T00:00:00.000";
        QTest::newRow("dashes day first") << "Jan,K,Anna,N,5-6-2021,1" << "marriageDate" << "2021-06-05T00:00:00.000";
        QTest::newRow("bare year") << "Jan,K,Anna,N,2021,1" << "marriageDate" << "2021-01-01T00:00:00.000";
        QTest::newRow("time cut") << "Jan,K,Anna,N,05.06.2021 10:30,1" << "marriageDate" << "2021-06-05T00:00:00.000";
        QTest::newRow("number trimmed") << "Jan,K,Anna,N,2021,  7/2021 " << "certificateNumber" << "7/2021";
        QTest::newRow("parish taken from caller") << "Jan,K,Anna,N,2021,1" << "parishId" << "p1";
        QTest::newRow("optional absent") << "Jan,K,Anna,N,2021,1" << "marriagePlace" << "<none>";
    }
    void cells()
    {
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const QList<Marriage> read = parse(header6 + QStringLiteral("\n") + row);
        QCOMPARE(read.size(), 1);
        // Reading the value through JSON lets one test check any field by name. Absent means the
        // key is there with null; a missing or misspelt key gives an undefined value, for which
        // isNull is false, so the check fails.
        const QJsonValue v = read.first().toJson().toQJsonObject().value(field);
        if (expected == QLatin1String("<none>"))
            QVERIFY(v.isNull());
        else
            QCOMPARE(v.toString(), expected);
    }

    // Only certain words count as yes, in whatever case the rows show; another number such as "2"
    // or an empty cell means not synced.
    void syncedFlag_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("synced");
        QTest::newRow("TAK") << "TAK" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("nie") << "nie" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("empty") << "" << false;
    }
    void syncedFlag()
    {
        QFETCH(QString, cell);
        QFETCH(bool, synced);
        // The cell is added after the sixth comma, so the empty case is a row ending in a comma.
        const auto read = parse(header6 + QStringLiteral(",Zesynchronizowane\nJan,K,Anna,N,2021,1,") + cell);
        QCOMPARE(read.first().isSynced, synced);
    }

    // Values with no field of their own are folded into the notes. With ",Ewa K" the notes cell is
    // empty and the father is missing, which gives "Rodzice męża: -, Ewa K". The civil act goes in
    // brackets after existing notes but stands alone without them, and the certificate is used
    // when the act's cell is empty.
    void notesComposition_data()
    {
        QTest::addColumn<QString>("extraHeaders");
        QTest::addColumn<QString>("extraCells");
        QTest::addColumn<QString>("notes"); // "<none>" = absent
        QTest::newRow("nothing") << "Notatki" << "" << "<none>";
        QTest::newRow("mother only") << "Notatki,Matka Męża" << ",Ewa K" << "Rodzice męża: -, Ewa K";
        QTest::newRow("notes and civil act") << "Notatki,Akt USC" << "N,USC/12" << "N (USC: USC/12)";
        QTest::newRow("certificate when no act") << "Akt USC,Zaświadczenie USC" << ",Z/1" << "USC: Z/1";
        QTest::newRow("both couples")
            << "Ojciec Męża,Matka Męża,Ojciec Żony,Matka Żony" << "A,B,C,"
            << "Rodzice męża: A, B | Rodzice żony: C, -";
        QTest::newRow("home parishes leave no trace") << "Parafia Męża,Parafia Żony" << "X,Y" << "<none>";
    }
    void notesComposition()
    {
        QFETCH(QString, extraHeaders);
        QFETCH(QString, extraCells);
        QFETCH(QString, notes);
        const auto read = parse(header6 + QLatin1Char(',') + extraHeaders + QStringLiteral("\nJan,K,Anna,N,2021,1,") + extraCells);
        QCOMPARE(read.size(), 1);
        // With nothing to fold in, the notes must be absent and not merely empty.
        if (notes == QLatin1String("<none>"))
            QVERIFY(!read.first().notes);
        else
            QCOMPARE(read.first().notes.value_or(QString()), notes);
    }

    // Of the rows here, Piotr's has no date, one line is blank and Adam's date "xx" cannot be
    // read. Jan's and Marek's remain, so the count is 2 and the last number is 4.
    void badRowsAreLeftOutAndOthersRead()
    {
        const QString text = header6 + QStringLiteral("\r\nJan,K,Anna,N,2021,1\r\nPiotr,Z,Ewa,W,,2\r\n\r\nAdam,M,Ola,P,xx,3\r\n"
                                                      "Marek,L,Iza,S,2020,4\r\n");
        const auto read = parse(text);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.last().certificateNumber, QStringLiteral("4"));
        // Semicolons and lone CR line ends read the same.
        QString semi = text;
        // The commas change in the header as well as in the rows, so the separator has to be
        // worked out from the text.
        semi.replace(QLatin1Char(','), QLatin1Char(';')).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        QCOMPARE(parse(semi).size(), 2);
        // An empty id gets a fresh one; a given one stays.
        QVERIFY(read.first().id != read.last().id && !read.first().id.isEmpty());
    }

    // A header with no rows counts as an empty file. Otherwise the message lists just the missing
    // columns, in the order of the required ones: here four, since the husband's first name and
    // the date are present.
    void fileFailures()
    {
        QCOMPARE(failureOf(header6), QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
        QCOMPARE(failureOf(QStringLiteral("Imię Męża,Data Ślubu\nJan,2021")),
                 QStringLiteral("Nieprawidłowe nagłówki w pliku CSV. Brakujące kolumny: Nazwisko Męża, Imię Żony, "
                                "Nazwisko Żony, Numer Aktu"));
    }

    // The full row has thirteen cells, with the date seventh. The short row stops after six, so it
    // has no date and is dropped.
    void legacyLayout_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("count");
        QTest::newRow("full row") << ",,Jan,K,Anna,N,2020-06-01,Kaplica,5/2020,ks. Jan,Piotr,Ewa,stare" << 1;
        QTest::newRow("short row fails on date") << ",,Jan,K,Anna,N" << 0;
        QTest::newRow("extra cells ignored") << "x1,p9,Jan,K,Anna,N,2020,Kaplica,5/2020,ks. Jan,Piotr,Ewa,stare,zbędne" << 1;
    }
    void legacyLayout()
    {
        QFETCH(QString, row);
        QFETCH(int, count);
        const QString header = MarriageCsvDataSource::legacyColumns().join(QLatin1Char(','));
        const auto read = MarriageCsvDataSource::importMarriagesFromCsv(QStringLiteral("p1"), header + QLatin1Char('\n') + row,
                                                                        nullptr);
        // Both layers must hold a value before the list is read. A file whose only row was dropped
        // is still a success with an empty list, so count 0 passes here too.
        QVERIFY(read.has_value() && read->has_value());
        QCOMPARE(int((*read)->size()), count);
        if (count == 1) {
            const Marriage &m = (*read)->first();
            QCOMPARE(m.marriagePlace, std::optional<QString>(QStringLiteral("Kaplica")));
            QCOMPARE(m.priestPerforming, std::optional<QString>(QStringLiteral("ks. Jan")));
            QCOMPARE(m.husbandWitnessName, std::optional<QString>(QStringLiteral("Piotr")));
            QCOMPARE(m.wifeWitnessName, std::optional<QString>(QStringLiteral("Ewa")));
            QCOMPARE(m.notes, std::optional<QString>(QStringLiteral("stare")));
            // The older layout has no column for religion or the synced flag, so the first stays
            // absent and the second false.
            QVERIFY(!m.husbandReligion && !m.isSynced);
        }
        // A fourteenth header is not the older layout.
        QVERIFY(!MarriageCsvDataSource::isLegacyHeader(MarriageCsvDataSource::legacyColumns() + QStringList{"extra"}));
    }
};

SORVIA_TEST(MarriageCsvTest)
#include "test_marriage_csv.moc"
