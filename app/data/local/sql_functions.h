#pragma once

#include <QString>

struct sqlite3;

namespace db {

// Lower-casing that knows every letter, not only ASCII ones, for searches that must find
// stored Polish capitals: unicode_lower(text). The built-in lower() stays as it is.
inline constexpr const char *unicodeLowerFunction = "unicode_lower";

// Registers this program's SQL functions on a freshly opened connection. Returns the SQLite code.
int registerSqlFunctions(sqlite3 *handle);

// A LIKE pattern that finds `text` anywhere, its "%", "_" and "\" taken literally; the
// query adds ESCAPE '\'.
QString likeContainsPattern(const QString &text);

// A new random (version 4) UUID in QUuid's text form, for the ids of rows written by one
// statement over many records: new_uuid(), another at each call.
inline constexpr const char *newUuidFunction = "new_uuid";
const QString &newUuidSql();

} // namespace db
