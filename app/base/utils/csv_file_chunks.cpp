/*
 * Scans a CSV file's bytes up front and hands the rows out later in slices. The constructor
 * settles the encoding, then walks the bytes with a small quote state machine that counts lines
 * and records the offset and first line of each part. part() relies on those offsets and on the
 * stored header to build a text that can be read alone, together with the shift that brings its
 * line numbers back to the file's. merge() applies that shift when the report of one part is added
 * to the report of the file.
 */
#include "base/utils/csv_file_chunks.h"

#include "base/utils/csv_codec.h"
#include "base/utils/csv_text_decoder.h"

#include <QStringDecoder>

namespace {

// 1,048,576 bytes. Decoding in blocks bounds the temporary string, whatever the size of the file.
constexpr qsizetype block = 1 << 20;

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

} // namespace

CsvFileChunks::CsvFileChunks(QByteArray bytes, int rowsPerPart)
{
    // The view points into the buffer of `bytes`, so it must not be used once `bytes` has been
    // cleared or moved from.
    const QByteArrayView view(bytes);
    CsvTextDecoder::ControlCount count;
    // UTF-16 is rare in the office: it is turned into UTF-8 once, and read as such.
    const bool le = view.startsWith("\xFF\xFE");
    if (le || view.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(view.sliced(2));
        // Lets go of the UTF-16 bytes before the UTF-8 copy is made.
        bytes.clear();
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        for (const QChar c : std::as_const(text))
            count.add(c.unicode());
        if (count.looksBinary(text.size()))
            throw CsvFormatException(CsvTextDecoder::notCsvText());
        m_bytes = text.toUtf8();
        m_encoding = le ? QStringLiteral("UTF-16 LE") : QStringLiteral("UTF-16 BE");
    } else {
        const bool bom = view.startsWith("\xEF\xBB\xBF");
        m_bytes = bom ? bytes.sliced(3) : std::move(bytes);
        // UTF-8 unless it is not valid UTF-8: then Windows-1250. Decoded block by block, kept nowhere.
        QStringDecoder utf8(QStringConverter::Utf8);
        qsizetype characters = 0;
        // The decoder keeps its state between blocks, so a character whose bytes straddle a block
        // border is not taken for an error.
        for (qsizetype at = 0; at < m_bytes.size(); at += block) {
            const QByteArrayView part = QByteArrayView(m_bytes).sliced(at, std::min(block, m_bytes.size() - at));
            characters += QString(utf8.decode(part)).size();
            // Raw bytes can be counted before the encoding is known: in UTF-8 the bytes of a
            // multi-byte character are all 0x80 or higher. The cast matters because a signed char
            // would make those bytes negative and so less than 0x20.
            for (const char b : part)
                if (static_cast<unsigned char>(b) < 0x20)
                    count.add(char16_t(static_cast<unsigned char>(b)));
        }
        characters += QString(utf8.decode(QByteArrayView())).size();
        // A byte-order mark settles the matter: such a file stays UTF-8 even when some of its
        // bytes do not decode.
        m_windows1250 = !bom && utf8.hasError();
        // Windows-1250 has one byte per character, so the count from the failed UTF-8 decoding is
        // replaced.
        if (m_windows1250)
            characters = m_bytes.size();
        if (count.looksBinary(characters))
            throw CsvFormatException(CsvTextDecoder::notCsvText());
        m_encoding = bom ? QStringLiteral("UTF-8 (BOM)")
                         : (m_windows1250 ? QStringLiteral("Windows-1250") : QStringLiteral("UTF-8"));
    }

    // The rows as CsvCodec::parse reads them, without keeping a cell: every quote must close.
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    qsizetype firstEnd = 0;
    while (firstEnd < size && !isLineEnd(data[firstEnd]))
        ++firstEnd;
    // One ';' on the first line is enough, even among commas: "a;b,c" is split at ';'.
    const char separator = QByteArrayView(data, firstEnd).contains(';') ? ';' : ',';

    bool inQuotes = false;
    // A quote opens a quoted cell only as the cell's first character; in ab"c it is plain text.
    bool cellStarted = false;
    bool content = false; // the row has a separator or a character in a cell
    int line = 1;
    int quoteLine = 0;
    qsizetype rowStart = 0;
    int rowLine = 1;
    bool haveHeader = false;
    int rowsInPart = 0;
    // `end` is where the row's text stops and `next` the first byte after its line end. It must
    // run before `line` is advanced, because line + 1 is stored as the line of the next row. The
    // first row with content becomes the header; blank rows are not counted, though their bytes
    // stay inside the part.
    auto endRow = [&](qsizetype end, qsizetype next) {
        if (content) {
            if (!haveHeader) {
                haveHeader = true;
                m_header = decodeRange(rowStart, end);
                m_headerLines = line - rowLine + 1;
                m_starts.append({next, line + 1, 0});
            } else {
                ++m_dataRows;
                // A full part is closed and the next one opened at once: 600 rows at 250 per part
                // give 250, 250 and 100.
                if (++rowsInPart == rowsPerPart) {
                    m_starts.last().rows = rowsInPart;
                    m_starts.append({next, line + 1, 0});
                    rowsInPart = 0;
                }
            }
        }
        content = false;
        cellStarted = false;
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        const bool crlf = c == '\r' && i + 1 < size && data[i + 1] == '\n';
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote stands for one quote inside the cell, so the second is skipped
                // and the cell stays open.
                if (i + 1 < size && data[i + 1] == '"') {
                    content = true;
                    ++i;
                } else {
                    inQuotes = false;
                    const bool ends = i + 1 >= size || data[i + 1] == separator || isLineEnd(data[i + 1]);
                    // Text after a closing quote is let through when the quoted cell began on the
                    // same line, as in "ab"c. Once the cell has run over a line break, it is taken
                    // as a sign that the earlier quote was never closed.
                    if (line != quoteLine && !ends)
                        throw CsvFormatException(CsvCodec::unclosedQuoteText(quoteLine));
                }
            } else {
                content = true;
                // A line break inside quotes belongs to the cell and ends no row, but it still
                // counts as a line of the file; CR LF counts once.
                if (isLineEnd(c)) {
                    ++line;
                    if (crlf)
                        ++i;
                }
            }
            continue;
        }
        // Opening a quote does not set `content`, so a row holding nothing but "" counts as blank.
        if (c == '"' && !cellStarted) {
            inQuotes = true;
            cellStarted = true;
            quoteLine = line;
        } else if (c == separator) {
            content = true;
            cellStarted = false;
        } else if (isLineEnd(c)) {
            const qsizetype next = crlf ? i + 2 : i + 1;
            endRow(i, next);
            if (crlf)
                ++i;
            ++line;
            rowStart = next;
            rowLine = line;
        } else {
            content = true;
            cellStarted = true;
        }
    }
    if (inQuotes)
        throw CsvFormatException(CsvCodec::unclosedQuoteText(quoteLine));
    // Closes a last row that has no line end; after a final line end `content` is false and this
    // adds nothing.
    endRow(size, size);
    if (m_starts.isEmpty())
        m_starts.append({size, line, 0}); // no header: the reader says the file is empty
    // The last part was still open, so its count is filled in here. A sole part is kept even with
    // no rows, so there is at least one part.
    m_starts.last().rows = rowsInPart;
    // A last part of blank lines only reads nothing.
    if (m_starts.size() > 1 && m_starts.last().rows == 0)
        m_starts.removeLast();
}

