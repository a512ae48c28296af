#pragma once

#include "core/providers/provider_container.h"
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
    // The sheet through the system's print dialog; completes when the dialog is done (true when
    // printed). Errors of making or printing fail the future for the caller to report.
    static QFuture<bool> printZakrystiaSheet(QWidget *context, ProviderContainer &container, const QList<Intention> &intentions,
                                             const QString &parishName);

    static QString documentName() { return QStringLiteral("Intencje_Zakrystia.pdf"); }
};

} // namespace intentions
