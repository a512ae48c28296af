/*
 * Builds, compares, writes and reads JSON trees whose objects are plain member lists, so text
 * comes out in the order it was put in. Writing recurses from a value through its arrays and
 * objects, with each level appending to one shared byte buffer. Reading goes the other way: a
 * recursive-descent parser walks the bytes once with a single position, and each step returns
 * nullopt on failure while the first reason is kept for the caller. Conversions to and from Qt's
 * own JSON types are also here, and they lose some detail: member order and the difference between
 * 5 and 5.0.
 */
#include "data/local/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace db {

// The array is copied once into a shared constant, so copies of the value share it and none can
// change it for the others. This is defined here and not in the header because JsonValue is still
// incomplete there.
JsonValue::JsonValue(const JsonArray &a) : m_type(Type::Array), m_array(std::make_shared<const JsonArray>(a)) {}

JsonValue::JsonValue(const JsonObject &o) : m_type(Type::Object), m_object(std::make_shared<const JsonObject>(o)) {}

// A value of another type gives an empty array, not an error. The pointer is tested rather than
// the type because a moved-from value keeps its type but loses its pointer.
JsonArray JsonValue::toArray() const { return m_array ? *m_array : JsonArray{}; }

JsonObject JsonValue::toObject() const { return m_object ? *m_object : JsonObject{}; }

// Numbers compare across Integer and Double; other differing types are unequal, so null is not
// equal to false or 0.
bool JsonValue::operator==(const JsonValue &o) const
{
    if (m_type != o.m_type) {
        // 1 and 1.0 are the same number.
        if (isNumber() && o.isNumber())
            return toDouble() == o.toDouble();
        return false;
    }
    switch (m_type) {
    case Type::Null: return true;
    case Type::Bool: return m_bool == o.m_bool;
    case Type::Integer: return m_int == o.m_int;
    case Type::Double: return m_double == o.m_double;
    case Type::String: return m_string == o.m_string;
    case Type::Array: return toArray() == o.toArray();
    // Members are compared as a list, so order counts: {"a":1,"b":2} differs from {"b":2,"a":1}.
    case Type::Object: return toObject() == o.toObject();
    }
    return false;
}

namespace {

// Most texts (every key, most values) are plain ASCII: written from the UTF-16 text through a
// small buffer, without a UTF-8 copy of each. Anything else takes the full way below.
bool writePlainAscii(QByteArray &out, const QString &s)
{
    const auto *text = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    // The whole text is checked before the first byte is written. On false the buffer is therefore
    // untouched, and the caller can write the string from the start the other way.
    for (qsizetype i = 0; i < n; ++i)
        if (text[i] >= 0x80 || text[i] < 0x20 || text[i] == u'"' || text[i] == u'\\')
            return false;
    out += '"';
    char buf[256];
    // A text of 600 characters goes out in parts of 256, 256 and 88. Narrowing to char loses
    // nothing, since the check above let only units below 0x80 through.
    for (qsizetype start = 0; start < n; start += qsizetype(sizeof buf)) {
        const qsizetype part = std::min<qsizetype>(sizeof buf, n - start);
        for (qsizetype i = 0; i < part; ++i)
            buf[i] = char(text[start + i]);
        out.append(buf, part);
    }
    out += '"';
    return true;
}

void writeString(QByteArray &out, const QString &s)
{
    if (writePlainAscii(out, s))
        return;
    // Scanning UTF-8 bytes is enough to find what needs escaping: the bytes of a multi-byte
    // character are all 0x80 or higher, so none can pass for a quote, backslash or control
    // character.
    const QByteArray utf8 = s.toUtf8();
    out += '"';
    // Plain runs are copied whole; only quotes, backslashes and control characters are escaped.
    const char *data = utf8.constData();
    // Start of the bytes not yet copied. For a"b the quote at index 1 copies "a", sets this to 2
    // and adds the escape; the append after the loop then brings "b".
    qsizetype run = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Must be unsigned: where char is signed, bytes from 0x80 up would be negative and be
        // taken for control characters.
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(data + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
        }
    }
    out.append(data + run, utf8.size() - run);
    out += '"';
}

