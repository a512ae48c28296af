#pragma once

#include "base/error/failures.h"
#include "features/first_communions/domain/entities/first_communion.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CsvMappingPrompt;

struct CsvImportReport;

namespace first_communions {

// The first communion CSV: 23 Polish columns, written with "," and CR LF in UTF-8 with a
// byte-order mark, read with ";" or "," as the first line shows.
class FirstCommunionCsvDataSource {
public:
    static const QStringList &columns();
    // "Imię", "Nazwisko", "Data I Komunii", "Numer Świadectwa".
    static const QStringList &requiredColumns();
    // What the column mapper offers as optional (25 names).
    static const QStringList &optionalColumns();
    // The required columns missing from a header row, in the official order.
    static QStringList missingHeaders(const QStringList &headers);

    // The records of a file's text (decoded, without its byte-order mark), in file order.
    // Foreign headers go through the column mapper, asking the prompt (none: no screen);
    // nothing when the user cancels; a failure for an empty file or missing columns.
    static Result<std::optional<QList<FirstCommunion>>> importFirstCommunionsFromCsv(const QString &parishId,
                                                                                     const QString &csvText,
                                                                                     CsvMappingPrompt *prompt,
                                                                                     CsvImportReport *report = nullptr);
    // Throws CsvFormatException (the Polish message) on an empty file or missing headers; a
    // row that cannot be read is skipped and logged.
    static QList<FirstCommunion> parseCsvString(const QString &csvText, const QString &parishId,
                                                CsvImportReport *report = nullptr);
    // The saved path; none when the user cancelled the save dialog.
    static Result<std::optional<QString>> exportFirstCommunions(const QList<FirstCommunion> &records,
                                                                const std::optional<QString> &parishName);
    static QString buildCsv(const QList<FirstCommunion> &records);
    // The header row alone. Saved as "szablon_importu_pierwsza_komunia".
    static QString generateEmptyTemplate();
};

} // namespace first_communions
