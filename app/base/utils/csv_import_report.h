#pragma once

#include "base/utils/csv_codec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <exception>

// A line of the file and what the import says about it.
struct CsvLineNote {
    int line = 0;
    QString text;
    bool operator==(const CsvLineNote &) const = default;
};

// What reading a file made of its data rows: every row is read, refused with its line or
// skipped; the store's counts complete the account.
struct CsvImportReport {
    QString encoding;             // the encoding the file was read in, as the dialog names it
    int dataRows = 0;             // rows below the header
    int skippedEmpty = 0;         // rows with no value in any cell
    QList<CsvLineNote> refused;   // rows left out, with the reason
    QList<CsvLineNote> warnings;  // rows read with a value left empty
    QList<int> itemLines;         // the line of each row read, in order
    QStringList notTaken;         // columns of the file the register knows and keeps no field for

    void noteNotTaken(const QString &column)
    {
        if (!notTaken.contains(column))
            notTaken.append(column);
    }

    void refuse(int line, const QString &reason) { refused.append({line, reason}); }
    void warn(int line, const QString &text) { warnings.append({line, text}); }
    // The line of the read row at `index`; 0 when not known.
    int lineOfItem(qsizetype index) const { return index >= 0 && index < itemLines.size() ? itemLines.at(index) : 0; }
};

// A file's rows with the line each starts on; the header is row 0.
struct CsvTable {
    QList<QStringList> rows;
    QList<int> lines;
};

inline CsvTable readCsvTable(const QString &csvText)
{
    const QString text = CsvCodec::normalizeLineEnds(csvText);
    CsvTable t;
    t.rows = CsvCodec::parse(text, CsvCodec::detectSeparator(text), &t.lines);
    return t;
}

// Every data row of the table through `readRow(cells, warnings)`: a row with no value is
// skipped, a row whose reading throws is refused with its line and the message, the others
// are returned in file order with their lines and warnings noted in `report` (when given).
template <typename T, typename ReadRow>
QList<T> readCsvRows(const CsvTable &table, CsvImportReport *report, ReadRow &&readRow)
{
    CsvImportReport local;
    CsvImportReport &r = report ? *report : local;
    QList<T> out;
    out.reserve(table.rows.size());
    for (qsizetype i = 1; i < table.rows.size(); ++i) {
        const QStringList &cells = table.rows.at(i);
        const int line = i < table.lines.size() ? table.lines.at(i) : int(i + 1);
        ++r.dataRows;
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.trimmed().isEmpty(); })) {
            ++r.skippedEmpty;
            continue;
        }
        QStringList warnings;
        try {
            out.append(readRow(cells, warnings));
        } catch (const SorviaException &e) {
            r.refuse(line, e.message());
            continue;
        } catch (const std::exception &e) {
            r.refuse(line, QString::fromUtf8(e.what()));
            continue;
        }
        r.itemLines.append(line);
        for (const QString &w : std::as_const(warnings))
            r.warn(line, w);
    }
    return out;
}
