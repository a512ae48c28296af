#pragma once

#include "core/error/failures.h"
#include "core/utils/csv_cell_reader.h"
#include "core/utils/csv_codec.h"
#include "core/utils/csv_dynamic_mapper.h"
#include "core/utils/csv_import_report.h"
#include "core/utils/csv_parser_utils.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

// The cells of a register's CSV, freed of the formula guard an export put in front of them.
class RegisterCsvCells : public CsvCellReader {
public:
    explicit RegisterCsvCells(const QStringList &headers) : CsvCellReader(headers, true) {}
};

namespace register_csv {

// The records of a register's CSV text in file order: ";" or "," as the first line shows,
// the required headers checked (a CsvFormatException with the Polish message), blank rows
// skipped, a row that cannot be read refused with its line in `report`.
template <typename T>
QList<T> parse(const QString &csvText, const QStringList &required, CsvImportReport *report,
               const std::function<T(const RegisterCsvCells &, QStringList &warnings)> &readRow)
{
    const CsvTable table = readCsvTable(csvText);
    if (table.rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    const QStringList headers = CsvCodec::headers(table.rows.first());
    QStringList missing;
    for (const QString &column : required)
        if (!headers.contains(column))
            missing << column;
    if (!missing.isEmpty())
        throw CsvFormatException(QStringLiteral("Brakujące wymagane nagłówki w pliku CSV: ") + missing.join(QStringLiteral(", ")));
    RegisterCsvCells reader(headers);
    return readCsvRows<T>(table, report, [&](const QStringList &cells, QStringList &warnings) {
        reader.setRow(&cells);
        return readRow(reader, warnings);
    });
}

// A file's text through the column mapper, then parsed: nothing when the user cancelled the
// mapping, a failure with the message of an empty file or missing columns.
template <typename T>
Result<std::optional<QList<T>>> importMapped(CsvMappingPrompt *prompt, const QString &csvText, const QStringList &official,
                                             const QStringList &optional,
                                             const std::function<QList<T>(const QString &)> &parseText)
{
    try {
        const Result<std::optional<QString>> mapped = CsvDynamicMapper::mapIfNeeded(prompt, csvText, official, optional);
        if (!mapped)
            return fail(mapped.error());
        if (!mapped->has_value())
            return std::optional<QList<T>>();
        return std::optional<QList<T>>(parseText(**mapped));
    } catch (const SorviaException &e) {
        return fail(LocalFailure(e.message()));
    } catch (const std::exception &e) {
        return fail(LocalFailure(QString::fromUtf8(e.what())));
    }
}

} // namespace register_csv
