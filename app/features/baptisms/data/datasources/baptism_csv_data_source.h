#pragma once

#include "base/error/failures.h"
#include "features/baptisms/domain/entities/baptism.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CsvMappingPrompt;

struct CsvImportReport;

namespace baptisms {

// The baptism CSV: 24 Polish columns, written with "," and CR LF (none after the last row)
// in UTF-8 with a byte-order mark, read with ";" or "," as the first line shows.
class BaptismCsvDataSource {
public:
    static const QStringList &columns();
    // What the export writes: the 24 columns, then the act's other fields (birth date, the
    // parents' and godparents' ages, addresses and religions) under the names the import reads.
    static const QStringList &exportColumns();
    // The 18 columns an import needs.
    static const QStringList &requiredColumns();
    // What the column mapper offers as optional (27 names).
    static const QStringList &optionalColumns();

    // The records of a file's text (decoded, without its byte-order mark), in file order.
    // Foreign headers go through the column mapper, asking the prompt (none: no screen);
    // nothing when the user cancels; a failure for an empty file or missing columns.
    static Result<std::optional<QList<Baptism>>> importBaptismsFromCsv(const QString &parishId, const QString &csvText,
                                                                       CsvMappingPrompt *prompt,
                                                                       CsvImportReport *report = nullptr);
    // Throws CsvFormatException (the Polish message) on an empty file or missing headers; a
    // row that cannot be read is refused with its line in `report`.
    static QList<Baptism> parseCsvString(const QString &csvText, const QString &parishId,
                                         CsvImportReport *report = nullptr);
    // The saved path; none when the user cancelled the save dialog.
    static Result<std::optional<QString>> exportBaptismsToCsv(const QList<Baptism> &baptisms,
                                                              const std::optional<QString> &parishName,
                                                              const QString &parishAddress = {});
    // The place of birth is written as the office entered it: none where the record holds the
    // parish itself, by its name or its address (see BirthPlaceReader).
    static QString buildCsvString(const QList<Baptism> &baptisms, const std::optional<QString> &parishName = std::nullopt,
                                  const QString &parishAddress = {});
    // The header row alone, without a line end. Saved as "szablon_importu_chrzty".
    static QString generateEmptyTemplate();
};

} // namespace baptisms
