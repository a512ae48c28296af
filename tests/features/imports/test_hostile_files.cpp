// Hostile files through each register's CSV reading, from the file's bytes: every data row
// is read, refused with its line or skipped, and nothing is read wrongly.

#include "base/utils/csv_import_report.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_text_decoder.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"
#include "features/families/data/datasources/family_csv_data_source.h"
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "features/funerals/data/datasources/funeral_csv_data_source.h"
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "support/registry.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// What one register made of a file: the surnames read, in order, or the file's error.
struct Read {
    // Stays empty when error is set, because a failed read returns or branches away before any
    // name is added. Both being empty means the file was accepted but gave no record.
    QStringList surnames;
    QString error;
};

// What the tests need to write a file for one register and read it back. surname and optionalDate
// must match an entry of columns exactly, since row() compares them by name; a misspelt one would
// silently get filler text or an ordinary date.
struct Register {
    QStringList columns;  // the header
    QString surname;      // the column the surname is in
    QString optionalDate; // a date column the register may do without ("" when none)
    std::function<Read(const QString &text, CsvImportReport *)> read;
};

// T has to be named at the call because nothing in the arguments gives it, while the two lambda
// types are deduced. Wrapping the result in Read lets registers with different record types share
// one map.
template <typename T, typename Import, typename Surname>
std::function<Read(const QString &, CsvImportReport *)> reader(Import import, Surname surname)
{
    // The lambdas are copied into the closure, as the returned function outlives this call.
    return [import, surname](const QString &text, CsvImportReport *report) {
        const auto r = import(text, report);
        Read out;
        if (!r) {
            out.error = r.error().message();
            return out;
        }
        // An import that succeeds without a list counts as no records, not as an error.
        for (const T &item : r->value_or(QList<T>{}))
            out.surnames << surname(item);
        return out;
    };
}

// The keys serve both as test row names and as the value the tests look a register up by. The map
// is built anew on every call, so callers copy the entry out before the temporary goes.
QMap<QString, Register> registers()
{
    QMap<QString, Register> all;
    all["baptisms"] = {baptisms::BaptismCsvDataSource::requiredColumns(), "Nazwisko Ochrzczonego", "",
                       reader<baptisms::Baptism>([](const QString &t, CsvImportReport *r) {
                           return baptisms::BaptismCsvDataSource::importBaptismsFromCsv("p1", t, nullptr, r);
                       }, [](const baptisms::Baptism &b) { return b.baptizedLastName; })};
    // The optional column is added to the required ones so that row() gives it a cell; otherwise
    // the bad optional date would have no place in the file and no warning could follow.
    all["confirmations"] = {confirmations::ConfirmationCsvDataSource::requiredColumns() << "Data Urodzenia", "Nazwisko",
                            "Data Urodzenia",
                            reader<confirmations::Confirmation>([](const QString &t, CsvImportReport *r) {
                                return confirmations::ConfirmationCsvDataSource::importConfirmationsFromCsv("p1", t, nullptr, r);
                            }, [](const confirmations::Confirmation &c) { return c.lastName; })};
    // Of the two added columns "Data Urodzenia" is the optional one; "Data I Komunii" gets the
    // ordinary date through its "Data" prefix.
    all["first communions"] = {first_communions::FirstCommunionCsvDataSource::requiredColumns() + QStringList{"Data I Komunii", "Data Urodzenia"},
                               "Nazwisko", "Data Urodzenia",
                               reader<first_communions::FirstCommunion>([](const QString &t, CsvImportReport *r) {
                                   return first_communions::FirstCommunionCsvDataSource::importFirstCommunionsFromCsv("p1", t, nullptr, r);
                               }, [](const first_communions::FirstCommunion &c) { return c.lastName; })};
    // This optional date has no "Data" prefix, so row() can recognise it by its full name only.
    all["funerals"] = {funerals::FuneralCsvDataSource::requiredColumns() + QStringList{"Różaniec"}, "Nazwisko Zmarłego", "Różaniec",
                       reader<funerals::Funeral>([](const QString &t, CsvImportReport *r) {
                           return funerals::FuneralCsvDataSource::importFuneralsFromCsv("p1", t, nullptr, r);
                       }, [](const funerals::Funeral &f) { return f.deceasedLastName; })};
    all["marriages"] = {marriages::MarriageCsvDataSource::requiredColumns() + QStringList{"Data Urodzenia Męża"}, "Nazwisko Męża",
                        "Data Urodzenia Męża",
                        reader<marriages::Marriage>([](const QString &t, CsvImportReport *r) {
                            return marriages::MarriageCsvDataSource::importMarriagesFromCsv("p1", t, nullptr, r);
                        }, [](const marriages::Marriage &m) { return m.husbandLastName; })};
    // Does not go through reader(): this importer takes the text before the parish, and its result
    // holds the list directly with no optional around it. No column here is a date.
    all["families"] = {{"Nazwa Rodziny", "Ulica", "Miejscowość"}, "Nazwa Rodziny", "",
                       [](const QString &t, CsvImportReport *r) {
                           const auto read = families::FamilyCsvDataSource::importFamiliesFromCsv(t, "p1", r);
                           Read out;
                           if (!read)
                               out.error = read.error().message();
                           else
                               for (const families::Family &f : *read)
                                   out.surnames << f.familyName.value_or(QString());
                           return out;
                       }};
    return all;
}

