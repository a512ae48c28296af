#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// One parsed data row: (trimmed header, cell value) pairs in column order.
using CsvRow = QList<QPair<QString, QString>>;

// The one CSV dialect of every import, and the writer of every export.
class CsvCodec {
public:
    // "\r\n" and lone "\r" become "\n".
    static QString normalizeLineEnds(const QString &text);
    // ";" when the first line holds one, otherwise ",".
    static QChar detectSeparator(const QString &text);
    // Splits text into rows of cells. Quotes may enclose separators, line ends and doubled
    // quotes; malformed quoting is taken as it comes. Cells stay text; blank lines are dropped.
    static QList<QStringList> parse(const QString &text);
    static QList<QStringList> parse(const QString &text, QChar separator);

    // Header cells trimmed (a leading byte-order mark counts as white space).
    static QStringList headers(const QStringList &firstRow);
    // Data rows paired with the trimmed headers; a row's surplus cells are dropped.
    static QList<CsvRow> toRows(const QList<QStringList> &table);

    // Quotes a cell when it holds the separator, a quote or a line end; CR LF between rows,
    // none after the last.
    static QString encode(const QList<QStringList> &rows, QChar separator);
    // Exports: every cell below the header passes the formula guard first.
    static QString encodeExport(const QList<QVariantList> &rows, QChar separator);
};
