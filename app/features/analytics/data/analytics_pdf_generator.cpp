/*
 * Supplies a generator that refuses each request: its future has already failed with a
 * runtime_error holding a Polish message, so callers meet the refusal through the future they were
 * going to wait on, not as an exception thrown by the call.
 */
#include "features/analytics/data/analytics_pdf_generator.h"

#include <stdexcept>

namespace {

class UnavailableAnalyticsReport : public AnalyticsPdfGenerator {
public:
    QFuture<QByteArray> generateOfficialReportPdf(const ComprehensiveAnalyticsData &, const std::optional<QString> &,
                                                  const std::optional<QString> &, const QString &) override
    {
        return QtFuture::makeExceptionalFuture<QByteArray>(
            std::make_exception_ptr(std::runtime_error("Raport PDF nie jest dostępny w tej wersji.")));
    }
};

} // namespace

const Provider<AnalyticsPdfGenerator> analyticsPdfGeneratorProvider{
    "analyticsPdfGeneratorProvider", [](ProviderContainer &) { return std::make_shared<UnavailableAnalyticsReport>(); }};
