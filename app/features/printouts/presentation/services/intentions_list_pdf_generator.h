#pragma once

#include "features/intentions/domain/entities/intentions_list_data.h"
#include "core/domain/parish_configuration.h"
#include "features/printouts/domain/pdf_style.h"

#include <QByteArray>
#include <QFuture>

#include <optional>

class PdfGeneratorNotifier;

// The printed plan of the intentions of a period, day by day, in the parish's printout style.
class IntentionsListPdfGenerator {
public:
    // Lays out and encodes on a worker; fonts and images are gathered first on the calling thread.
    static QFuture<QByteArray> compose(const std::optional<ParishConfiguration> &parish, const PdfStyle &style,
                                       const intentions::IntentionsListData &data);

    // The holder's build: its state goes generating → success (saved to a file outside preview
    // mode) or error, whose text the returned future also carries. The last write holds this
    // run's title, subtitle and metadata with its bytes.
    static QFuture<void> generateIntentionsListPdf(PdfGeneratorNotifier &holder, const std::optional<ParishConfiguration> &parish,
                                                   const intentions::IntentionsListData &data);

    static QString subtitle(const intentions::IntentionsListData &data);
    static QString periodInfo(const intentions::IntentionsListData &data);
};
