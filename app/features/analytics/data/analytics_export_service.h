#pragma once

#include "core/error/failures.h"
#include "features/analytics/domain/analytics_models.h"

#include <QString>

#include <optional>

// The statistics as a semicolon sheet and as a Markdown summary for announcements.
class AnalyticsExportService {
public:
    // Saves through the save dialog: the chosen path, nothing when cancelled, or the failure.
    static Result<std::optional<QString>> exportToCsv(const ComprehensiveAnalyticsData &data, const QString &parishName);
    static QString buildCsv(const ComprehensiveAnalyticsData &data, const QString &parishName);
    static QString csvFileName(int year, qint64 epochMs);
    static QString generateMarkdownSummary(const ComprehensiveAnalyticsData &data, const QString &parishName);
    // Quoted when it holds ";", a double quote or a line feed.
    static QString escape(const QString &text);
};
