/*
 * Checks that CSV bytes are decoded to the same Polish text whatever encoding they were saved in,
 * and that binary input is refused. One sample text is encoded five ways, and each row expects
 * both the encoding's label and the identical text back. Rejection is checked through the
 * exception's message, which has to equal the decoder's own constant.
 */
#include "base/utils/csv_codec.h"
#include "base/utils/csv_text_decoder.h"
#include "support/registry.h"

#include <QStringEncoder>
#include <QTest>

namespace {
const QString polish = QStringLiteral("Nazwisko;Imię\nŻółkiewscy;Łucja Ćwikła\n");

QByteArray utf16(QStringConverter::Encoding e, const QByteArray &bom)
{
    QStringEncoder enc(e);
    // The encoder writes no byte order mark unless asked to, so the mark is prepended here and
    // each row chooses its own.
    return bom + QByteArray(enc.encode(polish));
}

// "Żółkiewscy; Łucja Ćwikła" as Excel saves it for Polish on Windows.
QByteArray cp1250()
{
    // The literal is split before "a" because a hex escape takes every hex digit after it: "\xB3a"
    // would be one escape, not ł followed by a.
    return QByteArray("Nazwisko;Imi\xEA\n\xAF\xF3\xB3kiewscy;\xA3ucja \xC6wik\xB3" "a\n");
}
} // namespace

class CsvTextDecoderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheEncodingItWasSavedIn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8") << polish.toUtf8() << "UTF-8";
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + polish.toUtf8() << "UTF-8 (BOM)";
        QTest::newRow("UTF-16 LE") << utf16(QStringConverter::Utf16LE, "\xFF\xFE") << "UTF-16 LE";
        QTest::newRow("UTF-16 BE") << utf16(QStringConverter::Utf16BE, "\xFE\xFF") << "UTF-16 BE";
        QTest::newRow("Windows-1250") << cp1250() << "Windows-1250";
    }
    void readsTheEncodingItWasSavedIn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        const DecodedCsvText read = CsvTextDecoder::decode(bytes);
        QCOMPARE(read.encoding, encoding);
        QCOMPARE(read.text, polish);
    }

    void everyPolishLetterOfWindows1250()
    {
        QCOMPARE(CsvTextDecoder::decodeWindows1250("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"),
                 QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż"));
        // 0x81 has no character in this code page, so it becomes U+FFFD instead of vanishing.
        QCOMPARE(CsvTextDecoder::decodeWindows1250("\x80\x84\x94\x81"), QStringLiteral("€„”\uFFFD"));
    }

    void binaryIsNoCsvFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The explicit lengths matter: without them QByteArray would stop at the first NUL and
        // these rows would lose the bytes they test.
        QTest::newRow("PNG renamed") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20);
        QTest::newRow("NUL bytes in text") << QByteArray("a;b\n1;\0\0\0;2\n", 12);
        QTest::newRow("UTF-16 with NUL") << QByteArray("\xFF\xFE" "a\0;\0\0\0\n\0", 10);
    }
    void binaryIsNoCsvFile()
    {
        QFETCH(QByteArray, bytes);
        try {
            CsvTextDecoder::decode(bytes);
            QFAIL("no failure");
        } catch (const CsvFormatException &e) {
            QCOMPARE(e.message(), CsvTextDecoder::notCsvText());
        }
    }
};
SORVIA_TEST(CsvTextDecoderTest)

#include "test_csv_text_decoder.moc"
