#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"

#include <QByteArray>
#include <QFuture>
#include <QList>

class QWidget;

namespace intentions {

// The sacristy's A4 schedule of the intentions it is given, grouped by day in the given order,
// with the hour, the text and the orderer of each.
class ZakrystiaIntentionsPdfGenerator {
public:
    static QFuture<QByteArray> generatePdf(const QList<Intention> &intentions, const QString &parishName);
    // The sheet through the system's print dialog (without a printer, the save offered; a
    // failed print said); completes when the dialog is done. An error of making fails the future.
    static QFuture<void> printZakrystiaSheet(QWidget *context, ProviderContainer &container, const QList<Intention> &intentions,
                                             const QString &parishName);

    static QString documentName() { return QStringLiteral("Intencje_Zakrystia.pdf"); }
};

} // namespace intentions
