#pragma once

#include "features/intentions/domain/entities/intention.h"
#include "core/domain/parish_configuration.h"
#include "features/intentions/domain/services/series_offering.h"

#include <QByteArray>
#include <QFuture>

namespace intentions {

// The receipt of one booked intention: a strip for an 80 mm receipt roll or an A6 card, both
// with a QR code of the receipt number, date and parish. A Mass of a series shows the offering
// taken for the whole series (`series`), not the Mass's share of it.
class IntentionReceiptPdfGenerator {
public:
    static QFuture<QByteArray> generate(const Intention &intention, bool thermal, const ParishConfiguration &parish,
                                        const std::optional<SeriesOffering> &series = std::nullopt);
    // "Stypendium: " or, for a series, "Stypendium za 30 Mszy: ".
    static QString stipendLabel(const std::optional<SeriesOffering> &series);

    // The first eight characters of the id (all of a shorter one), upper case.
    static QString receiptNumber(const Intention &intention);
    static QString qrPayload(const Intention &intention, const ParishConfiguration &parish);

    // A long intention text is cut at this many lines and ends with "…": the page is fixed.
    static constexpr int rollDescriptionLines = 14;
    static constexpr int cardDescriptionLines = 5;
};

} // namespace intentions
