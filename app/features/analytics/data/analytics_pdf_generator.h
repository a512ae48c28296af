#pragma once

#include "base/providers/provider_container.h"
#include "features/analytics/domain/analytics_models.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

// Composes the official A4 analytics report. The future fails with the reason when no report
// can be made.
class AnalyticsPdfGenerator {
public:
    virtual ~AnalyticsPdfGenerator() = default;
    virtual QFuture<QByteArray> generateOfficialReportPdf(const ComprehensiveAnalyticsData &data,
                                                          const std::optional<QString> &diocese,
                                                          const std::optional<QString> &city, const QString &parishName) = 0;
};

// The printouts' report in the program; until it is installed, a refusal.
extern const Provider<AnalyticsPdfGenerator> analyticsPdfGeneratorProvider;
