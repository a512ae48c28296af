#pragma once

#include "base/error/failures.h"
#include "base/utils/csv_import_report.h"
#include "features/offerings/domain/repositories/offering_repository.h"

#include <QHash>

class CsvMappingPrompt;

namespace offerings {

// The offerings register's CSV files: the book of a period, the summary, the import template
// and the import. ";" between fields, CR LF between rows and none after the last.
class OfferingCsvDatasource {
public:
    static const QStringList &headers();
    static const QStringList &optionalHeaders();

    static QString buildCsvString(const QList<OfferingEntity> &offerings, const QHash<QString, QString> &categoryNames);
    static QString buildSummaryCsvString(const Totals &byCategory, const Totals &byPaymentMethod, const QDateTime &start,
                                         const QDateTime &end, double total);
    static QString generateEmptyTemplate();

    // The saved path, an empty text when the user cancelled, or a failure.
    static Result<QString> exportToCsv(const QList<OfferingEntity> &offerings,
                                       const QHash<QString, QString> &categoryNames, const QString &parishName);
    static Result<QString> exportSummaryToCsv(const Totals &byCategory, const Totals &byPaymentMethod,
                                              const QDateTime &start, const QDateTime &end, const QString &parishName,
                                              double total);

    // The offerings of a file's text (decoded, without byte-order mark), stored nowhere. A row
    // whose amount or date cannot be read, or whose category is none of `categoryIds` (name →
    // id, letter case aside), is refused into `report`; a row without a category gets "Ogólna"
    // when there is one. Empty when the user cancelled the column
    // mapping; throws with a Polish message for a file without data rows.
    static QList<OfferingEntity> importOfferingsFromCsv(const QString &parishId, const QString &text,
                                                        const QHash<QString, QString> &categoryIds,
                                                        CsvMappingPrompt *prompt, CsvImportReport *report = nullptr);
    // The amount of an import cell: "1 234,50 zł", "PLN 1234.50"; nothing when unreadable.
    static std::optional<double> parseImportAmount(const QString &text);
    static PaymentMethod parseImportMethod(const QString &text);
};

} // namespace offerings
