/*
 * Pins down the exact texts of the offerings CSV export and what the import accepts. Export tests
 * compare whole files, byte for byte, while the import table gives each input with its numbers of
 * stored and refused rows and the fields of the first stored one. The two directions take opposite
 * category maps: the export looks names up by id, the import looks ids up by name. A round trip
 * joins them, showing that the quoting and the apostrophe added on export are undone on import.
 */
#include "base/utils/money_format.h"
#include "core/utils/csv_parser_utils.h"
#include "features/offerings/data/datasources/offering_csv_datasource.h"
#include "support/registry.h"
#include "support/zone_guard.h"

#include <QTest>

using namespace offerings;

namespace {
// The id is the same for each entry, as nothing here looks offerings up by id.
OfferingEntity entry(const QDateTime &date, double amount, std::optional<QString> category, PaymentMethod method)
{
    OfferingEntity o;
    o.id = QStringLiteral("x");
    o.offeringDate = date;
    o.amount = amount;
    o.categoryId = std::move(category);
    o.paymentMethod = method;
    return o;
}
} // namespace

class TestOfferingCsv : public QObject {
    Q_OBJECT
private slots:
    void bookSummaryAndTemplateAreExact()
    {
        // The two rows cover the quoting rules: a cell with the separator is put in quotes, and
        // quotes inside a cell are doubled.
        OfferingEntity a = entry(QDateTime(QDate(2024, 5, 3), QTime(10, 0)), 1234.5, QStringLiteral("c1"), PaymentMethod::transfer);
        a.description = QStringLiteral("Na remont; dach");
        a.donorName = QStringLiteral("Jan \"Kowal\" Nowak");
        a.paymentReference = QStringLiteral("TR-1");
        // Here "gone" is missing from the category map, so the row says "Bez kategorii", and 0.005
        // rounds up to 0.01. A text starting with "=" gets an apostrophe in front, so a
        // spreadsheet takes it as text and not as a formula.
        OfferingEntity b = entry(QDateTime(QDate(2024, 5, 4), QTime(0, 0)), 0.005, QStringLiteral("gone"), PaymentMethod::blik);
        b.description = QStringLiteral("=SUMA(A1)");
        const QString book = OfferingCsvDatasource::buildCsvString({a, b}, {{QStringLiteral("c1"), QStringLiteral("Taca")}});
        QCOMPARE(book, QStringLiteral("Data;Kategoria;Kwota;Waluta;Metoda płatności;Opis;Ofiarodawca;Numer referencyjny\r\n"
                                      "03.05.2024;Taca;1234.50;PLN;Przelew;\"Na remont; dach\";\"Jan \"\"Kowal\"\" Nowak\";TR-1\r\n"
                                      "04.05.2024;Bez kategorii;0.01;PLN;BLIK;'=SUMA(A1);;"));
        // With no rows the result is the header alone, without a line break at its end: breaks
        // stand between lines, not after them.
        QCOMPARE(OfferingCsvDatasource::buildCsvString({}, {}),
                 QStringLiteral("Data;Kategoria;Kwota;Waluta;Metoda płatności;Opis;Ofiarodawca;Numer referencyjny"));
        QCOMPARE(OfferingCsvDatasource::generateEmptyTemplate(), OfferingCsvDatasource::buildCsvString({}, {}));

        // Categories come out in the order given. "cash" is written with its Polish label, while
        // "gift", which has none, is written as it stands. The period shows days only, so the
        // 23:59:59 of the end date does not appear.
        const QString summary = OfferingCsvDatasource::buildSummaryCsvString(
            {{QStringLiteral("Taca"), 100}, {QStringLiteral("Bez kategorii"), 2.5}},
            {{QStringLiteral("cash"), 100}, {QStringLiteral("gift"), 2.5}}, QDateTime(QDate(2024, 5, 1), QTime(0, 0)),
            QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59)), 102.5);
        QCOMPARE(summary, QStringLiteral("Raport Księgi Ofiar\r\nOkres;01.05.2024 - 31.05.2024\r\n\r\nKategoria;Kwota (PLN)\r\n"
                                         "Taca;100.00\r\nBez kategorii;2.50\r\n\r\nMetoda płatności;Kwota (PLN)\r\n"
                                         "Gotówka;100.00\r\ngift;2.50\r\n\r\nRAZEM;102.50"));
    }

    void moneyIsPolish_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        // Groups and currency are joined by no-break spaces, so an ordinary blank in the expected
        // text would fail the comparison.
        const QString nb(QChar(0x00A0));
        QTest::newRow("grouped") << 1234.5 << QStringLiteral("1") + nb + QStringLiteral("234,50") + nb + QStringLiteral("zł");
        QTest::newRow("millions") << 1234567.0 << QStringLiteral("1") + nb + QStringLiteral("234") + nb + QStringLiteral("567,00") + nb + QStringLiteral("zł");
        QTest::newRow("half away from zero") << 0.125 << QStringLiteral("0,13") + nb + QStringLiteral("zł");
        QTest::newRow("negative") << -1000.0 << QStringLiteral("-1") + nb + QStringLiteral("000,00") + nb + QStringLiteral("zł");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0,00") + nb + QStringLiteral("zł");
    }
    void moneyIsPolish()
    {
        QFETCH(double, amount);
        QFETCH(QString, shown);
        QCOMPARE(formatPln(amount), shown);
    }

    // A row lists the file text, how many lines are stored and refused, and the fields of the
    // first stored offering. Where nothing is stored those fields are fillers that the test does
    // not read.
    void importReadsRowsAndRefusesUnreadable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("refused");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QDate>("date");
        const QString head = QStringLiteral("Data;Kategoria;Kwota;Metoda płatności\n");
        QTest::newRow("grouped złoty") << head + QStringLiteral("03.05.2024;Taca;1 234,50 zł;Przelew") << 1 << 0 << 1234.5
                                       << "transfer" << "c1" << QDate(2024, 5, 3);
        // The currency may stand before the number, and "karta" is read as the stripe method.
        QTest::newRow("PLN prefix, ISO date") << head + QStringLiteral("2024-05-03;Taca;PLN 1234.50;karta") << 1 << 0 << 1234.5
                                              << "stripe" << "c1" << QDate(2024, 5, 3);
        QTest::newRow("negative taken as it is") << head + QStringLiteral("03.05.2024;Taca;-5;BLIK") << 1 << 0 << -5.0 << "blik"
                                                 << "c1" << QDate(2024, 5, 3);
        // An empty method cell means cash.
        QTest::newRow("category in other letter case") << head + QStringLiteral("03.05.2024;taca;5;") << 1 << 0 << 5.0 << "cash"
                                                       << "c1" << QDate(2024, 5, 3);
        // Stored without it, the offering would be counted under another category.
        QTest::newRow("unknown category is refused") << head + QStringLiteral("03.05.2024;Kolęda duszpasterska;5;\n03.05.2024;;6;")
                                                     << 1 << 1 << 6.0 << "cash" << "" << QDate(2024, 5, 3);
        // The limit is 200 characters: the line with 201 is refused, and the one with 200 is the
        // offering read back, with amount 6.
        QTest::newRow("overlong donor is refused")
            << QStringLiteral("Data;Kategoria;Kwota;Ofiarodawca\n03.05.2024;Taca;5;") + QString(201, u'D')
                   + QStringLiteral("\n03.05.2024;Taca;6;") + QString(200, u'D')
            << 1 << 1 << 6.0 << "cash" << "c1" << QDate(2024, 5, 3);
        // With commas as separators, the amount "7,5" has to be quoted to stay one cell.
        QTest::newRow("commas, other") << QStringLiteral("Data,Kategoria,Kwota,Metoda płatności\n03.05.2024,Taca,\"7,5\",Inna")
                                       << 1 << 0 << 7.5 << "other" << "c1" << QDate(2024, 5, 3);
        // A point followed later by a comma is a grouping mark, so "1.234,50" is 1234.5.
        QTest::newRow("grouped with a dot") << head + QStringLiteral("03.05.2024;Taca;1.234,50;") << 1 << 0 << 1234.5
                                            << "cash" << "c1" << QDate(2024, 5, 3);
        // "1,234" could be 1234 or 1.234, so the line is refused rather than guessed at.
        QTest::newRow("three decimals are refused") << head + QStringLiteral("03.05.2024;Taca;1,234;") << 0 << 1 << 0.0 << ""
                                                    << "" << QDate();
        QTest::newRow("NaN is no number") << head + QStringLiteral("03.05.2024;Taca;NaN;") << 0 << 1 << 0.0 << "" << "" << QDate();
        // The bound is 2^46. Below it neighbouring doubles are 0.0078125 apart, finer than a
        // grosz; from it upwards they are 0.015625 apart, and single grosze can no longer be told
        // from each other.
        QTest::newRow("the bound") << head + QStringLiteral("03.05.2024;Taca;70 368 744 177 664,00 zł;") << 1 << 0
                                   << 70368744177664.0 << "cash" << "c1" << QDate(2024, 5, 3);
        // 70368744177664.01 is held as 70368744177664.015625, still above the bound, so comparing
        // doubles is enough to refuse it.
        QTest::newRow("a grosz more is refused") << head + QStringLiteral("03.05.2024;Taca;70368744177664,01;") << 0 << 1 << 0.0
                                                 << "" << "" << QDate();
        // 300 nines still fit a double, at about 1e300, so a check for infinity would not catch
        // them. The next line is read all the same: a refusal concerns its own line.
        QTest::newRow("300 digits are refused") << head + QStringLiteral("03.05.2024;Taca;") + QString(300, QLatin1Char('9'))
                                                       + QStringLiteral(";\n03.05.2024;Taca;5;")
                                                << 1 << 1 << 5.0 << "cash" << "c1" << QDate(2024, 5, 3);
        QTest::newRow("empty amount") << head + QStringLiteral("03.05.2024;Taca;;") << 0 << 1 << 0.0 << "" << "" << QDate();
        QTest::newRow("unreadable date") << head + QStringLiteral("jutro;Taca;5;") << 0 << 1 << 0.0 << "" << "" << QDate();
        // Lines whose cells are empty or blank count neither as stored nor as refused.
        QTest::newRow("blank rows skipped") << head + QStringLiteral(";;;\n  ; ;;\n03.05.2024;Taca;5;") << 1 << 0 << 5.0 << "cash"
                                            << "c1" << QDate(2024, 5, 3);
    }
    void importReadsRowsAndRefusesUnreadable()
    {
        QFETCH(QString, text);
        QFETCH(int, stored);
        QFETCH(int, refused);
        CsvImportReport report;
        const QList<OfferingEntity> read = OfferingCsvDatasource::importOfferingsFromCsv(
            QStringLiteral("p1"), text, {{QStringLiteral("Taca"), QStringLiteral("c1")}}, nullptr, &report);
        QCOMPARE(read.size(), stored);
        QCOMPARE(report.refused.size(), refused);
        // Without a stored offering, read.first() below would have nothing to return.
        if (!stored)
            return;
        QFETCH(double, amount);
        QFETCH(QString, method);
        QFETCH(QString, category);
        QFETCH(QDate, date);
        const OfferingEntity &o = read.first();
        QCOMPARE(o.amount, amount);
        QCOMPARE(paymentMethodName(o.paymentMethod), method);
        // An offering without a category is compared as an empty text, which is how the table
        // writes it.
        QCOMPARE(o.categoryId.value_or(QString()), category);
        QCOMPARE(o.offeringDate.date(), date);
        QCOMPARE(o.parishId, QStringLiteral("p1"));
        QCOMPARE(o.currency, QStringLiteral("PLN")); // no "Waluta" column
        // The description is unset, not empty, when the file has no column for it.
        QVERIFY(!o.description);
    }

    // Each row's date is the one its cell names, also where rows share a day (each day's time is
    // made once) and where a local time and a UTC one fall on the same instant.
    void importDatesAreTheCellsDates()
    {
        const ZoneGuard warsaw("Europe/Warsaw");
        // Warsaw is two hours ahead of UTC in May, so "2024-05-03T02:00:00" and
        // "2024-05-03T00:00:00Z" are one instant written in two ways. The clocks change on
        // 2024-03-31 and 2024-10-27, and 02:30 on the latter occurs twice.
        const QStringList cells{"03.05.2024",          "2024-05-03",          "03.05.2024",   "2024-05-03T02:00:00",
                                "2024-05-03T00:00:00Z", "2024-03-31",         "31.03.2024",   "2024-10-27T02:30:00",
                                "2024-03-31T12:00+02:00", "01.06.1955",       "1955",         "45000",
                                "2040-07-01",          "03.05.2024"};
        QString text = QStringLiteral("Data;Kategoria;Kwota\n");
        for (const QString &cell : cells)
            text += cell + QStringLiteral(";Taca;5\n");
        const QList<OfferingEntity> read = OfferingCsvDatasource::importOfferingsFromCsv(
            QStringLiteral("p1"), text, {{QStringLiteral("Taca"), QStringLiteral("c1")}}, nullptr);
        // All cells have to be accepted; a refused one would shift the rows and pair cells with
        // the wrong offerings.
        QCOMPARE(read.size(), cells.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Each cell is parsed on its own here, so a time wrongly carried over from another row
            // by the import shows up.
            const QDateTime expected = *CsvParserUtils::parseDate(cells.at(i));
            const QDateTime &got = read.at(i).offeringDate;
            // Equality of QDateTime compares instants only: the local 02:00 equals the UTC 00:00.
            // The time spec, date and time are therefore compared too.
            QCOMPARE(got, expected);
            QCOMPARE(got.timeSpec(), expected.timeSpec());
            QCOMPARE(got.date(), expected.date());
            QCOMPARE(got.time(), expected.time());
        }
    }

    void exportReadsBackThroughTheImport()
    {
        OfferingEntity a = entry(QDateTime(QDate(2024, 5, 3), QTime(0, 0)), 20, QStringLiteral("c1"), PaymentMethod::cash);
        // Needs both the apostrophe for "=" and the quoting for ";" and the inner quotes, so all
        // of them have to be undone on reading.
        a.description = QStringLiteral("=opis; z \"cudzysłowem\"");
        a.donorName = QStringLiteral("Anna");
        const QString text = OfferingCsvDatasource::buildCsvString({a}, {{QStringLiteral("c1"), QStringLiteral("Taca")}});
        const auto back = OfferingCsvDatasource::importOfferingsFromCsv(QStringLiteral("p1"), text,
                                                                       {{QStringLiteral("Taca"), QStringLiteral("c1")}}, nullptr);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().description, a.description);
        QCOMPARE(back.first().donorName, a.donorName);
        QCOMPARE(back.first().amount, 20.0);
        QCOMPARE(back.first().categoryId, a.categoryId);
    }

    void aFileWithoutRowsIsAnError()
    {
        // A header with no rows under it throws instead of giving an empty list, so a caller has
        // to handle the exception.
        QVERIFY_THROWS_EXCEPTION(std::exception, OfferingCsvDatasource::importOfferingsFromCsv(
                                                     QStringLiteral("p1"), QStringLiteral("Data;Kategoria;Kwota\n"), {}, nullptr));
    }
};

SORVIA_TEST(TestOfferingCsv)
#include "test_offering_csv.moc"
