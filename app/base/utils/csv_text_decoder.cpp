/*
 * Turns raw file bytes into text and names the encoding used. decode picks a branch by the leading
 * bytes, trying strict UTF-8 before the Windows-1250 table, then drops a leftover byte-order mark
 * and lets looksBinary judge the result. The check therefore runs on decoded characters, and a
 * rejected file leaves as a CsvFormatException, not as a partial result.
 */
#include "base/utils/csv_text_decoder.h"

#include "base/utils/csv_codec.h"

#include <QStringDecoder>

namespace {

// Windows-1250 above 0x7F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t cp1250High[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

bool looksBinary(QStringView text)
{
    // One NUL is enough; otherwise controls must exceed one per hundred characters: 1 in 100
    // passes, 1 in 99 does not. Empty text passes.
    CsvTextDecoder::ControlCount count;
    for (const QChar c : text)
        count.add(c.unicode());
    return count.looksBinary(text.size());
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString CsvTextDecoder::notCsvText()
{
    return QStringLiteral("Wybrany plik nie jest plikiem CSV (zawiera dane binarne). Wybierz plik CSV zapisany z arkusza.");
}

QString CsvTextDecoder::decodeWindows1250(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // The index needs the unsigned value, since a plain char may be negative. Byte 0xB9 gives
        // index 0x39, which holds U+0105 (ą).
        const char16_t mapped = u < 0x80 ? char16_t(u) : cp1250High[u - 0x80];
        *to++ = mapped == 0 && u >= 0x80 ? QChar(QChar::ReplacementCharacter) : QChar(mapped);
    }
    return out;
}

DecodedCsvText CsvTextDecoder::decode(const QByteArray &bytes)
{
    DecodedCsvText out;
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE")) {
        out = {decodeWith(QStringConverter::Utf16LE, view.sliced(2)), QStringLiteral("UTF-16 LE")};
    } else if (view.startsWith("\xFE\xFF")) {
        out = {decodeWith(QStringConverter::Utf16BE, view.sliced(2)), QStringLiteral("UTF-16 BE")};
    } else if (view.startsWith("\xEF\xBB\xBF")) {
        out = {decodeWith(QStringConverter::Utf8, view.sliced(3)), QStringLiteral("UTF-8 (BOM)")};
    } else {
        // Stateless makes a sequence cut off at the end of the file count as an error, so such
        // bytes fall through to Windows-1250.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(view);
        if (!utf8.hasError())
            out = {std::move(text), QStringLiteral("UTF-8")};
        else
            out = {decodeWindows1250(view), QStringLiteral("Windows-1250")};
    }
    if (out.text.startsWith(QChar(0xFEFF)))
        out.text.remove(0, 1);
    // Testing the raw bytes instead would reject UTF-16, where plain Latin letters carry a zero
    // byte.
    if (looksBinary(out.text))
        throw CsvFormatException(notCsvText());
    return out;
}
