#pragma once

#include "core/pdf/pdf_document.h"
#include "features/analytics/data/analytics_pdf_generator.h"

#include <QDateTime>

// The official analytics report: diagnosis, sacraments, parish life and the multi-year table on
// as many A4 pages as they need, each with the parish header and "Strona n z N". Holds no state.
class AnalyticsPdfGeneratorService : public AnalyticsPdfGenerator {
public:
    struct Fonts {
        PdfFont regular;
        PdfFont bold;
        PdfFont italic;
    };

    QFuture<QByteArray> generateOfficialReportPdf(const ComprehensiveAnalyticsData &data, const std::optional<QString> &diocese,
                                                  const std::optional<QString> &city, const QString &parishName) override;

    static pdf::Document document(const ComprehensiveAnalyticsData &data, const std::optional<QString> &diocese,
                                  const std::optional<QString> &city, const QString &parishName, const Fonts &fonts,
                                  const QDateTime &generatedAt);
    // fixed(2) of the amount + " zł".
    static QString formatCurrency(double amount);
};
