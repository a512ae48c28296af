#pragma once

#include "base/error/failures.h"
#include "base/utils/csv_cell_reader.h"
#include "base/utils/csv_codec.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "base/utils/csv_import_report.h"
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

// The columns of `notTaken` (found by exact or normalised name) that the file's header row
// holds: a register knows them and keeps no field for them, so the import names them in its
// summary rather than dropping them unseen.
// The normalised names of a file's header row, as the file has them (before any mapping).
inline QStringList normalizedHeadersOf(const QString &csvText)
{
    const qsizetype end = csvText.indexOf(QLatin1Char('\n'));
    const QString first = end < 0 ? csvText : csvText.left(end);
    const QList<QStringList> rows = CsvCodec::parse(first, CsvCodec::detectSeparator(first));
    QStringList out;
    if (!rows.isEmpty())
        for (const QString &h : CsvCodec::headers(rows.first()))
            out << CsvDynamicMapper::normalize(h);
    return out;
}

inline void noteColumnsNotTaken(const QString &csvText, const QStringList &notTaken, CsvImportReport *report)
{
    if (!report || notTaken.isEmpty())
        return;
    const QStringList present = normalizedHeadersOf(csvText);
    for (const QString &column : notTaken)
        if (present.contains(CsvDynamicMapper::normalize(column)))
            report->noteNotTaken(column);
}

// An age cell: whole years from 0 to 150; anything else stays empty and says so in `warnings`.
inline std::optional<int> ageCell(const std::optional<QString> &value, const QString &column, QStringList &warnings)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    const int age = value->toInt(&ok);
    if (ok && age >= 0 && age <= 150)
        return age;
    warnings << QStringLiteral("Nieprawidłowy wiek w kolumnie \"%1\": \"%2\" – pole pozostaje puste.").arg(column, *value);
    return std::nullopt;
}

// A file's text through the column mapper, then parsed: nothing when the user cancelled the
// mapping, a failure with the message of an empty file or missing columns. The columns of
// `notTaken` the file holds are noted in `report`.
template <typename T>
Result<std::optional<QList<T>>> importMapped(CsvMappingPrompt *prompt, const QString &csvText, const QStringList &official,
                                             const QStringList &optional,
                                             const std::function<QList<T>(const QString &)> &parseText,
                                             const QStringList &notTaken = {}, CsvImportReport *report = nullptr)
{
    try {
        const Result<std::optional<QString>> mapped = CsvDynamicMapper::mapIfNeeded(prompt, csvText, official, optional);
        if (!mapped)
            return fail(mapped.error());
        if (!mapped->has_value())
            return std::optional<QList<T>>();
        QList<T> read = parseText(**mapped);
        noteColumnsNotTaken(csvText, notTaken, report);
        return std::optional<QList<T>>(std::move(read));
    } catch (const SorviaException &e) {
        return fail(LocalFailure(e.message()));
    } catch (const std::exception &e) {
        return fail(LocalFailure(QString::fromUtf8(e.what())));
    }
}

} // namespace register_csv
