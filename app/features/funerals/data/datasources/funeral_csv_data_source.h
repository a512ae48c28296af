#pragma once

#include "base/error/failures.h"
#include "base/utils/csv_codec.h"
#include "features/funerals/domain/entities/funeral.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CsvMappingPrompt;

struct CsvImportReport;

namespace funerals {

// The funeral CSV: 21 Polish columns (five required), written with "," and CR LF (none after
// the last row) in UTF-8 with a byte-order mark, read with ";" or "," as the first line shows.
class FuneralCsvDataSource {
public:
    static const QStringList &columns();
    // What the export writes: the 21 columns, then the online switches.
    static const QStringList &exportColumns();
    static const QStringList &requiredColumns();
    // What a file may lack: the 16 optional columns and three read into the notes.
    static const QStringList &optionalColumns();

    // The records of a file's text (decoded, without its byte-order mark), in file order.
    // Foreign headers go through the column mapper, asking the prompt (none: no screen);
    // nothing when the user cancels; a failure for an empty file or missing headers.
    static Result<std::optional<QList<Funeral>>> importFuneralsFromCsv(const QString &parishId, const QString &csvText,
                                                                       CsvMappingPrompt *prompt,
                                                                       CsvImportReport *report = nullptr);
    // Throws CsvFormatException (the Polish message) for an empty file or missing headers; a
    // row that cannot be read is refused with its line in `report`. Cells lose the formula guard
    // of an export; a date given but unreadable refuses the row, or in an optional column stays
    // empty with a warning.
    static QList<Funeral> parseCsvString(const QString &csvText, const QString &parishId,
                                         CsvImportReport *report = nullptr);
    // The required headers that `headers` lacks, in column order (exact comparison).
    static QStringList missingHeaders(const QStringList &headers);

    // The saved path; none when the user cancelled the save dialog.
    static Result<std::optional<QString>> exportFuneralsToCsv(const QList<Funeral> &funerals,
                                                              const std::optional<QString> &parishName);
    static QString buildCsvString(const QList<Funeral> &funerals);
    // The header row alone, without a line end. Saved as "szablon_importu_pogrzeby".
    static QString generateEmptyTemplate();
};

} // namespace funerals
