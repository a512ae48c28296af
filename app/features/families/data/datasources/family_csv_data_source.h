#pragma once

#include "base/error/failures.h"
#include "features/families/domain/entities/family.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct CsvImportReport;

namespace families {

// The family CSV: households only, 13 Polish columns, written with "," and CR LF in UTF-8
// with a byte-order mark, read with ";" or "," as the first line shows. It converts and
// offers the save dialog; it never touches the database.
class FamilyCsvDataSource {
public:
    // The export's header row.
    static const QStringList &headers();
    // The field keys in column order: the template's header row and the import's first choice.
    static const QStringList &fieldKeys();

    // The header row and one row per family; data cells pass the formula guard.
    static QString buildCsv(const QList<Family> &families);
    // Offers the file as "rodziny[_parafia]_YYYYMMDD-HHMM.csv"; the chosen path, nothing when
    // the user cancelled, or the saver's failure.
    static Result<std::optional<QString>> exportFamiliesToCsv(const QList<Family> &families,
                                                              const std::optional<QString> &parishName);
    static QString generateEmptyTemplate();

    // The families of a file's text (decoded, without a byte-order mark), in file order, or
    // the Polish reason the file cannot be read.
    // Each data row is read, skipped (no value) or refused with its line in `report`.
    static Result<QList<Family>> importFamiliesFromCsv(const QString &csvText, const QString &parishId,
                                                       CsvImportReport *report = nullptr);
    // Parsed rows, the first being the header, with the line each starts on (when known).
    // Throws CsvFormatException with fewer than two.
    static QList<Family> parseRows(const QList<QStringList> &rows, const QString &parishId,
                                   CsvImportReport *report = nullptr, const QList<int> &lines = {});
};

} // namespace families
