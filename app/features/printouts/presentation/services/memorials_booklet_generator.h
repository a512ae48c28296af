#pragma once

#include "core/pdf/pdf_document.h"
#include "core/domain/parish_configuration.h"
#include "features/printouts/domain/memorial_entry.h"

#include <QFuture>

// The memorials booklet ("Księga wypominkowa"): the remembrances grouped under their
// headings, in the order the headings first occur, over as many A4 pages as they need.
class MemorialsBookletGenerator {
public:
    static QFuture<QByteArray> generate(const QList<MemorialEntry> &entries, const ParishConfiguration &configuration);

    static pdf::Document document(const QList<MemorialEntry> &entries, const ParishConfiguration &configuration,
                                  const PdfFont &regular, const PdfFont &bold, const PdfFont &italic);
    // The entries by group label, in first-occurrence order.
    static QList<std::pair<QString, QList<MemorialEntry>>> groups(const QList<MemorialEntry> &entries);
    // The booklets' page footer: the product line and "Strona n z N".
    static pdf::NodePtr pageFooter(const PdfFont &regular, const pdf::PageInfo &page);
};