// Uses the encoding chosen for the whole file, so a slice that happens to be valid UTF-8 is not
// judged differently from its neighbours.
QString CsvFileChunks::decodeRange(qsizetype from, qsizetype to) const
{
    const QByteArrayView range = QByteArrayView(m_bytes).sliced(from, to - from);
    return m_windows1250 ? CsvTextDecoder::decodeWindows1250(range) : QString::fromUtf8(range);
}

// `index` must lie between 0 and partCount() - 1.
CsvFileChunks::Part CsvFileChunks::part(qsizetype index) const
{
    const Start &start = m_starts.at(index);
    // The last part runs to the end of the bytes, taking in any blank lines after its rows.
    const qsizetype end = index + 1 < m_starts.size() ? m_starts.at(index + 1).offset : m_bytes.size();
    Part p;
    p.rows = start.rows;
    if (m_header.isEmpty() && start.offset >= m_bytes.size())
        return p;
    p.text = m_header + QLatin1Char('\n') + decodeRange(start.offset, end);
    // The part's first row is on the line after the header's last.
    p.lineShift = start.line - (m_headerLines + 1);
    return p;
}

void CsvFileChunks::merge(CsvImportReport &file, const CsvImportReport &part, int lineShift)
{
    auto moved = [lineShift](CsvLineNote n) {
        if (n.line > 0)
            n.line += lineShift;
        return n;
    };
    file.dataRows += part.dataRows;
    file.skippedEmpty += part.skippedEmpty;
    for (const CsvLineNote &n : part.refused)
        file.refused.append(moved(n));
    for (const CsvLineNote &n : part.warnings)
        file.warnings.append(moved(n));
    // Appended in order, so parts have to be merged in file order for an item's index to lead to
    // its own line.
    for (const int line : part.itemLines)
        file.itemLines.append(line > 0 ? line + lineShift : line);
    // Parts share one header and can report the same column; noteNotTaken() keeps it once.
    for (const QString &column : part.notTaken)
        file.noteNotTaken(column);
}
