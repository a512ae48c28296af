#include "data/local/sql_functions.h"

#include <QString>

#include <sqlite3.h>

#include <string>

namespace db {

namespace {

void unicodeLower(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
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

} // namespace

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

int registerSqlFunctions(sqlite3 *handle)
{
    return sqlite3_create_function_v2(handle, unicodeLowerFunction, 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, &unicodeLower,
                                      nullptr, nullptr, nullptr);
}

} // namespace db