void writeDouble(QByteArray &out, double d)
{
    // JSON cannot express NaN or infinity, so they become null and read back as Null, not as a
    // number.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // The fewest digits that still read back as the same double. 5.0 gives "5" and becomes "5.0"
    // below, so parsing returns a Double; 1e+21 already shows its exponent and stays as it is.
    QByteArray n = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    // Keep a real recognisable as a real, as the rows' own JSON writers do.
    if (!n.contains('.') && !n.contains('e') && !n.contains("inf") && !n.contains("nan"))
        n += ".0";
    out += n;
}

} // namespace

void JsonValue::write(QByteArray &out) const
{
    switch (m_type) {
    case Type::Null: out += "null"; break;
    case Type::Bool: out += m_bool ? "true" : "false"; break;
    case Type::Integer: out += QByteArray::number(m_int); break;
    case Type::Double: writeDouble(out, m_double); break;
    case Type::String: writeString(out, m_string); break;
    case Type::Array: {
        out += '[';
        bool first = true;
        if (m_array)
            for (const auto &v : *m_array) {
                if (!first)
                    out += ',';
                first = false;
                v.write(out);
            }
        out += ']';
        break;
    }
    case Type::Object:
        if (m_object)
            m_object->write(out);
        else
            out += "{}";
        break;
    }
}

QByteArray JsonValue::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}

// Objects pass through QJsonObject, which sorts its keys, so insertion order is gone after this
// call at each level.
QJsonValue JsonValue::toQJsonValue() const
{
    switch (m_type) {
    case Type::Null: return QJsonValue(QJsonValue::Null);
    case Type::Bool: return m_bool;
    case Type::Integer: return m_int;
    case Type::Double: return m_double;
    case Type::String: return m_string;
    case Type::Array: {
        QJsonArray a;
        for (const auto &v : toArray())
            a.append(v.toQJsonValue());
        return a;
    }
    case Type::Object: return toObject().toQJsonObject();
    }
    return {};
}

JsonValue JsonValue::fromQJsonValue(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return v.toBool();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // QJsonValue reports one number type, so whole values are taken as integers: 3.0 becomes
        // Integer 3, while 2.5 and 1e16 stay Double. The bound lies just under 2^53 (about
        // 9.007e15), below which a double holds each whole number exactly. Infinity fails the
        // bound and NaN the first test.
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return static_cast<qint64>(d);
        return d;
    }
    case QJsonValue::String: return v.toString();
    case QJsonValue::Array: {
        JsonArray a;
        for (const auto &e : v.toArray())
            a.append(fromQJsonValue(e));
        return a;
    }
    case QJsonValue::Object: {
        JsonObject o;
        const QJsonObject src = v.toObject();
        // Members arrive in QJsonObject's sorted order, and that becomes the insertion order of
        // the result.
        for (auto it = src.begin(); it != src.end(); ++it)
            o.insert(it.key(), fromQJsonValue(it.value()));
        return o;
    }
    // Null and Undefined both end up as Null.
    default: return nullptr;
    }
}

// ---- parsing --------------------------------------------------------------------------

namespace {

// One instance reads one text. Each parse method starts at its value's first byte (parseValue also
// accepts blanks before it) and on success leaves the position just after the value.
class Parser {
public:
    explicit Parser(QByteArrayView text) : m_text(text) {}

    // Exactly one value may stand in the text, with blanks around it: "1 2" fails at offset 2 and
    // an empty text at offset 0. `error` is written only on failure.
    std::optional<JsonValue> parseDocument(QString *error)
    {
        skipBlanks();
        auto v = parseValue(0);
        if (v) {
            skipBlanks();
            if (m_pos != m_text.size()) {
                fail("unexpected text after the value");
                v.reset();
            }
        }
        if (!v && error)
            *error = m_error;
        return v;
    }

private:
    // The first reason stays; a later call cannot replace it. The offset counts bytes, not
    // characters, and is where reading stood when the fault was noticed.
    void fail(const char *what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(what)).arg(m_pos);
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives '\0', which no blank, digit or bracket test matches, so the loops stop
    // there without a bounds check of their own.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void skipBlanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_pos;
    }
    // Moves on only when the whole word matches, so "nul" is reported at its first letter. What
    // follows the word is left to the caller: in "nullx" the x is refused as text after the value.
    bool literal(const char *word)
    {
        const qsizetype n = qstrlen(word);
        if (m_text.size() - m_pos >= n && m_text.sliced(m_pos, n) == QByteArrayView(word, n)) {
            m_pos += n;
            return true;
        }
        return false;
    }

