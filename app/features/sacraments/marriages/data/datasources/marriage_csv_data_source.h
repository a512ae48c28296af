#pragma once

#include "base/error/failures.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CsvMappingPrompt;

struct CsvImportReport;

namespace marriages {

// The marriage CSV: 20 Polish columns (and the older 13-column layout on import), written
// with "," and CR LF (none after the last row) in UTF-8 with a byte-order mark, read with
// ";" or "," as the first line shows.
class MarriageCsvDataSource {
public:
    static const QStringList &columns();
    // What the export writes: the 20 columns, then the banns' dates ("; " between them).
    static const QStringList &exportColumns();
    // The six columns an import needs.
    static const QStringList &requiredColumns();
    // What the column mapper offers as optional (22 names).
    static const QStringList &optionalColumns();
    // The older layout, recognised by exactly these headers in this order.
    static const QStringList &legacyColumns();

    // The records of a file's text (decoded, without its byte-order mark), in file order.
    // Foreign headers go through the column mapper, asking the prompt (none: no screen);
    // nothing when the user cancels; a failure for an empty file or missing columns.
    static Result<std::optional<QList<Marriage>>> importMarriagesFromCsv(const QString &parishId,
                                                                         const QString &csvText,
                                                                         CsvMappingPrompt *prompt,
                                                                         CsvImportReport *report = nullptr);
    // Throws CsvFormatException (the Polish message) on an empty file or missing headers; a
    // row that cannot be read is left out and logged.
    static QList<Marriage> parseCsvString(const QString &csvText, const QString &parishId,
                                          CsvImportReport *report = nullptr);
    // The saved path; none when the user cancelled the save dialog.
    static Result<std::optional<QString>> exportMarriagesToCsv(const QList<Marriage> &marriages,
                                                               const std::optional<QString> &parishName);
    static QString buildCsvString(const QList<Marriage> &marriages);
    // The header row alone, without a line end. Saved as "szablon_importu_malzenstwa".
    static QString generateEmptyTemplate();

    static bool isLegacyHeader(const QStringList &headers);
    // The required headers the row lacks, in layout order.
    static QStringList missingHeaders(const QStringList &headers);
};

} // namespace marriages
