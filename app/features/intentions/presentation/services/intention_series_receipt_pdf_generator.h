#pragma once

#include "features/intentions/domain/entities/intention_receipt_data.h"
#include "core/domain/parish_configuration.h"

#include <QByteArray>
#include <QFuture>

namespace intentions {

// The A4 receipt of a series of Masses (Gregorian, supplicatory, collective) in the parish's
// certificate frame, Polish or Latin ("la"), with the planned dates as a grid.
class IntentionSeriesReceiptPdfGenerator {
public:
    static QFuture<QByteArray> generate(const ParishConfiguration &parish, const IntentionReceiptData &data,
                                        const QString &documentLanguage = QStringLiteral("pl"));

    // The title the holder shows for the receipt of that series.
    static QString previewTitle(IntentionSeriesType type);
};

} // namespace intentions
