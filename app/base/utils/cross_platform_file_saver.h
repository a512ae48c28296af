#pragma once

#include "base/error/failures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Offers exported files through the save dialog and writes them.
class CrossPlatformFileSaver {
public:
    // UTF-8 with a byte-order mark, so spreadsheet programs read Polish letters. The chosen
    // path, nothing when cancelled, or a failure when the file cannot be written.
    static Result<std::optional<QString>> saveCsv(const QString &csvText, const QString &suggestedName);
    static Result<std::optional<QString>> saveBytes(const QByteArray &bytes, const QString &suggestedName,
                                                    const QStringList &extensions, const QString &mimeType);
    // Control characters, "/" and "\" become "_", ".." collapses, blank becomes "plik".
    static QString sanitizeFileName(const QString &name);
};
