#pragma once

#include "features/intentions/domain/entities/intention.h"
#include "core/domain/parish_configuration.h"

#include <QByteArray>
#include <QFuture>

namespace intentions {

// The receipt of one booked intention: a strip for an 80 mm receipt roll or an A6 card, both
// with a QR code of the receipt number, date and parish.
class IntentionReceiptPdfGenerator {
public:
    static QFuture<QByteArray> generate(const Intention &intention, bool thermal, const ParishConfiguration &parish);

    // The first eight characters of the id (all of a shorter one), upper case.
    static QString receiptNumber(const Intention &intention);
    static QString qrPayload(const Intention &intention, const ParishConfiguration &parish);

    // A long intention text is cut at this many lines and ends with "…": the page is fixed.
    static constexpr int rollDescriptionLines = 14;
    static constexpr int cardDescriptionLines = 5;
};

} // namespace intentions
