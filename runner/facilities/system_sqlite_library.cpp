/*
 * Reports the SQLite version found at run time, not the header's.
 */
#include "system_sqlite_library.h"

#include <sqlite3.h>

QString SystemSqliteLibrary::version()
{
    return QString::fromLatin1(sqlite3_libversion());
}
