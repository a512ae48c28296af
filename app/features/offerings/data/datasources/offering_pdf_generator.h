#pragma once

#include "features/offerings/domain/repositories/offering_repository.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>

class ProviderContainer;
class QWidget;

namespace offerings {

struct OfferingReportInput {
    Totals byCategory;
    Totals byPaymentMethod;
    QHash<QString, QString> categoryNames;
    QDateTime start;
    QDateTime end;
    QList<OfferingEntity> offerings;
    QString parishName;
    double total = 0;
};

// The printable report of a period: a summary page, then the offerings 25 to a page.
class OfferingPdfGenerator {
public:
    static constexpr int rowsPerPage = 25;

    static QByteArray generateReport(const OfferingReportInput &input);
    // Hands the report to the print dialog (without a printer, the save offered); completes when
    // the dialog is closed.
    static QFuture<void> previewReport(ProviderContainer &container, QWidget *context, const OfferingReportInput &input);
    // raport_ofiar_parishslug_YYYYMMDD-HHMM.pdf
    static QString reportFileName(const OfferingReportInput &input, const QDateTime &now = QDateTime::currentDateTime());
};

} // namespace offerings
