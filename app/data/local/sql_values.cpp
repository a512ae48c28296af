/*
 * Converts between loosely typed values and SQLite's storage classes. A QVariant becomes a Cell,
 * which bindVariant() passes to a statement; in the other direction the decoders turn a Cell into
 * a number, a date-time or a converted type. Reading is lenient about the storage class, so a
 * number kept as text is still accepted, but a value that cannot be represented ends in a
 * ReadError. Cells only point at their text and never own it.
 */
#include "data/local/sql_values.h"

#include <QDateTime>

#include <cmath>

namespace db::sql {

namespace {
// Date-times beyond this distance from the epoch cannot be represented.
constexpr qint64 maxDateTimeSeconds = 8'640'000'000'000LL;
} // namespace

// For text and blobs the cell points into `storage`, so the caller must keep that array alive and
// unchanged while it uses the cell. Numbers, date-times and NULL leave `storage` untouched.
Cell cellOf(const QVariant &v, QByteArray &storage)
{
    Cell c;
    if (!v.isValid() || v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::Bool:
        c.type = SQLITE_INTEGER;
        c.i = v.toBool() ? 1 : 0;
        return c;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        c.type = SQLITE_INTEGER;
        c.i = v.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
        c.type = SQLITE_FLOAT;
        c.d = v.toDouble();
        return c;
    case QMetaType::QDateTime:
        c.type = SQLITE_INTEGER;
        c.i = DateTime(v.toDateTime()).storedSeconds();
        return c;
    case QMetaType::QByteArray:
        storage = v.toByteArray();
        c.type = SQLITE_BLOB;
        break;
    default:
        // DateTime is a type of this program, without a constant in QMetaType's enumeration, so it
        // cannot be a case label. Without this test it would be written as text instead of whole
        // seconds.
        if (v.metaType() == QMetaType::fromType<DateTime>()) {
            c.type = SQLITE_INTEGER;
            c.i = v.value<DateTime>().storedSeconds();
            return c;
        }
        storage = v.toString().toUtf8();
        c.type = SQLITE_TEXT;
        break;
    }
    c.text = storage.constData();
    c.length = static_cast<int>(storage.size());
    return c;
}

// `storage` ends with this function, while the statement runs later; SQLITE_TRANSIENT makes SQLite
// take its own copy.
void bindVariant(sqlite3_stmt *s, int i, const QVariant &v)
{
    QByteArray storage;
    const Cell c = cellOf(v, storage);
    switch (c.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(s, i, c.i); return;
    case SQLITE_FLOAT: sqlite3_bind_double(s, i, c.d); return;
    case SQLITE_TEXT: sqlite3_bind_text(s, i, c.text, c.length, SQLITE_TRANSIENT); return;
    case SQLITE_BLOB: sqlite3_bind_blob(s, i, c.text, c.length, SQLITE_TRANSIENT); return;
    default: sqlite3_bind_null(s, i); return;
    }
}

namespace {
// A number stored as text: parsed strictly, blanks around it allowed.
template <typename T>
T numberFromText(const Cell &c, const QString &what)
{
    bool ok = false;
    // " 12 " reads as 12, while "12.5" is refused as an integer, and so is an empty text. The
    // error quotes the text as stored, blanks included.
    const QByteArray text = QByteArray(c.text, c.length).trimmed();
    T v{};
    if constexpr (std::is_same_v<T, double>)
        v = text.toDouble(&ok);
    else
        v = text.toLongLong(&ok);
    if (!ok)
        throw ReadError{QStringLiteral("\"%1\" nie jest %2").arg(QString::fromUtf8(c.text, c.length), what)};
    return v;
}
} // namespace

void throwNull() { throw ReadError{QStringLiteral("brak wartości (NULL) w kolumnie, która jej wymaga")}; }

qint64 integerOf(const Cell &c)
{
    switch (c.type) {
    case SQLITE_INTEGER: return c.i;
    case SQLITE_FLOAT:
        // The limit lies just under 2^63 (about 9.22e18), since casting a larger double to qint64
        // is undefined. NaN needs the separate test because its comparisons are false. Within the
        // range the fraction is cut off: 7.9 gives 7 and -7.9 gives -7.
        if (!std::isfinite(c.d) || std::abs(c.d) >= 9.2e18)
            throw ReadError{QStringLiteral("liczba %1 poza zakresem").arg(c.d)};
        return static_cast<qint64>(c.d);
    default: return numberFromText<qint64>(c, QStringLiteral("liczbą całkowitą"));
    }
}

double realOf(const Cell &c)
{
    switch (c.type) {
    case SQLITE_INTEGER: return static_cast<double>(c.i);
    case SQLITE_FLOAT: return c.d;
    default: return numberFromText<double>(c, QStringLiteral("liczbą"));
    }
}

DateTime dateTimeOf(const Cell &c)
{
    const qint64 seconds = c.type == SQLITE_INTEGER ? c.i : integerOf(c);
    // Checked before the multiplication by 1000, which could otherwise overflow; at the limit the
    // product is 8.64e15 and fits easily. Testing both sides avoids negating the smallest qint64.
    if (seconds > maxDateTimeSeconds || seconds < -maxDateTimeSeconds)
        throw ReadError{QStringLiteral("data %1 poza zakresem dat").arg(seconds)};
    return DateTime::fromMSecs(seconds * 1000, false);
}

// `out` is assigned only after the converter has succeeded, so a failed read leaves it as it was.
// Optional fields handle NULL in the template and do not reach this check.
void decode(const Cell &c, ModulesEnabledMap &out)
{
    if (c.isNull())
        throwNull();
    auto decoded = ModulesEnabledConverter::fromSql(textOf(c));
    if (!decoded)
        throw ReadError{decoded.error()};
    out = std::move(*decoded);
}

void decode(const Cell &c, QList<DateTime> &out)
{
    if (c.isNull())
        throwNull();
    auto decoded = DateTimeListConverter::fromSql(textOf(c));
    if (!decoded)
        throw ReadError{decoded.error()};
    out = std::move(*decoded);
}

} // namespace db::sql