// One row: the surname in its column, `date` in every required date column, `optional` in
// the optional one, the act number from the surname; text elsewhere.
QString row(const Register &reg, const QString &surname, const QString &date = "12.05.2024", const QString &optional = "")
{
    QStringList cells;
    // The order of the checks matters: "Data Urodzenia" also starts with "Data", so the optional
    // column is tested first or it would get the required date. For families, "Kos" gives
    // "Kos;Łucja;Łucja"; a "Numer" column would get "Kos/2024".
    for (const QString &c : reg.columns) {
        if (c == reg.surname)
            cells << surname;
        else if (c == reg.optionalDate)
            cells << optional;
        else if (c.startsWith("Data"))
            cells << date;
        else if (c.startsWith("Numer"))
            cells << surname.left(3) + "/2024";
        else
            cells << "Łucja";
    }
    // Cells are joined without quoting, so a value must not hold a semicolon, quote or line break;
    // tests that want one put it into the finished row.
    return cells.join(';');
}

QString file(const Register &reg, const QStringList &rows) { return reg.columns.join(';') + "\r\n" + rows.join("\r\n") + "\r\n"; }

// The mark is passed in by the caller because QStringEncoder writes none by default.
QByteArray encoded(QStringConverter::Encoding e, const QString &text, const QByteArray &bom = {})
{
    QStringEncoder enc(e);
    return bom + QByteArray(enc.encode(text));
}

QByteArray windows1250(const QString &text)
{
    // The letters of the fixture and ASCII; the decoder's own table is tested on its own.
    static const QHash<QChar, char> table{{u'Ż', '\xAF'}, {u'ó', '\xF3'}, {u'ł', '\xB3'}, {u'Ł', '\xA3'}, {u'ę', '\xEA'},
                                          {u'Ś', '\x8C'}, {u'ć', '\xE6'}, {u'ś', '\x9C'}, {u'ż', '\xBF'}, {u'ą', '\xB9'},
                                          {u'Ó', '\xD3'}, {u'ń', '\xF1'}, {u'Ą', '\xA5'}, {u'ź', '\x9F'}, {u'Ę', '\xCA'},
                                          {u'Ć', '\xC6'}, {u'Ń', '\xD1'}, {u'Ź', '\x8F'}};
    // A letter without a table entry becomes '?', which would spoil a column name or surname; a
    // new fixture letter therefore needs an entry. "Żół" becomes the bytes AF F3 B3.
    QByteArray out;
    for (const QChar c : text)
        out += c.unicode() < 0x80 ? char(c.unicode()) : table.value(c, '?');
    return out;
}

} // namespace

