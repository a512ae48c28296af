#pragma once

#include "core/error/failures.h"
#include "features/intentions/domain/entities/intention.h"

#include <QList>
#include <QString>

#include <optional>

class CsvMappingPrompt;

namespace intentions {

// The file dialogs around the intentions CSV.
class IntentionCsvDataSource {
public:
    // The saved path; empty text when the user cancelled the save dialog.
    static Result<QString> exportIntentionsToCsv(const QList<Intention> &intentions,
                                                 const std::optional<QString> &label = std::nullopt);
    // Picks one .csv file and reads its records. Throws SorviaException "Nie wybrano pliku CSV"
    // when no file is chosen; an empty file, a gone screen or a cancelled column mapping give
    // an empty list.
    static QList<Intention> importIntentionsFromCsv(CsvMappingPrompt *prompt);
    // The same for text already read (the bytes of the chosen file).
    static QList<Intention> importFromBytes(const QByteArray &bytes, CsvMappingPrompt *prompt);
};

} // namespace intentions
