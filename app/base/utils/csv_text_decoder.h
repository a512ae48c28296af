#pragma once

#include <QByteArray>
#include <QString>

// A file's text with the encoding it was read in.
struct DecodedCsvText {
    QString text;
    QString encoding; // "UTF-8", "UTF-8 (BOM)", "UTF-16 LE", "UTF-16 BE", "Windows-1250"
};

// Reads a CSV file's bytes in the encoding they were saved in: UTF-16 by its byte-order mark,
// UTF-8 when they are valid UTF-8, otherwise Windows-1250 (Excel's encoding for Polish). No
// byte-order mark is left in the text.
class CsvTextDecoder {
public:
    // Throws CsvFormatException when the bytes are no text (NUL bytes, control bytes of a binary file).
    static DecodedCsvText decode(const QByteArray &bytes);
    static QString decodeWindows1250(QByteArrayView bytes);
    static QString notCsvText();

    // Text never holds NUL; a few control characters are tolerated (a stray form feed), a
    // binary file has many.
    struct ControlCount {
        qsizetype controls = 0;
        bool nul = false;
        void add(char16_t u)
        {
            if (u == 0)
                nul = true;
            else if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f')
                ++controls;
        }
        bool looksBinary(qsizetype characters) const { return nul || (controls > 0 && controls * 100 > characters); }
    };
};
