#pragma once

#include "features/families/presentation/printouts/family_card_pdf.h"

// The family details page's card: the parish card file page of the household, in the
// printout style the holder has selected.
class FamilyCardGenerator : public families::FamilyCardPdfGenerator {
public:
    // Fails with "Błąd generowania kartoteki rodziny: " and the cause.
    QFuture<QByteArray> generateFamilyCard(const QVariantMap &data, const PdfStyle &style) override;
};
