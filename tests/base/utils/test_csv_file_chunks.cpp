/*
 * Checks that a CSV file cut into parts by CsvFileChunks gives the same rows as the file read
 * whole. Each part is CSV text with the header repeated, plus a line shift that leads back to the
 * file's own numbering. wholeFile produces the reference and inParts joins the parts, so the main
 * test only compares the two. The rest covers files refused on construction, a file without data,
 * and the merging of one part's report into that of the file.
 */
#include "base/utils/csv_file_chunks.h"
#include "base/utils/csv_text_decoder.h"
#include "support/registry.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// The encoder writes no BOM by default, so the caller passes the bytes that go in front.
QByteArray encoded(QStringConverter::Encoding e, const QByteArray &bom, const QString &text)
{
    QStringEncoder enc(e);
    return bom + QByteArray(enc.encode(text));
}

// The two lists run in parallel: lines holds the starting line of the row at the same index in
// cells.
struct Rows {
    QList<QStringList> cells;
    QList<int> lines;
};

// The data rows of the whole file read at once, as the registers read a file.
Rows wholeFile(const QByteArray &bytes)
{
    const CsvTable t = readCsvTable(CsvTextDecoder::decode(bytes).text);
    // Row 0 is the header. It is cut from both lists so that they stay aligned.
    return {t.rows.mid(1), t.lines.mid(1)};
}

// The same rows read part by part, each line moved to the file's own.
Rows inParts(const CsvFileChunks &file)
{
    Rows out;
    for (qsizetype i = 0; i < file.partCount(); ++i) {
        const CsvFileChunks::Part part = file.part(i);
        const CsvTable t = readCsvTable(part.text);
        out.cells += t.rows.mid(1);
        for (qsizetype r = 1; r < t.lines.size(); ++r)
            out.lines << t.lines.at(r) + part.lineShift;
    }
    return out;
}

// Five data rows at two per part give three parts, the last with a single row. The Polish letters
// make a wrongly detected encoding visible in the cells.
const QString polish = QStringLiteral("Numer;Nazwisko;Imię\n1;Żółkiewski;Łucja\n2;Ścibor;Jan\n3;Nowak;Ewa\n4;Kos;Ola\n5;Lis;Piotr\n");

} // namespace

class CsvFileChunksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whatever the encoding, line ends, blank lines or cells over several lines, the parts
    // hold the file's rows in order, each on its own line of the file.
    void thePartsReadAsTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("parts");
        QTest::newRow("UTF-8") << polish.toUtf8() << "UTF-8" << 3;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + polish.toUtf8() << "UTF-8 (BOM)" << 3;
        QTest::newRow("UTF-16 LE") << encoded(QStringConverter::Utf16LE, "\xFF\xFE", polish) << "UTF-16 LE" << 3;
        QTest::newRow("UTF-16 BE") << encoded(QStringConverter::Utf16BE, "\xFE\xFF", polish) << "UTF-16 BE" << 3;
        QTest::newRow("Windows-1250")
            << QByteArray("Numer;Nazwisko;Imi\xEA\n1;\xAF\xF3\xB3kiewski;\xA3ucja\n2;\x8C" "cibor;Jan\n3;Nowak;Ewa\n")
            << "Windows-1250" << 2;
        QTest::newRow("CR LF, no end of line at the end")
            << QByteArray("a,b\r\n1,x\r\n2,y\r\n3,z") << "UTF-8" << 2;
        QTest::newRow("lone CR") << QByteArray("a,b\r1,x\r2,y\r3,z\r") << "UTF-8" << 2;
        QTest::newRow("a cell over lines and blank lines")
            << QByteArray("\n\na,b\n1,\"x\ny\"\n\n2,\"a \"\"q\"\"\"\n\n\n3,z\n4,\"\"\"\"\n\n") << "UTF-8" << 2;
        // The repeated header takes up two lines here, so a shift that assumed a header of one
        // line would be off by one.
        QTest::newRow("a header over two lines") << QByteArray("\"a\nA\",b\n1,x\n2,y\n3,z\n") << "UTF-8" << 2;
    }
    void thePartsReadAsTheWholeFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(int, parts);
        const Rows whole = wholeFile(bytes);
        // The second argument is the largest number of data rows in a part.
        const CsvFileChunks file(bytes, 2);
        QCOMPARE(file.encoding(), encoding);
        QCOMPARE(file.partCount(), qsizetype(parts));
        QCOMPARE(file.dataRows(), int(whole.cells.size()));
        const Rows read = inParts(file);
        QCOMPARE(read.cells, whole.cells);
        QCOMPARE(read.lines, whole.lines);
        int rows = 0;
        for (qsizetype i = 0; i < file.partCount(); ++i)
            rows += file.part(i).rows;
        QCOMPARE(rows, file.dataRows());
    }

    // A broken file fails before a part is read, so nothing of it is stored.
    void aBrokenFileFailsWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("quote never closed")
            << QByteArray("a,b\n1,x\n2,y\n3,\"z\n4,w\n") << CsvCodec::unclosedQuoteText(4);
        QTest::newRow("quote closed lines later, text after it")
            << QByteArray("a,b\n1,\"x\n2\"y\n3,z\n") << CsvCodec::unclosedQuoteText(2);
        // The length is given because QByteArray would otherwise stop at the first NUL and the
        // bytes under test would be lost.
        QTest::newRow("NUL bytes") << QByteArray("a,b\n1,x\0\0\0y\n", 12) << CsvTextDecoder::notCsvText();
        QTest::newRow("a picture renamed")
            << QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000001000000010080600000000") << CsvTextDecoder::notCsvText();
    }
    void aBrokenFileFailsWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        try {
            // Construction alone must throw, before any call to part().
            CsvFileChunks file(bytes, 2);
            QFAIL("read as CSV");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // A file with only its header still gives one part: the register's reader says it is empty.
    void aHeaderAloneIsOnePartWithoutRows()
    {
        const CsvFileChunks file(QByteArray("a,b\r\n\r\n"), 2);
        QCOMPARE(file.partCount(), qsizetype(1));
        QCOMPARE(file.dataRows(), 0);
        // The single row is the header, which readCsvTable counts among its rows, whereas dataRows
        // does not.
        QCOMPARE(readCsvTable(file.part(0).text).rows.size(), qsizetype(1));
    }

    void aPartsAccountMovesToTheFilesLines()
    {
        CsvImportReport file;
        file.dataRows = 2;
        file.itemLines = {2, 3};
        CsvImportReport part;
        part.dataRows = 3;
        part.skippedEmpty = 1;
        part.refuse(3, QStringLiteral("Nieprawidłowa data"));
        part.refuse(0, QStringLiteral("bez wiersza"));
        part.warn(2, QStringLiteral("puste pole"));
        part.itemLines = {2};
        CsvFileChunks::merge(file, part, 10);
        QCOMPARE(file.dataRows, 5);
        QCOMPARE(file.skippedEmpty, 1);
        QCOMPARE(file.refused, (QList<CsvLineNote>{{13, QStringLiteral("Nieprawidłowa data")}, {0, QStringLiteral("bez wiersza")}}));
        QCOMPARE(file.warnings, (QList<CsvLineNote>{{12, QStringLiteral("puste pole")}}));
        QCOMPARE(file.itemLines, (QList<int>{2, 3, 12}));
    }
};
SORVIA_TEST(CsvFileChunksTest)
#include "test_csv_file_chunks.moc"
