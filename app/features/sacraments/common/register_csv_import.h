#pragma once

#include "core/error/exceptions.h"
#include "core/error/failures.h"
#include "core/utils/csv_dynamic_mapper.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A register file's records: foreign headers go through the column mapper (asking the prompt;
// none: no screen), then `parse` reads the text. Nothing when the user cancels the mapping; a
// failure carrying the message of an empty file, missing headers or a refused mapping.
template <typename T, typename Parse>
Result<std::optional<QList<T>>> importRegisterCsv(CsvMappingPrompt *prompt, const QString &csvText,
                                                  const QStringList &columns, const QStringList &optionalColumns,
                                                  Parse parse)
{
    const Result<std::optional<QString>> mapped = CsvDynamicMapper::mapIfNeeded(prompt, csvText, columns, optionalColumns);
    if (!mapped)
        return fail(mapped.error());
    if (!mapped->has_value())
        return std::optional<QList<T>>();
    try {
        return std::optional<QList<T>>(parse(**mapped));
    } catch (const SorviaException &e) {
        return fail(LocalFailure(e.message()));
    } catch (const std::exception &e) {
        return fail(LocalFailure(QString::fromUtf8(e.what())));
    }
}
