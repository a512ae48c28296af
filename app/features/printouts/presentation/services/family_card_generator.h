#pragma once

#include "features/families/presentation/printouts/family_card_pdf.h"
#include "core/domain/parish_configuration.h"

class ProviderContainer;

// The parish card of one household on an A4 page: the family's address and visit, the couple
// at its head, the children and the other residents, and the notes.
class FamilyCardGenerator : public families::FamilyCardPdfGenerator {
public:
    explicit FamilyCardGenerator(ProviderContainer &container) : m_container(container) {}
    QFuture<QByteArray> generateFamilyCard(const QVariantMap &data, const PdfStyle &style) override;

    // The same card for a given parish.
    static QFuture<QByteArray> generate(const QVariantMap &data, const PdfStyle &style, const ParishConfiguration &configuration);

private:
    ProviderContainer &m_container;
};
