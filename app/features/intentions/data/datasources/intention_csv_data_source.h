#pragma once

#include "base/error/failures.h"
#include "base/utils/csv_import_report.h"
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
    // A file's text (decoded, without byte-order mark) through the column mapper into records;
    // refused rows go into `report`. Empty when the text is blank, the screen gone or the
    // mapping cancelled; throws SorviaException with a Polish message otherwise.
    static QList<Intention> importFromText(const QString &text, CsvMappingPrompt *prompt,
                                           CsvImportReport *report = nullptr);
};

} // namespace intentions
