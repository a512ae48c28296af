/*
 * Turns families into CSV text and back through the functions of FamilyCsvDataSource and compares
 * the families, refusal notes and error texts that come out; no database takes part. Most tests
 * hand whole text to importFamiliesFromCsv, which answers with a result, while a few call
 * parseRows with rows already split, which throws on bad input. The tests share no state beyond
 * the family that sample() builds afresh per call, so their order does not matter. Polish headers
 * and messages are compared letter by letter, so a change of wording has to be made here too.
 */
#include "base/utils/csv_import_report.h"
#include "core/utils/csv_parser_utils.h"
#include "features/families/data/datasources/family_csv_data_source.h"
#include "support/registry.h"

#include <QTest>
#include <QUuid>

using families::Family;
using families::FamilyCsvDataSource;

namespace {

// A failed import gives the same empty list as a text without families, and just the logged
// warning tells them apart. Callers compare the size before they use first(), which needs a
// non-empty list.
QList<Family> readFamilies(const QString &text, const QString &parish = QStringLiteral("p1"))
{
    const auto r = FamilyCsvDataSource::importFamiliesFromCsv(text, parish);
    if (!r)
        qWarning() << r.error().message();
    return r ? *r : QList<Family>{};
}

// An empty string stands for a successful read, so a test that expects a failure checks that the
// message is not empty.
QString readError(const QString &text)
{
    const auto r = FamilyCsvDataSource::importFamiliesFromCsv(text, QStringLiteral("p1"));
    return r ? QString() : r.error().message();
}

// The street holds a comma, the financial notes hold double quotes and the notes begin with an
// equals sign, so one row exercises quoting, quote doubling and the formula guard. The expected
// lines in exportColumnsAndFlags and the round trip repeat these values and must change with them.
Family sample()
{
    Family f = Family::initial(QStringLiteral("p1"));
    f.id = QStringLiteral("f-1");
    f.familyName = QStringLiteral("Kowalscy");
    f.addressStreet = QStringLiteral("Lipowa, róg Polnej");
    f.addressHouseNumber = QStringLiteral("7");
    f.addressCity = QStringLiteral("Kraków");
    f.notes = QStringLiteral("=SUM(A1)");
    f.attentionRequired = true;
    f.financialNotes = QStringLiteral("ofiara \"na kwiaty\"");
    f.isSynced = false;
    return f;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and picks its values up with QFETCH by column name.
class TestFamilyCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportColumnsAndFlags()
    {
        Family synced = sample();
        synced.id = QStringLiteral("f-2");
        synced.attentionRequired = false;
        synced.isSynced = true;
        synced.notes.reset();
        const QString csv = FamilyCsvDataSource::buildCsv({sample(), synced});
        const QStringList lines = csv.split(QStringLiteral("\r\n"));
        // A header and two families make three pieces. A line break after the last row would add a
        // fourth, empty one.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("ID,ID Parafii,Nazwa Rodziny,Ulica,Numer Domu,Numer Mieszkania,Kod Pocztowy,"
                                              "Miejscowość,Notatki,Wymaga Uwagi,Notatki Duszpasterskie,Notatki Finansowe,"
                                              "Zesynchronizowane"));
        // Quoted only where needed; the formula guard on data cells only.
        QCOMPARE(lines.at(1), QStringLiteral("f-1,p1,Kowalscy,\"Lipowa, róg Polnej\",7,,,Kraków,'=SUM(A1),Tak,,"
                                              "\"ofiara \"\"na kwiaty\"\"\",0"));
        // The cleared notes leave an empty cell before the attention flag, which is written as Tak
        // or Nie, while the synced flag is written as 1 or 0.
        QVERIFY(lines.at(2).endsWith(QStringLiteral(",,Nie,,\"ofiara \"\"na kwiaty\"\"\",1")));
        // The template is a single line of field keys without a line break, in the same column
        // order as the Polish export header. theFormsLongestTextsComeBack relies on that order
        // when it swaps one header for the other.
        QCOMPARE(FamilyCsvDataSource::generateEmptyTemplate(),
                 QStringLiteral("id,parishId,familyName,addressStreet,addressHouseNumber,addressApartmentNumber,"
                                "addressPostalCode,addressCity,notes,attentionRequired,attentionNotes,financialNotes,isSynced"));
    }

    void roundTripKeepsTextsButNeverTheSyncedFlag()
    {
        Family synced = sample();
        synced.isSynced = true;
        synced.parishId = QStringLiteral("p2");
        const QList<Family> back = readFamilies(FamilyCsvDataSource::buildCsv({synced}));
        QCOMPARE(back.size(), 1);
        const Family &f = back.first();
        QCOMPARE(f.id, QStringLiteral("f-1"));
        // The parish in the row's own cell beats the "p1" that readFamilies passes as its default.
        QCOMPARE(f.parishId, QStringLiteral("p2"));
        QCOMPARE(f.familyName, std::optional<QString>(QStringLiteral("Kowalscy")));
        QCOMPARE(f.addressStreet, std::optional<QString>(QStringLiteral("Lipowa, róg Polnej")));
        // Reading does not take off the apostrophe that the export puts before a formula, so
        // =SUM(A1) comes back one character longer.
        QCOMPARE(f.notes, std::optional<QString>(QStringLiteral("'=SUM(A1)")));
        QCOMPARE(f.financialNotes, std::optional<QString>(QStringLiteral("ofiara \"na kwiaty\"")));
        // An empty apartment cell is read as no value, not as an empty text.
        QVERIFY(!f.addressApartmentNumber.has_value());
        QVERIFY(f.attentionRequired);
        // A file cannot say the row is on the backend already: it is queued like any new row.
        QVERIFY(!f.isSynced);
        QVERIFY(!f.isDeleted);
        QVERIFY(!f.priestId.has_value());
    }

    void headersFoundByKeyAliasOrNormalisedSpelling_data()
    {
        QTest::addColumn<QString>("header");
        QTest::newRow("key") << "addressHouseNumber";
        QTest::newRow("export header") << "Numer Domu";
        QTest::newRow("alias") << "Nr Domu";
        QTest::newRow("alias in lower case") << "nr domu";
        QTest::newRow("alias with underscore") << "Nr_Domu";
        QTest::newRow("english alias") << "house";
        // Letter case, spaces, underscores and hyphens do not count when a header is matched: this
        // spelling has to find addressHouseNumber just as "Nr_Domu" finds "Nr Domu".
        QTest::newRow("key in other spelling") << "address-house-number";
    }
    void headersFoundByKeyAliasOrNormalisedSpelling()
    {
        QFETCH(QString, header);
        // For "house" the text is "Nazwisko,house,Imię" over "Nowak, 12A ,Jan". The spaces around
        // 12A must be trimmed, and the unrelated last column must not disturb the two that are
        // read.
        const QList<Family> list = readFamilies(QStringLiteral("Nazwisko,") + header + QStringLiteral(",Imię\nNowak, 12A ,Jan\n"));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().addressHouseNumber, std::optional<QString>(QStringLiteral("12A")));
        QCOMPARE(list.first().familyName, std::optional<QString>(QStringLiteral("Nowak")));
    }

    void separatorAndRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names"); // familyName per family, in file order
        QTest::addColumn<QStringList>("cities");
        // With the semicolon chosen from the header line, the comma in "Nowak, Jan" is ordinary
        // text and does not split the cell.
        QTest::newRow("semicolon on the first line wins") << "Rodzina;Miasto\r\nNowak, Jan;Kraków\r\nLis;Gdańsk"
                                                          << QStringList{"Nowak, Jan", "Lis"} << QStringList{"Kraków", "Gdańsk"};
        QTest::newRow("comma otherwise, lone CR") << "Rodzina,Miasto\rNowak,Kraków\r" << QStringList{"Nowak"}
                                                  << QStringList{"Kraków"};
        // A row counts as blank when its cells hold nothing but spaces. "Lis," has one filled
        // cell, so it stays, with an empty town.
        QTest::newRow("blank rows skipped") << "Rodzina,Miasto\n , \n,\nLis,\n" << QStringList{"Lis"} << QStringList{""};
        QTest::newRow("only blank rows") << "Rodzina,Miasto\n , \n" << QStringList{} << QStringList{};
        QTest::newRow("no family name column") << "Miasto\nKraków\n" << QStringList{""} << QStringList{"Kraków"};
        QTest::newRow("later of two equal headers") << "Rodzina,Miasto,Miasto\nNowak,Kraków,Gdańsk\n" << QStringList{"Nowak"}
                                                    << QStringList{"Gdańsk"};
        // Per row: a blank cell under the first header gives way to the next one that names the field.
        QTest::newRow("blank key column, alias read") << "Nazwa Rodziny,Miasto,Rodzina\n ,Kraków,Nowak\nLis,Gdańsk,Wilk\n"
                                                      << QStringList{"Nowak", "Lis"} << QStringList{"Kraków", "Gdańsk"};
        QTest::newRow("member columns ignored") << "Nazwisko Rodziny,Imię,Telefon\nNowak,Jan,600\n" << QStringList{"Nowak"}
                                                << QStringList{""};
    }
    void separatorAndRows()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QStringList, cities);
        QStringList gotNames, gotCities;
        for (const Family &f : readFamilies(text)) {
            gotNames << f.familyName.value_or(QStringLiteral("<none>"));
            gotCities << f.addressCity.value_or(QString());
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotCities, cities);
    }

    void idsAndParish()
    {
        const QList<Family> list = readFamilies(QStringLiteral("ID,ID Parafii,Rodzina,Wymaga Uwagi\n"
                                                       ",,Nowak,TAK\n"
                                                       "x1,p9,Lis,yes\n"
                                                       "x1,,Wrona,nie\n"));
        QCOMPARE(list.size(), 3);
        // QUuid::fromString gives a null id for text that is no UUID, so this proves that a blank
        // ID cell was filled with a generated one.
        QVERIFY(!QUuid::fromString(list.at(0).id).isNull());
        QCOMPARE(list.at(0).parishId, QStringLiteral("p1"));
        QVERIFY(list.at(0).attentionRequired);
        // Equal ids stay equal: the store refuses the second and counts it.
        QCOMPARE(list.at(1).id, QStringLiteral("x1"));
        QCOMPARE(list.at(2).id, QStringLiteral("x1"));
        QCOMPARE(list.at(1).parishId, QStringLiteral("p9"));
        QVERIFY(list.at(1).attentionRequired);
        QVERIFY(!list.at(2).attentionRequired);
    }

    // A pasted family name of 5 004 characters refuses its row by its line; the others are read.
    void overlongNameRefusesItsRow()
    {
        CsvImportReport report;
        const QList<Family> list = FamilyCsvDataSource::parseRows(
            {{"ID", "Rodzina", "Miejscowość"}, {"", "Nowak", "Kraków"}, {"", QString(5004, u'N'), "Kraków"}, {"", "Lis", QString(201, u'K')}},
            QStringLiteral("p1"), &report, {1, 2, 3, 4});
        QCOMPARE(list.size(), 1);
        QCOMPARE(report.refused,
                 (QList<CsvLineNote>{{3, QStringLiteral("Kolumna „Rodzina” może mieć najwyżej 200 znaków (jest 5004)")},
                                     {4, QStringLiteral("Kolumna „Miejscowość” może mieć najwyżej 200 znaków (jest 201)")}}));
    }

    // What the family form holds, its export and its template hold as well: a 1 000-character
    // note and a 300-character street come back under the export's Polish headers and under the
    // template's field keys alike; one character more refuses the row in both.
    void theFormsLongestTextsComeBack_data()
    {
        QTest::addColumn<bool>("templateHeaders");
        QTest::newRow("export headers") << false;
        QTest::newRow("template field keys") << true;
    }
    void theFormsLongestTextsComeBack()
    {
        QFETCH(bool, templateHeaders);
        Family f = sample();
        // Plain letters get neither quotes nor a guarding apostrophe, so the length that is read
        // back equals the length set here.
        f.notes = QString(1000, u'n');
        f.attentionNotes = QString(1000, u'a');
        f.financialNotes = QString(1000, u'f');
        f.addressStreet = QString(300, u's');
        f.addressPostalCode = QStringLiteral("30-001");
        Family longer = f;
        longer.id = QStringLiteral("f-2");
        longer.notes = QString(1001, u'n');
        QString csv = FamilyCsvDataSource::buildCsv({f, longer});
        if (templateHeaders) {
            // Everything before the first carriage return is the header. The rest, line break
            // included, is kept, so both runs read identical data rows.
            const qsizetype end = csv.indexOf(QLatin1Char('\r'));
            csv = FamilyCsvDataSource::fieldKeys().join(QLatin1Char(',')) + csv.mid(end);
        }
        CsvImportReport report;
        const auto read = FamilyCsvDataSource::importFamiliesFromCsv(csv, QStringLiteral("p1"), &report);
        // One refused row must not fail the whole import. QVERIFY leaves the test on failure,
        // which also guards the dereference below.
        QVERIFY(read);
        QCOMPARE(read->size(), 1);
        const Family &back = read->first();
        QCOMPARE(back.notes, f.notes);
        QCOMPARE(back.attentionNotes, f.attentionNotes);
        QCOMPARE(back.financialNotes, f.financialNotes);
        QCOMPARE(back.addressStreet, f.addressStreet);
        QCOMPARE(report.refused.size(), 1);
        QCOMPARE(report.refused.first().line, 3);
        QVERIFY2(report.refused.first().text.contains(QStringLiteral("najwyżej 1000 znaków (jest 1001)")),
                 qPrintable(report.refused.first().text));
    }

    void unreadableFiles()
    {
        QVERIFY(!readError(QStringLiteral("ID,Rodzina\n")).isEmpty());
        QVERIFY(!readError(QString()).isEmpty());
        // parseRows reports a header without rows by throwing, where importFamiliesFromCsv above
        // returns an error for the same case.
        QVERIFY_THROWS_EXCEPTION(CsvFormatException, FamilyCsvDataSource::parseRows({{QStringLiteral("ID")}}, QStringLiteral("p1")));
        // The message starts out empty, so the comparison below also fails if nothing is thrown.
        QString message;
        try {
            FamilyCsvDataSource::parseRows({}, QStringLiteral("p1"));
        } catch (const CsvFormatException &e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would be missing at link time.
SORVIA_TEST(TestFamilyCsv)
#include "test_family_csv.moc"
