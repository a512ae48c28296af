/*
 * Reads CSV text into rows of cells and writes rows back as text. Reading first unifies the line
 * ends, then walks the characters once, tracking quotes and line numbers; headers and toRows work
 * on the resulting table. Writing goes through Writer for both plain tables and exports, and
 * exports are guarded and turned into text beforehand.
 */
#include "base/utils/csv_codec.h"

#include "base/utils/csv_sanitizer.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

QString CsvCodec::normalizeLineEnds(const QString &text)
{
    QString out = text;
    // Pairs go first; replacing the lone "\r" earlier would turn each "\r\n" into two line ends
    // and upset the line numbers.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QChar CsvCodec::detectSeparator(const QString &text)
{
    const QString normalized = normalizeLineEnds(text);
    const qsizetype end = normalized.indexOf(QLatin1Char('\n'));
    const QString firstLine = end < 0 ? normalized : normalized.left(end);
    return firstLine.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
}

QList<QStringList> CsvCodec::parse(const QString &text)
{
    return parse(text, detectSeparator(text));
}

QString CsvCodec::unclosedQuoteText(int line)
{
    return QStringLiteral("Wiersz %1: niezamknięty cudzysłów. Popraw plik i zaimportuj go ponownie.").arg(line);
}

// A character scanner with two states, inside and outside quotes. With ";" as separator, the line
// a;"x""y";z gives the cells a, x"y and z. If it throws, rows already added to `lines` stay there.
QList<QStringList> CsvCodec::parse(const QString &raw, QChar separator, QList<int> *lines)
{
    const QString text = normalizeLineEnds(raw);
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool inQuotes = false;
    // Lets a quote inside a started cell stay plain text: 5" keeps its quote sign.
    bool cellStarted = false; // false until the cell has any character; a quote then opens it
    int line = 1;
    int rowLine = 1;
    int quoteLine = 0;       // where the open quote started

    auto endRow = [&] {
        row << cell;
        cell.clear();
        cellStarted = false;
        // Only a single empty cell makes a blank line. A line holding just the separator has two
        // empty cells and is kept.
        const bool blank = row.size() == 1 && row.first().isEmpty();
        if (!blank) {
            rows << row;
            if (lines)
                lines->append(rowLine);
        }
        row.clear();
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += QLatin1Char('"');
                    ++i;
                } else {
                    inQuotes = false;
                    // Within one line, text after the closing quote is tolerated: "ab"c reads as
                    // abc.
                    const bool closedAcrossLines = line != quoteLine;
                    // A cell over several lines that does not end at its closing quote was
                    // never meant to be quoted: the quote that opened it is stray.
                    const bool ends = i + 1 >= text.size() || text.at(i + 1) == separator
                                      || text.at(i + 1) == QLatin1Char('\n');
                    if (closedAcrossLines && !ends)
                        throw CsvFormatException(unclosedQuoteText(quoteLine));
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !cellStarted) {
            inQuotes = true;
            cellStarted = true;
            quoteLine = line;
        } else if (c == separator) {
            row << cell;
            cell.clear();
            cellStarted = false;
        } else if (c == QLatin1Char('\n')) {
            endRow();
            ++line;
            rowLine = line;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (inQuotes)
        throw CsvFormatException(unclosedQuoteText(quoteLine));
    // Closes a last row that has no line end after it. Text that does end in one leaves nothing
    // pending, so no extra row appears.
    if (cellStarted || !row.isEmpty() || !cell.isEmpty())
        endRow();
    return rows;
}

QStringList CsvCodec::headers(const QStringList &firstRow)
{
    QStringList out;
    out.reserve(firstRow.size());
    for (const QString &h : firstRow) {
        QString t = h;
        // Removed separately because trimmed() does not treat U+FEFF as white space.
        t.remove(QChar(0xFEFF));
        out << t.trimmed();
    }
    return out;
}

QList<CsvRow> CsvCodec::toRows(const QList<QStringList> &table)
{
    QList<CsvRow> out;
    if (table.isEmpty())
        return out;
    const QStringList head = headers(table.first());
    for (qsizetype r = 1; r < table.size(); ++r) {
        const QStringList &cells = table.at(r);
        CsvRow row;
        // A row shorter than the header gives fewer pairs, so its trailing columns are absent and
        // not empty.
        const qsizetype n = qMin(cells.size(), head.size());
        for (qsizetype i = 0; i < n; ++i)
            row.append({head.at(i), cells.at(i)});
        out << row;
    }
    return out;
}

namespace {
// One look at each sign: most cells need no quotes and go out as they are.
void appendCell(QString &out, const QString &cell, QChar separator)
{
    const auto special = [separator](QChar c) {
        return c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    };
    if (std::none_of(cell.cbegin(), cell.cend(), special)) {
        out += cell;
        return;
    }
    out += QLatin1Char('"');
    for (const QChar c : cell) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

// Dates are written in ISO form and booleans as fixed words, so the file does not depend on the
// computer's locale.
QString cellText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return v.toString();
    }
}
} // namespace

void CsvCodec::Writer::add(const QStringList &row)
{
    if (!m_first)
        m_text += QStringLiteral("\r\n");
    // A flag and not a test for empty text: a first row of one empty cell leaves the text empty,
    // yet the next row still needs a line end before it.
    m_first = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0)
            m_text += m_separator;
        appendCell(m_text, row.at(i), m_separator);
    }
}

QString CsvCodec::encode(const QList<QStringList> &rows, QChar separator)
{
    Writer out(separator);
    for (const QStringList &row : rows)
        out.add(row);
    return out.take();
}

QString CsvCodec::encodeExport(const QList<QVariantList> &rows, QChar separator)
{
    QList<QStringList> text;
    // The guard sees the typed values, before cellText flattens them. Quotes come last, in encode,
    // so they wrap whatever the guard returned.
    const QList<QVariantList> guarded = CsvSanitizer::sanitizeRows(rows);
    for (const QVariantList &row : guarded) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << cellText(v);
        text << cells;
    }
    return encode(text, separator);
}
