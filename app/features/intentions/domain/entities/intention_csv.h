#pragma once

#include "base/utils/csv_import_report.h"
#include "features/intentions/domain/entities/intention.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace intentions {

// The intentions CSV: export, the empty import template and the import back into records.
// Comma separated, CR LF between rows and none after the last one.
class IntentionCsv {
public:
    static const QStringList &headers();
    // Columns an import may lack.
    static const QStringList &optionalHeaders();

    static QString generateEmptyTemplate();
    // Header, then one row per record; data cells pass the formula guard.
    static QString buildCsvString(const QList<Intention> &intentions);
    static QStringList toCsvRow(const Intention &intention);
    // Records in file order; nothing is stored. Throws CsvFormatException
    // ("Plik CSV jest pusty lub nieprawidłowy") for a file without a data row. A row whose date
    // does not exist, whose amount is no amount or beyond the bound, or whose text is longer
    // than the form holds is refused into `report` with its line and reason.
    static QList<Intention> importFromCsv(const QString &text, CsvImportReport *report = nullptr);

    static bool parseBool(const std::optional<QString> &text);
    // The shortest text that reads back as the same number, ".0" for whole amounts.
    static QString amountText(double amount);
};

} // namespace intentions
