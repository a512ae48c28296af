/*
 * Moves intentions between memory and CSV text. The export hands the built text to the file saver,
 * and the import sends a file's text through the column mapper before the entity parser turns it
 * into records. Neither direction keeps state; the export returns its errors in the Result,
 * whereas the import throws them.
 */
#include "features/intentions/data/datasources/intention_csv_data_source.h"

#include "base/error/exceptions.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "base/utils/file_names.h"
#include "features/intentions/domain/entities/intention_csv.h"

namespace intentions {

Result<QString> IntentionCsvDataSource::exportIntentionsToCsv(const QList<Intention> &intentions,
                                                              const std::optional<QString> &label)
{
    const auto saved = CrossPlatformFileSaver::saveCsv(IntentionCsv::buildCsvString(intentions),
                                                       csvSuggestedName(QStringLiteral("intencje"), label));
    if (!saved)
        return fail(saved.error());
    return saved->value_or(QString());
}

QList<Intention> IntentionCsvDataSource::importFromText(const QString &text, CsvMappingPrompt *prompt,
                                                       CsvImportReport *report)
{
    // A null prompt passes this test; a prompt that exists but is no longer shown ends the import
    // early.
    if (text.trimmed().isEmpty() || (prompt && !prompt->isShown()))
        return {};
    const auto mapped = CsvDynamicMapper::mapIfNeeded(prompt, text, IntentionCsv::headers(), IntentionCsv::optionalHeaders());
    if (!mapped)
        throw SorviaException(mapped.error().message());
    // Absent or empty mapped text ends the import without an exception.
    if (!*mapped || (*mapped)->isEmpty())
        return {};
    return IntentionCsv::importFromCsv(**mapped, report);
}

} // namespace intentions
