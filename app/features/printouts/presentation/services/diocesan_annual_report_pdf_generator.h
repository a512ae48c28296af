#pragma once

#include "features/analytics/domain/diocesan_annual_stats.h"
#include "core/domain/parish_configuration.h"

#include <QByteArray>
#include <QFuture>

namespace certificate_skeleton {
struct Context;
}
namespace pdf {
class Document;
}
struct PdfFont;

// The parish's yearly statistical report for the diocesan curia on one A4 page in the shared
// look: sacraments and funerals, the pastoral state, and the signature lines of the parish
// priest and the dean. The caller holds the bytes; the generator touches no state.
class DiocesanAnnualReportPdfGenerator {
public:
    static QFuture<QByteArray> generate(const ParishConfiguration &configuration, const DiocesanAnnualStats &stats);

    static pdf::Document document(const certificate_skeleton::Context &context, const PdfFont &italic,
                                  const DiocesanAnnualStats &stats);
    // The share of funerals with the last sacraments: one decimal, or "0" without funerals.
    static QString sacramentsPercentage(const DiocesanAnnualStats &stats);
};