    std::optional<JsonValue> parseValue(int depth)
    {
        // Limits the recursion, and with it the stack a text can use. The outermost value has
        // depth 0, so 257 arrays inside one another pass and the 258th fails.
        if (depth > 256) {
            fail("nesting too deep");
            return std::nullopt;
        }
        skipBlanks();
        switch (peek()) {
        case 'n':
            if (literal("null"))
                return JsonValue(nullptr);
            break;
        case 't':
            if (literal("true"))
                return JsonValue(true);
            break;
        case 'f':
            if (literal("false"))
                return JsonValue(false);
            break;
        case '"': {
            auto s = parseString();
            if (s)
                return JsonValue(*s);
            return std::nullopt;
        }
        case '[': return parseArray(depth);
        case '{': return parseObject(depth);
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                return parseNumber();
        }
        fail("unexpected character");
        return std::nullopt;
    }

    std::optional<JsonValue> parseNumber()
    {
        const qsizetype start = m_pos;
        bool real = false;
        if (peek() == '-')
            ++m_pos;
        // A leading zero ends the integer part. "01" therefore reads as 0, and the remaining 1 is
        // refused by whoever asked for the value.
        if (peek() == '0') {
            ++m_pos;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
        } else {
            fail("malformed number");
            return std::nullopt;
        }
        if (peek() == '.') {
            real = true;
            ++m_pos;
            if (!(peek() >= '0' && peek() <= '9')) {
                fail("malformed number");
                return std::nullopt;
            }
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            real = true;
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!(peek() >= '0' && peek() <= '9')) {
                fail("malformed number");
                return std::nullopt;
            }
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
        }
        const QByteArray token = m_text.sliced(start, m_pos - start).toByteArray();
        // A fraction or exponent makes a Double even when the value is whole, as in 1.0 or 1e2.
        // Whole numbers outside the qint64 range, such as 9223372036854775808, fall through to the
        // double conversion and may lose digits.
        if (!real) {
            bool ok = false;
            const qint64 i = token.toLongLong(&ok);
            if (ok)
                return JsonValue(i);
        }
        bool ok = false;
        const double d = token.toDouble(&ok);
        // The grammar was checked above, so this catches values a double cannot hold, such as
        // 1e400.
        if (!ok) {
            fail("malformed number");
            return std::nullopt;
        }
        return JsonValue(d);
    }

    // Expects the position on the opening quote and leaves it after the closing one. Plain bytes
    // and short escapes gather as UTF-8 and are decoded in runs, which keeps multi-byte characters
    // whole.
    std::optional<QString> parseString()
    {
        ++m_pos; // opening quote
        QByteArray utf8;
        QString result;
        auto flush = [&] {
            result += QString::fromUtf8(utf8);
            utf8.clear();
        };
        while (true) {
            if (atEnd()) {
                fail("unterminated string");
                return std::nullopt;
            }
            const char c = m_text[m_pos++];
            if (c == '"')
                break;
            // Raw control characters, line breaks and tabs included, are refused; they must come
            // escaped.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in string");
                return std::nullopt;
            }
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (atEnd()) {
                fail("unterminated string");
                return std::nullopt;
            }
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': utf8 += '"'; break;
            case '\\': utf8 += '\\'; break;
            case '/': utf8 += '/'; break;
            case 'b': utf8 += '\b'; break;
            case 'f': utf8 += '\f'; break;
            case 'n': utf8 += '\n'; break;
            case 'r': utf8 += '\r'; break;
            case 't': utf8 += '\t'; break;
            case 'u': {
                if (m_text.size() - m_pos < 4) {
                    fail("malformed escape");
                    return std::nullopt;
                }
                bool ok = false;
                const ushort unit = m_text.sliced(m_pos, 4).toByteArray().toUShort(&ok, 16);
                if (!ok) {
                    fail("malformed escape");
                    return std::nullopt;
                }
                m_pos += 4;
                flush();
                result += QChar(unit);
                break;
            }
            default: fail("malformed escape"); return std::nullopt;
            }
        }
        flush();
        return result;
    }

    enum class Next { More, End, Error };
    // After a member or element: a comma (more follow) or the closing bracket.
    Next separatorOrEnd(char close)
    {
        skipBlanks();
        if (peek() == ',') {
            ++m_pos;
            return Next::More;
        }
        if (peek() == close) {
            ++m_pos;
            return Next::End;
        }
        fail(close == ']' ? "expected ',' or ']'" : "expected ',' or '}'");
        return Next::Error;
    }

    // The elements or members after an opening bracket up to `close`, each read by `item`
    // (false on an error, which is already reported).
    template <typename Item>
    bool parseItems(char close, Item item)
    {
        ++m_pos;
        skipBlanks();
        // An empty container is accepted only here. After a comma the loop demands another item,
        // so "[1,]" and {"a":1,} both fail.
        if (peek() == close) {
            ++m_pos;
            return true;
        }
        while (true) {
            if (!item())
                return false;
            const Next next = separatorOrEnd(close);
            if (next != Next::More)
                return next == Next::End;
        }
    }

    std::optional<JsonValue> parseArray(int depth)
    {
        JsonArray items;
        const bool ok = parseItems(']', [&] {
            auto v = parseValue(depth + 1);
            if (v)
                items.append(*v);
            return v.has_value();
        });
        return ok ? std::optional<JsonValue>(JsonValue(items)) : std::nullopt;
    }

    std::optional<JsonValue> parseObject(int depth)
    {
        JsonObject obj;
        const bool ok = parseItems('}', [&] {
            // Needed after a comma, since parseItems skips blanks only after the opening bracket.
            skipBlanks();
            if (peek() != '"') {
                fail("expected a member name");
                return false;
            }
            auto key = parseString();
            if (!key)
                return false;
            skipBlanks();
            if (peek() != ':') {
                fail("expected ':'");
                return false;
            }
            ++m_pos;
            auto v = parseValue(depth + 1);
            // A repeated name does not fail: {"a":1,"b":2,"a":3} gives a=3, b=2, with the later
            // value in the first place.
            if (v)
                obj.insert(*key, *v);
            return v.has_value();
        });
        return ok ? std::optional<JsonValue>(JsonValue(obj)) : std::nullopt;
    }

    // Not owned: the bytes must stay alive and unchanged while the parser runs.
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

} // namespace

