#include "features/intentions/data/datasources/intention_csv_data_source.h"

#include "core/error/exceptions.h"
#include "core/platform/file_selector.h"
#include "core/platform/platform_facilities.h"
#include "core/utils/cross_platform_file_saver.h"
#include "core/utils/csv_dynamic_mapper.h"
#include "core/utils/file_names.h"
#include "features/intentions/domain/entities/intention_csv.h"

#include <QFile>
#include <QStringDecoder>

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

QList<Intention> IntentionCsvDataSource::importIntentionsFromCsv(CsvMappingPrompt *prompt)
{
    const auto selector = PlatformFacilities::instance().get<FileSelector>();
    std::optional<QString> path;
    if (selector)
        path = selector->openFile({QStringLiteral("Wybierz plik CSV"), {}, {}, {{QStringLiteral("CSV"), {QStringLiteral("csv")}}}});
    if (!path || path->isEmpty())
        throw SorviaException(QStringLiteral("Nie wybrano pliku CSV"));
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw SorviaException(QStringLiteral("Nie można odczytać pliku: ") + file.errorString());
    return importFromBytes(file.readAll(), prompt);
}

QList<Intention> IntentionCsvDataSource::importFromBytes(const QByteArray &bytes, CsvMappingPrompt *prompt)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Default);
    QString text = decoder(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.trimmed().isEmpty() || (prompt && !prompt->isShown()))
        return {};
    const auto mapped = CsvDynamicMapper::mapIfNeeded(prompt, text, IntentionCsv::headers(), IntentionCsv::optionalHeaders());
    if (!mapped)
        throw SorviaException(mapped.error().message());
    if (!*mapped || (*mapped)->isEmpty())
        return {};
    return IntentionCsv::importFromCsv(**mapped);
}

} // namespace intentions
