#pragma once

#include "base/utils/csv_import_report.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A CSV file read part by part: one pass over its bytes reads the encoding, checks that it is
// text and that every quote closes (so a broken file fails before anything is stored), and
// notes where each part of `rowsPerPart` rows begins. A part is then decoded on demand as a
// small file of its own, the header in front, for a register's usual reader; only the file's
// bytes are kept in memory.
class CsvFileChunks {
public:
    // Throws CsvFormatException as CsvTextDecoder::decode and CsvCodec::parse would.
    explicit CsvFileChunks(QByteArray bytes, int rowsPerPart = 250);

    QString encoding() const { return m_encoding; }
    qsizetype partCount() const { return m_starts.size(); }
    // Rows below the header that hold anything (blank lines are no rows).
    int dataRows() const { return m_dataRows; }

    struct Part {
        QString text;      // the header line, then the part's rows
        int lineShift = 0; // add to a line of `text` for the line of the file
        int rows = 0;      // the part's rows below the header
    };
    Part part(qsizetype index) const;

    // A part's account added to the file's, its lines moved to the file's own.
    static void merge(CsvImportReport &file, const CsvImportReport &part, int lineShift);

private:
    struct Start {
        qsizetype offset;
        int line;
        int rows;
    };
    QString decodeRange(qsizetype from, qsizetype to) const;

    QByteArray m_bytes; // UTF-8 or Windows-1250, without a byte-order mark
    bool m_windows1250 = false;
    QString m_encoding;
    QString m_header;
    int m_headerLines = 1;
    int m_dataRows = 0;
    QList<Start> m_starts;
};
