#pragma once

#include "core/error/failures.h"
#include "core/utils/csv_cell_reader.h"
#include "core/utils/csv_codec.h"
#include "core/utils/csv_dynamic_mapper.h"
#include "core/utils/csv_parser_utils.h"
#include "core/utils/secure_logger.h"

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
// skipped, a row that cannot be read logged under `rowError` + its number and left out.
template <typename T>
QList<T> parse(const QString &csvText, const QStringList &required, const QString &rowError,
               const std::function<T(const RegisterCsvCells &)> &readRow)
{
    const QString text = CsvCodec::normalizeLineEnds(csvText);
    const QList<QStringList> table = CsvCodec::parse(text, CsvCodec::detectSeparator(text));
    if (table.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    const QStringList headers = CsvCodec::headers(table.first());
    QStringList missing;
    for (const QString &column : required)
        if (!headers.contains(column))
            missing << column;
    if (!missing.isEmpty())
        throw CsvFormatException(QStringLiteral("Brakujące wymagane nagłówki w pliku CSV: ") + missing.join(QStringLiteral(", ")));
    RegisterCsvCells reader(headers);
    QList<T> out;
    for (qsizetype i = 1; i < table.size(); ++i) {
        const QStringList &cells = table.at(i);
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString &c) { return c.trimmed().isEmpty(); }))
            continue;
        reader.setRow(&cells);
        try {
            out.append(readRow(reader));
        } catch (const std::exception &e) {
            const auto *own = dynamic_cast<const SorviaException *>(&e);
            SecureLoggerImpl::write(rowError + QString::number(i + 1) + QStringLiteral(": ") +
                                    (own ? own->message() : QString::fromUtf8(e.what())));
        }
    }
    return out;
}

// A file's text through the column mapper, then parsed: nothing when the user cancelled the
// mapping, a failure with the message of an empty file or missing columns.
template <typename T>
Result<std::optional<QList<T>>> importMapped(CsvMappingPrompt *prompt, const QString &csvText, const QStringList &official,
                                             const QStringList &optional,
                                             const std::function<QList<T>(const QString &)> &parseText)
{
    const Result<std::optional<QString>> mapped = CsvDynamicMapper::mapIfNeeded(prompt, csvText, official, optional);
    if (!mapped)
        return fail(mapped.error());
    if (!mapped->has_value())
        return std::optional<QList<T>>();
    try {
        return std::optional<QList<T>>(parseText(**mapped));
    } catch (const SorviaException &e) {
        return fail(LocalFailure(e.message()));
    } catch (const std::exception &e) {
        return fail(LocalFailure(QString::fromUtf8(e.what())));
    }
}

} // namespace register_csv
