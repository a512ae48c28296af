#pragma once

#include <QString>

// The SQLite library the program ships with.
class SqliteLibrary {
public:
    static constexpr const char *facilityName = "sqlite_library";

    virtual ~SqliteLibrary() = default;
    virtual QString version() = 0;
};
