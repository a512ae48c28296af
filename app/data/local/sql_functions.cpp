/*
 * Adds two SQL functions to a SQLite connection, one that lowers text and one that makes random
 * UUIDs, and builds the pattern and call text that queries use with them. SQLite keeps functions
 * per connection, so registerSqlFunctions() has to run on each one before a statement naming them
 * is prepared. Both callbacks keep no state and let SQLite copy their result, since their buffers
 * end with the call.
 */
#include "data/local/sql_functions.h"

#include <QString>

#include <sqlite3.h>

#include <string>

namespace db {

namespace {

// NULL stays NULL. Other types are read as text, so the number 12 gives "12".
void unicodeLower(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is asked for before its size: this call may convert the value to UTF-8, and the
    // byte count must be that of the converted form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    // Most stored texts are ASCII: lowered byte by byte without a detour through UTF-16.
    bool ascii = true;
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            ascii = false;
            break;
        }
    // The plain range test does not depend on the locale, and the length cannot change, so `size`
    // is still right for the result. A text with "Ł" (bytes C5 81) takes the slower path below,
    // where the length is taken anew.
    if (ascii) {
        std::string lowered(text, static_cast<size_t>(size));
        for (char &ch : lowered)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch + ('a' - 'A'));
        sqlite3_result_text(context, lowered.data(), size, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray lowered = QString::fromUtf8(text, size).toLower().toUtf8();
    sqlite3_result_text(context, lowered.constData(), static_cast<int>(lowered.size()), SQLITE_TRANSIENT);
}

// A version 4 UUID from SQLite's own generator: drawing one through QUuid for every row of a
// large set statement would cost more than writing the row.
void newUuid(sqlite3_context *context, int, sqlite3_value **)
{
    unsigned char bytes[16];
    sqlite3_randomness(sizeof bytes, bytes);
    // These two lines fix the version and variant bits and leave the others random: a byte 0xA7 at
    // position 6 becomes 0x47, and 0xFF at position 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    // 32 hex digits and 4 hyphens, with no terminating zero; the length is therefore passed
    // explicitly.
    char text[36];
    int at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        text[at++] = digits[bytes[i] >> 4];
        text[at++] = digits[bytes[i] & 0x0f];
    }
    sqlite3_result_text(context, text, sizeof text, SQLITE_TRANSIENT);
}

} // namespace

// For example `5%_a` becomes `%5\%\_a%`. An empty text gives `%%`, which matches any text that is
// not NULL.
QString likeContainsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    escaped += QLatin1Char('%');
    for (const QChar ch : text) {
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

const QString &newUuidSql()
{
    static const QString sql = QString::fromLatin1(newUuidFunction) + QStringLiteral("()");
    return sql;
}

int registerSqlFunctions(sqlite3 *handle)
{
    // Lowering is declared deterministic, which lets SQLite reuse a result for equal input. The
    // UUID function must not be: its call has no arguments, so one value could then serve all rows
    // of a statement. If the first registration fails, the second is not tried.
    const int rc = sqlite3_create_function_v2(handle, unicodeLowerFunction, 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              &unicodeLower, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_create_function_v2(handle, newUuidFunction, 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, &newUuid,
                                      nullptr, nullptr, nullptr);
}

} // namespace db
