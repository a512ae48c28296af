/*
 * Turns query results into JSON text by copying PostgreSQL's own text form of each value into one
 * growing byte buffer, without building a JSON tree. Both public functions clamp the column count
 * and have shapeOf prepare the escaped keys and type ids once. appendRow then reads that shape for
 * each row, and appendValue picks the written form from the type id. Out must be emptied with take
 * as the last step.
 */
#include "result_json.h"

#include <algorithm>
#include <cstring>

namespace {

// A growing byte buffer without the per-call cost of QByteArray::append (a page of rows is
// tens of thousands of small pieces).
class Out {
public:
    // The buffer is allocated up front and m_used marks how much of it holds output; the bytes
    // past m_used are undefined until written.
    explicit Out(qsizetype expected) { m_bytes.resize(std::max<qsizetype>(expected, 64)); }
    void put(char c)
    {
        reserve(1);
        m_bytes.data()[m_used++] = c;
    }
    void put(QByteArrayView text)
    {
        if (text.isEmpty())
            return;
        reserve(text.size());
        std::memcpy(m_bytes.data() + m_used, text.data(), size_t(text.size()));
        m_used += text.size();
    }
    // Cuts off the unused tail and gives the buffer away. m_used is not reset, so nothing may be
    // put afterwards.
    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    void reserve(qsizetype more)
    {
        // Grows to at least double, so many small puts cost few reallocations. With 60 of 64 bytes
        // used, 10 more give 128, while 200 more give 260.
        if (m_used + more > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_used + more));
    }
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

// Type ids of the catalogue (pg_type.oid) that JSON writes other than as a string.
enum : unsigned {
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    JsonOid = 114,
    Float4Oid = 700,
    Float8Oid = 701,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
    JsonbOid = 3802,
};

// Copies runs of plain bytes whole and breaks only at bytes JSON must escape; `plain` is the start
// of the run not yet written. For a"b it writes a, then \", then b.
void appendString(Out &out, QByteArrayView text)
{
    static const char hex[] = "0123456789abcdef";
    out.put('"');
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Unsigned, so bytes of UTF-8 sequences (0x80 and up) compare above 0x20 and pass through
        // unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.put(text.sliced(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"': out.put("\\\""); break;
        case '\\': out.put("\\\\"); break;
        case '\b': out.put("\\b"); break;
        case '\f': out.put("\\f"); break;
        case '\n': out.put("\\n"); break;
        case '\r': out.put("\\r"); break;
        case '\t': out.put("\\t"); break;
        default:
            out.put("\\u00");
            out.put(hex[c >> 4]);
            out.put(hex[c & 0xf]);
        }
    }
    out.put(text.sliced(plain));
    out.put('"');
}

// "2024-01-02 03:04:05.678+00" → "2024-01-02T03:04:05.678+00:00", as JSON writes instants.
void appendInstant(Out &out, QByteArrayView text, bool zoned)
{
    QByteArray iso = text.toByteArray();
    if (iso.size() > 10 && iso[10] == ' ')
        iso[10] = 'T';
    if (zoned) {
        // The last sign is the offset's only when it lies past the ten characters of the date,
        // whose own hyphens must not match. A three-character "+00" is completed, while "+05:30"
        // is left alone.
        const qsizetype sign = std::max(iso.lastIndexOf('+'), iso.lastIndexOf('-'));
        if (sign > 10 && iso.size() - sign == 3)
            iso.append(":00");
    }
    appendString(out, iso);
}

void appendValue(Out &out, const PgResult &result, int row, int column, unsigned type)
{
    if (result.isNull(row, column)) {
        out.put("null");
        return;
    }
    const QByteArrayView text = result.view(row, column);
    switch (type) {
    case BoolOid:
        out.put(text == "t" ? "true" : "false");
        return;
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        // NaN and the infinities are no JSON numbers: written as strings.
        if (text == "NaN" || text == "Infinity" || text == "-Infinity")
            appendString(out, text);
        else
            out.put(text);
        return;
    // The column text is already JSON, so it goes in unquoted; escaping it would turn it into a
    // string.
    case JsonOid:
    case JsonbOid:
        out.put(text);
        return;
    case TimestampOid:
    case TimestamptzOid:
        appendInstant(out, text, type == TimestamptzOid);
        return;
    default:
        appendString(out, text);
    }
}

void appendRow(Out &out, const PgResult &result, int row, int columns, const QList<QByteArray> &keys,
               const QList<unsigned> &types)
{
    out.put('{');
    for (int c = 0; c < columns; ++c) {
        if (c > 0)
            out.put(',');
        out.put(keys[c]);
        appendValue(out, result, row, c, types[c]);
    }
    out.put('}');
}

struct Shape {
    QList<QByteArray> keys;
    QList<unsigned> types;
};

// Each key is stored escaped, quoted and with its colon, so that work is done per column and not
// per row.
Shape shapeOf(const PgResult &result, int columns)
{
    Shape shape;
    for (int c = 0; c < columns; ++c) {
        Out key(0);
        appendString(key, result.columnName(c));
        key.put(':');
        shape.keys.append(key.take());
        shape.types.append(result.type(c));
    }
    return shape;
}

int columnCount(const PgResult &result, int columns)
{
    // A negative count means all columns; a count above the result's width is cut to it.
    return columns < 0 ? result.columns() : std::min(columns, result.columns());
}

} // namespace

QByteArray resultRowsJson(const PgResult &result, int columns)
{
    columns = columnCount(result, columns);
    const Shape shape = shapeOf(result, columns);
    // Guesses 24 bytes a value: 10 rows of 5 columns start with 1202 bytes. The cast comes first
    // so that the product is not computed in int.
    Out out(qsizetype(result.rows()) * columns * 24 + 2);
    out.put('[');
    for (int r = 0; r < result.rows(); ++r) {
        if (r > 0)
            out.put(',');
        appendRow(out, result, r, columns, shape.keys, shape.types);
    }
    out.put(']');
    return out.take();
}

// The row must exist; it is not checked here.
QByteArray resultRowJson(const PgResult &result, int row, int columns)
{
    columns = columnCount(result, columns);
    const Shape shape = shapeOf(result, columns);
    Out out(qsizetype(columns) * 24);
    appendRow(out, result, row, columns, shape.keys, shape.types);
    return out.take();
}
