#include "page_json.h"

#include <cstring>
#include <vector>

namespace page_json {
namespace {

enum class Kind { String, Number, Boolean, Json };

// Type ids (pg_type.oid) written other than as a string.
Kind kindOf(unsigned oid)
{
    switch (oid) {
    case 16: return Kind::Boolean;
    case 20: case 21: case 23: case 26: case 700: case 701: case 1700: return Kind::Number;
    case 114: case 3802: return Kind::Json;
    default: return Kind::String;
    }
}

// A buffer written through a pointer: a page is tens of thousands of small pieces.
class Out {
public:
    explicit Out(qsizetype expected) { m_bytes.resize(std::max<qsizetype>(expected, 64)); }
    void put(char c)
    {
        room(1);
        m_bytes.data()[m_used++] = c;
    }
    void put(const char *data, qsizetype size)
    {
        room(size);
        std::memcpy(m_bytes.data() + m_used, data, size_t(size));
        m_used += size;
    }
    void put(QByteArrayView text) { put(text.data(), text.size()); }
    // The text as a JSON string, escaped as PostgreSQL escapes it.
    void putString(const char *text, qsizetype size)
    {
        static const char hex[] = "0123456789abcdef";
        room(size + 2);
        put('"');
        qsizetype plain = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            put(text + plain, i - plain);
            plain = i + 1;
            switch (c) {
            case '"': put("\\\"", 2); break;
            case '\\': put("\\\\", 2); break;
            case '\b': put("\\b", 2); break;
            case '\f': put("\\f", 2); break;
            case '\n': put("\\n", 2); break;
            case '\r': put("\\r", 2); break;
            case '\t': put("\\t", 2); break;
            default: {
                const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
                put(escaped, 6);
            }
            }
        }
        put(text + plain, size - plain);
        put('"');
    }
    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    void room(qsizetype more)
    {
        if (m_used + more > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_used + more));
    }
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

struct Columns {
    std::vector<QByteArray> keys; // "name":
    std::vector<Kind> kinds;
};

Columns columnsOf(const PgResult &result, int count)
{
    Columns columns;
    columns.keys.reserve(size_t(count));
    columns.kinds.reserve(size_t(count));
    for (int c = 0; c < count; ++c) {
        const QByteArray name = result.columnName(c);
        Out key(name.size() + 3);
        key.putString(name.constData(), name.size());
        key.put(':');
        columns.keys.push_back(key.take());
        columns.kinds.push_back(kindOf(result.type(c)));
    }
    return columns;
}

void writeRow(Out &out, const PgResult &result, int row, const Columns &columns)
{
    out.put('{');
    for (size_t c = 0; c < columns.keys.size(); ++c) {
        if (c > 0)
            out.put(',');
        out.put(columns.keys[c]);
        if (result.isNull(row, int(c))) {
            out.put("null", 4);
            continue;
        }
        const QByteArrayView text = result.view(row, int(c));
        switch (columns.kinds[c]) {
        case Kind::Boolean:
            out.put(text == "t" ? QByteArrayView("true") : QByteArrayView("false"));
            break;
        case Kind::Number:
            // NaN and the infinities are no JSON numbers.
            if (text == "NaN" || text == "Infinity" || text == "-Infinity")
                out.putString(text.data(), text.size());
            else
                out.put(text);
            break;
        case Kind::Json:
            out.put(text);
            break;
        case Kind::String:
            out.putString(text.data(), text.size());
            break;
        }
    }
    out.put('}');
}

qsizetype expectedSize(const PgResult &result, int firstRow, int rows, const Columns &columns)
{
    qsizetype keys = 0;
    for (const QByteArray &k : columns.keys)
        keys += k.size() + 3;
    qsizetype size = 2 + qsizetype(rows) * (keys + 3);
    for (int r = firstRow; r < firstRow + rows; ++r)
        for (size_t c = 0; c < columns.keys.size(); ++c)
            size += result.view(r, int(c)).size();
    return size + size / 16;
}

} // namespace

QByteArray array(const PgResult &result, int columns)
{
    const Columns cols = columnsOf(result, columns);
    const int rows = result.rows();
    Out out(expectedSize(result, 0, rows, cols));
    out.put('[');
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out.put(',');
        writeRow(out, result, r, cols);
    }
    out.put(']');
    return out.take();
}

QByteArray object(const PgResult &result, int row, int columns)
{
    const Columns cols = columnsOf(result, columns);
    Out out(expectedSize(result, row, 1, cols));
    writeRow(out, result, row, cols);
    return out.take();
}

} // namespace page_json
