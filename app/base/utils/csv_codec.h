#pragma once

#include "base/error/exceptions.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// A file or a cell that cannot be read as the import demands; its message is Polish.
class CsvFormatException : public SorviaException {
public:
    explicit CsvFormatException(const QString &message) : SorviaException(message) {}
};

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
    // quotes. A quote that never closes, or whose cell runs over a line end and goes on after
    // it closes, throws CsvFormatException naming the line where it opened. Cells stay text;
    // blank lines are dropped. `lines`, when given, gets each row's first line (1-based).
    static QList<QStringList> parse(const QString &text);
    static QList<QStringList> parse(const QString &text, QChar separator, QList<int> *lines = nullptr);
    static QString unclosedQuoteText(int line);

    // Header cells trimmed (a leading byte-order mark counts as white space).
    static QStringList headers(const QStringList &firstRow);
    // Data rows paired with the trimmed headers; a row's surplus cells are dropped.
    static QList<CsvRow> toRows(const QList<QStringList> &table);

    // Quotes a cell when it holds the separator, a quote or a line end; CR LF between rows,
    // none after the last.
    static QString encode(const QList<QStringList> &rows, QChar separator);
    // The same text written row by row, with no table of every row held beside it.
    class Writer {
    public:
        explicit Writer(QChar separator) : m_separator(separator) {}
        void add(const QStringList &row);
        QString take() { return std::move(m_text); }

    private:
        QString m_text;
        QChar m_separator;
        bool m_first = true;
    };
    // Exports: every cell below the header passes the formula guard first.
    static QString encodeExport(const QList<QVariantList> &rows, QChar separator);
};
