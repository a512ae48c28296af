#pragma once

#include "core/domain/parish_configuration.h"
#include "base/error/failures.h"
#include "features/analytics/data/analytics_pdf_generator.h"
#include "features/analytics/domain/analytics_models.h"

#include <QFuture>
#include <QString>

#include <optional>

// The statistics as the A4 report, a semicolon sheet and a Markdown summary for announcements.
class AnalyticsExportService {
public:
    // Composes the report for the parish, then offers it through the save dialog: the chosen
    // path, nothing when cancelled, or the failure of the save. A failed composition fails the future.
    static QFuture<Result<std::optional<QString>>> exportToPdf(AnalyticsPdfGenerator &generator,
                                                               const ComprehensiveAnalyticsData &data,
                                                               const ParishConfiguration &parish);
    static QString pdfFileName(int year, qint64 epochMs);
    // Saves through the save dialog: the chosen path, nothing when cancelled, or the failure.
    static Result<std::optional<QString>> exportToCsv(const ComprehensiveAnalyticsData &data, const QString &parishName);
    static QString buildCsv(const ComprehensiveAnalyticsData &data, const QString &parishName);
    static QString csvFileName(int year, qint64 epochMs);
    static QString generateMarkdownSummary(const ComprehensiveAnalyticsData &data, const QString &parishName);
    // Quoted when it holds ";", a double quote or a line feed.
    static QString escape(const QString &text);
};
