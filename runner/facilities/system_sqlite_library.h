#pragma once

#include "base/platform/sqlite_library.h"

// The SQLite library the program is linked with.
class SystemSqliteLibrary : public SqliteLibrary {
public:
    QString version() override;
};
