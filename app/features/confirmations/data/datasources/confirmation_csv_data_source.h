#pragma once

#include "base/error/failures.h"
#include "features/confirmations/domain/entities/confirmation.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CsvMappingPrompt;

struct CsvImportReport;

namespace confirmations {

// The confirmation CSV: 18 Polish columns with many accepted alternative headers, written with
// "," and CR LF (none after the last row) in UTF-8 with a byte-order mark, read with ";" or ","
// as the first line shows.
class ConfirmationCsvDataSource {
public:
    static const QStringList &columns();
    // The headers that may be absent (so only "Imię", "Nazwisko" and "Data Bierzmowania" are
    // required).
    static const QStringList &optionalColumns();
    static QStringList requiredColumns();

    // The records of a file's text (decoded, without its byte-order mark), in file order.
    // Foreign headers go through the column mapper, asking the prompt (none: no screen);
    // nothing when the user cancels; a failure for an empty file or missing columns.
    static Result<std::optional<QList<Confirmation>>> importConfirmationsFromCsv(const QString &parishId,
                                                                               const QString &csvText,
                                                                               CsvMappingPrompt *prompt,
                                                                               CsvImportReport *report = nullptr);
    // Throws CsvFormatException (the Polish message) on an empty file or missing headers; a row
    // that cannot be read is skipped and logged.
    static QList<Confirmation> parseCsvString(const QString &csvText, const QString &parishId,
                                              CsvImportReport *report = nullptr);
    static QString buildCsv(const QList<Confirmation> &confirmations);
    // The saved path; none when the user cancelled the save dialog.
    static Result<std::optional<QString>> exportConfirmations(const QList<Confirmation> &confirmations,
                                                              const std::optional<QString> &parishName);
    // The header row alone, without a line end. Saved as "szablon_importu_bierzmowania".
    static QString generateEmptyTemplate();
};

} // namespace confirmations
