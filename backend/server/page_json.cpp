#include "page_json.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace page_json {
namespace {

enum class Kind { String, Number, Boolean, Json, Instant };

// Type ids (pg_type.oid) written other than as a string.
Kind kindOf(unsigned oid)
{
    switch (oid) {
    case 16: return Kind::Boolean;
    case 20: case 21: case 23: case 26: case 700: case 701: case 1700: return Kind::Number;
    case 114: case 3802: return Kind::Json;
    case 1184: return Kind::Instant;
    default: return Kind::String;
    }
}

// Bytes a JSON string needs escaped, as PostgreSQL escapes them (0: written as is).
struct EscapeTable {
    char code[256] = {};
    constexpr EscapeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            code[c] = 'u';
        code[int('"')] = '"';
        code[int('\\')] = '\\';
        code[int('\b')] = 'b';
        code[int('\f')] = 'f';
        code[int('\n')] = 'n';
        code[int('\r')] = 'r';
        code[int('\t')] = 't';
    }
};
constexpr EscapeTable kEscape;

// A buffer written through a raw pointer: a page is tens of thousands of small pieces. Each
// piece first makes room for its largest form, then writes unchecked.
class Out {
public:
    explicit Out(qsizetype expected)
    {
        m_bytes.resize(std::max<qsizetype>(expected, 256));
        m_begin = m_bytes.data();
        m_at = m_begin;
        m_end = m_begin + m_bytes.size();
    }
    void room(qsizetype more)
    {
        if (m_end - m_at >= more)
            return;
        const qsizetype used = m_at - m_begin;
        m_bytes.resize(std::max(m_bytes.size() * 2, used + more));
        m_begin = m_bytes.data();
        m_at = m_begin + used;
        m_end = m_begin + m_bytes.size();
    }
    // The writes below assume room() was made for them.
    void put(char c) { *m_at++ = c; }
    void put(const char *data, qsizetype size)
    {
        std::memcpy(m_at, data, size_t(size));
        m_at += size;
    }
    void put(QByteArrayView text) { put(text.data(), text.size()); }
    static qsizetype stringRoom(qsizetype size) { return 6 * size + 2; }
    void putString(const char *text, qsizetype size)
    {
        static const char hex[] = "0123456789abcdef";
        put('"');
        const char *plain = text;
        const char *end = text + size;
        for (const char *p = text; p < end; ++p) {
            const char code = kEscape.code[static_cast<unsigned char>(*p)];
            if (!code)
                continue;
            put(plain, p - plain);
            plain = p + 1;
            put('\\');
            if (code == 'u') {
                const unsigned char c = static_cast<unsigned char>(*p);
                const char escaped[5] = {'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
                put(escaped, 5);
            } else {
                put(code);
            }
        }
        put(plain, end - plain);
        put('"');
    }
    // A timestamptz as PostgreSQL writes it in a UTC session ("2024-01-02 03:04:05.6+00", " BC"
    // after BC years) in the answers' form: "2024-01-02T03:04:05.600Z", microseconds only when
    // the instant has them; infinite instants are null (as app.iso writes them).
    void putInstant(QByteArrayView text)
    {
        if (text == "infinity" || text == "-infinity") {
            put("null", 4);
            return;
        }
        if (text.endsWith(" BC"))
            text.chop(3);
        const qsizetype space = text.indexOf(' ');
        const qsizetype zone = text.lastIndexOf('+');
        if (space <= 0 || zone < space + 9 || text.sliced(zone) != "+00") {
            putString(text.data(), text.size()); // not a UTC session's text: never expected
            return;
        }
        put('"');
        put(text.data(), space);
        put('T');
        put(text.data() + space + 1, 8);
        const qsizetype fraction = space + 9 < zone && text[space + 9] == '.' ? zone - space - 10 : 0;
        put('.');
        put(text.data() + space + 10, fraction);
        for (qsizetype digits = fraction; digits < (fraction > 3 ? 6 : 3); ++digits)
            put('0');
        put("Z\"", 2);
    }
    qsizetype size() const { return m_at - m_begin; }
    QByteArray take()
    {
        m_bytes.truncate(m_at - m_begin);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
    char *m_begin = nullptr;
    char *m_at = nullptr;
    char *m_end = nullptr;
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
        Out key(Out::stringRoom(name.size()) + 1);
        key.putString(name.constData(), name.size());
        key.put(':');
        columns.keys.push_back(key.take());
        columns.kinds.push_back(kindOf(result.type(c)));
    }
    return columns;
}

void writeRow(Out &out, const pg_result *result, int row, const Columns &columns)
{
    out.room(1);
    out.put('{');
    const int count = int(columns.keys.size());
    for (int c = 0; c < count; ++c) {
        const QByteArray &key = columns.keys[size_t(c)];
        if (PQgetisnull(result, row, c)) {
            out.room(key.size() + 5);
            if (c > 0)
                out.put(',');
            out.put(key);
            out.put("null", 4);
            continue;
        }
        const char *value = PQgetvalue(result, row, c);
        const qsizetype size = PQgetlength(result, row, c);
        out.room(key.size() + 1 + Out::stringRoom(size) + 8);
        if (c > 0)
            out.put(',');
        out.put(key);
        switch (columns.kinds[size_t(c)]) {
        case Kind::Boolean:
            out.put(*value == 't' ? QByteArrayView("true") : QByteArrayView("false"));
            break;
        case Kind::Number: {
            // NaN and the infinities are no JSON numbers.
            const QByteArrayView text(value, size);
            if (text == "NaN" || text == "Infinity" || text == "-Infinity")
                out.putString(value, size);
            else
                out.put(value, size);
            break;
        }
        case Kind::Json:
            out.put(value, size);
            break;
        case Kind::String:
            out.putString(value, size);
            break;
        case Kind::Instant:
            out.putInstant(QByteArrayView(value, size));
            break;
        }
    }
    out.room(1);
    out.put('}');
}

} // namespace

QByteArray array(const PgResult &result, int columns) { return array(result, columns, 0, result.rows()); }

QByteArray array(const PgResult &result, int columns, int first, int end)
{
    const Columns cols = columnsOf(result, columns);
    const pg_result *raw = result.raw();
    const int rows = end - first;
    Out out(4096);
    out.room(1);
    out.put('[');
    for (int r = first; r < end; ++r) {
        if (r > first) {
            out.room(1);
            out.put(',');
        }
        writeRow(out, raw, r, cols);
        // The first row tells the size of the rest.
        if (r == first)
            out.room(out.size() * rows + out.size() / 4 * rows);
    }
    out.room(1);
    out.put(']');
    return out.take();
}

QByteArray object(const PgResult &result, int row, int columns)
{
    Out out(1024);
    writeRow(out, result.raw(), row, columnsOf(result, columns));
    return out.take();
}

std::optional<QByteArray> instantText(QByteArrayView text)
{
    Out out(Out::stringRoom(text.size()) + 16);
    out.putInstant(text);
    const QByteArray quoted = out.take();
    if (quoted.size() < 2 || !quoted.startsWith('"') || quoted.contains('\\'))
        return std::nullopt;
    return quoted.mid(1, quoted.size() - 2);
}

} // namespace page_json
