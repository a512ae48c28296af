#pragma once

#include <QHash>
#include <QString>

#include <expected>

// Reader of environment files in the common dotenv conventions.
class DotEnv {
public:
    using Values = QHash<QString, QString>;

    // The key-value pairs of a file's text; the first value of a repeated key counts.
    static Values parse(const QString &text);

    // Reads a file. A missing or empty file gives no values; a file that exists but cannot be
    // read gives the reason.
    static std::expected<Values, QString> readFile(const QString &path);
};