// Three of the tests run over the whole registers() map, so a register added there is covered by
// them without further code, provided its columns follow the naming row() relies on. The binary
// test stops at the decoder and involves no register.
class HostileFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Crosses the registers with the fixtures that make sense for them: families gets three rows,
    // baptisms five, and the registers with an optional date six.
    void everyRowIsAccountedFor_data()
    {
        QTest::addColumn<QString>("reg");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("read");     // surnames read, in order
        QTest::addColumn<QList<int>>("refused");   // lines
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("warnings");
        const QStringList three{"Żółkiewska", "Nowak", "Ćwikła"};
        for (const QString &reg : registers().keys()) {
            const QByteArray r = reg.toUtf8();
            // Families has no date column, so a bad date would leave its row unchanged and the
            // expected refusal would never come.
            const bool dated = reg != "families";
            QTest::newRow((r + ": plain").constData()) << reg << "plain" << three << QList<int>{} << 0 << 0;
            QTest::newRow((r + ": cell over two lines").constData()) << reg << "multiline" << three << QList<int>{} << 0 << 0;
            QTest::newRow((r + ": empty row").constData()) << reg << "empty row" << three << QList<int>{} << 1 << 0;
            if (dated) {
                QTest::newRow((r + ": 31 February required").constData()) << reg << "bad date" << QStringList{"Żółkiewska", "Ćwikła"}
                                                            << QList<int>{3} << 0 << 0;
                QTest::newRow((r + ": 0000-00-00 required").constData()) << reg << "zero date" << QStringList{"Żółkiewska", "Ćwikła"}
                                                           << QList<int>{3} << 0 << 0;
            }
            // A bad date in an optional column costs a warning, not the row: the three surnames
            // are still read.
            if (!registers()[reg].optionalDate.isEmpty())
                QTest::newRow((r + ": 31 February optional").constData()) << reg << "bad optional" << three << QList<int>{} << 0 << 1;
        }
    }
    void everyRowIsAccountedFor()
    {
        QFETCH(QString, reg);
        QFETCH(QString, fixture);
        QFETCH(QStringList, read);
        QFETCH(QList<int>, refused);
        QFETCH(int, skipped);
        QFETCH(int, warnings);
        const Register r = registers()[reg];
        QStringList rows{row(r, "Żółkiewska"), row(r, "Nowak"), row(r, "Ćwikła")};
        // replace() changes every "Łucja" in the row, so several cells may span two lines, yet the
        // row still counts as one. The empty row has one semicolon fewer than there are columns,
        // ";;" for the three of families, and raises the number of data rows to four.
        if (fixture == "multiline")
            rows[0].replace("Łucja", "\"Łucja\nz domu Kos\"");
        else if (fixture == "empty row")
            rows.insert(1, QString(r.columns.size() - 1, ';'));
        else if (fixture == "bad date")
            rows[1] = row(r, "Nowak", "31.02.2024");
        else if (fixture == "zero date")
            rows[1] = row(r, "Nowak", "0000-00-00");
        else if (fixture == "bad optional")
            rows[1] = row(r, "Nowak", "12.05.2024", "31.02.2024");
        CsvImportReport report;
        const Read got = r.read(file(r, rows), &report);
        QCOMPARE(got.error, QString());
        QCOMPARE(got.surnames, read);
        // Refusals are compared by line number only; the text of the notes is left open.
        QList<int> lines;
        for (const CsvLineNote &n : report.refused)
            lines << n.line;
        QCOMPARE(lines, refused);
        QCOMPARE(report.skippedEmpty, skipped);
        QCOMPARE(int(report.warnings.size()), warnings);
        // The account adds up to the file's data rows.
        QCOMPARE(report.dataRows, int(rows.size()));
        // Read, refused and skipped rows must add up: 2 + 1 + 0 = 3 for a bad date, 3 + 0 + 1 = 4
        // for the empty row. Warnings stay out of the sum, as their rows are already among those
        // read.
        QCOMPARE(int(got.surnames.size() + report.refused.size()) + report.skippedEmpty, report.dataRows);
        // There must be one recorded line for every record read.
        QCOMPARE(report.itemLines.size(), got.surnames.size());
    }

    void anUnbalancedQuoteFailsTheFileWithItsLine_data()
    {
        QTest::addColumn<QString>("reg");
        for (const QString &reg : registers().keys())
            QTest::newRow(reg.toUtf8().constData()) << reg;
    }
    void anUnbalancedQuoteFailsTheFileWithItsLine()
    {
        QFETCH(QString, reg);
        const Register r = registers()[reg];
        QStringList rows{row(r, "Żółkiewska"), row(r, "Nowak"), row(r, "Ćwikła"), row(r, "Kos")};
        // Only the surname cell changes, because the act number holds just "Now".
        rows[1].replace("Nowak", "\"Nowak");
        CsvImportReport report;
        const Read got = r.read(file(r, rows), &report);
        QCOMPARE(got.error, CsvCodec::unclosedQuoteText(3));
        // Even the intact row before the quote must not be returned.
        QVERIFY(got.surnames.isEmpty());
    }

    void encodingsAreDetected_data()
    {
        QTest::addColumn<QString>("reg");
        QTest::addColumn<QString>("encoding");
        for (const QString &reg : registers().keys())
            for (const char *e : {"Windows-1250", "UTF-16 LE", "UTF-16 BE", "UTF-8", "UTF-8 (BOM)"})
                QTest::newRow((reg + ": " + e).toUtf8().constData()) << reg << QString::fromLatin1(e);
    }
    void encodingsAreDetected()
    {
        QFETCH(QString, reg);
        QFETCH(QString, encoding);
        const Register r = registers()[reg];
        // The surnames are rich in Polish letters, so a wrongly chosen encoding shows up in the
        // final comparison.
        const QString text = file(r, {row(r, "Żółkiewska"), row(r, "Śląska-Ćwikła")});
        QByteArray bytes;
        if (encoding == "Windows-1250")
            bytes = windows1250(text);
        else if (encoding == "UTF-16 LE")
            bytes = encoded(QStringConverter::Utf16LE, text, "\xFF\xFE");
        else if (encoding == "UTF-16 BE")
            bytes = encoded(QStringConverter::Utf16BE, text, "\xFE\xFF");
        else if (encoding == "UTF-8")
            bytes = text.toUtf8();
        else
            bytes = "\xEF\xBB\xBF" + text.toUtf8();
        // The reported name is checked first, then the text goes through the register: a wrong
        // decoding of the header or a surname would fail there even if the name were right.
        const DecodedCsvText decoded = CsvTextDecoder::decode(bytes);
        QCOMPARE(decoded.encoding, encoding);
        CsvImportReport report;
        const Read got = r.read(decoded.text, &report);
        QCOMPARE(got.error, QString());
        QCOMPARE(got.surnames, (QStringList{"Żółkiewska", "Śląska-Ćwikła"}));
    }

    void binaryFilesAreRefusedBeforeAnyColumnIsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The lengths are given because the data holds NUL bytes, at which the constructor without
        // a length would stop. The second sample begins as readable text and has its NULs only in
        // the data row.
        QTest::newRow("PNG renamed .csv") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0", 20);
        QTest::newRow("NUL bytes") << QByteArray("Nazwa Rodziny;Ulica\nKos;\0\0\n", 27);
    }
    void binaryFilesAreRefusedBeforeAnyColumnIsRead()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(CsvFormatException, CsvTextDecoder::decode(bytes));
    }
};
SORVIA_TEST(HostileFilesTest)

#include "test_hostile_files.moc"