std::optional<JsonValue> JsonValue::parse(QByteArrayView text, QString *error)
{
    return Parser(text).parseDocument(error);
}

// ---- objects --------------------------------------------------------------------------

JsonObject::JsonObject(std::initializer_list<Member> members)
{
    // Room for the full list; fewer members remain when a key repeats, because insert() merges
    // them.
    m_members.reserve(qsizetype(members.size()));
    for (const auto &m : members)
        insert(m.first, m.second);
}

// Members are added only through here, which keeps keys unique; lookups and removal rely on that
// by stopping at the first match. Each call scans the list, so building an object of n members
// costs on the order of n² comparisons.
void JsonObject::insert(const QString &key, const JsonValue &value)
{
    for (auto &m : m_members)
        if (m.first == key) {
            m.second = value;
            return;
        }
    m_members.append({key, value});
}

// The remaining members keep their order; false means the key was not there.
bool JsonObject::remove(const QString &key)
{
    for (qsizetype i = 0; i < m_members.size(); ++i)
        if (m_members[i].first == key) {
            m_members.removeAt(i);
            return true;
        }
    return false;
}

bool JsonObject::contains(const QString &key) const
{
    for (const auto &m : m_members)
        if (m.first == key)
            return true;
    return false;
}

// A missing key gives Null, the same as a stored null; contains() tells the two apart.
JsonValue JsonObject::value(const QString &key) const
{
    for (const auto &m : m_members)
        if (m.first == key)
            return m.second;
    return {};
}

QStringList JsonObject::keys() const
{
    QStringList out;
    out.reserve(m_members.size());
    for (const auto &m : m_members)
        out << m.first;
    return out;
}

void JsonObject::write(QByteArray &out) const
{
    out += '{';
    bool first = true;
    for (const auto &m : m_members) {
        if (!first)
            out += ',';
        first = false;
        writeString(out, m.first);
        out += ':';
        m.second.write(out);
    }
    out += '}';
}

QByteArray JsonObject::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}

QJsonObject JsonObject::toQJsonObject() const
{
    QJsonObject o;
    for (const auto &m : m_members)
        o.insert(m.first, m.second.toQJsonValue());
    return o;
}

} // namespace db
