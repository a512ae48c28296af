#pragma once

#include "base/providers/provider_container.h"
#include "features/printouts/domain/pdf_style.h"

#include <QByteArray>
#include <QFuture>
#include <QVariantMap>

namespace families {

// Makes the printed family card from the details page's data map ("surname", "address",
// "phone", "visitDate", "notes", "couples", "otherResidents"). The future fails with the
// reason when no card can be made.
class FamilyCardPdfGenerator {
public:
    virtual ~FamilyCardPdfGenerator() = default;
    virtual QFuture<QByteArray> generateFamilyCard(const QVariantMap &data, const PdfStyle &style) = 0;
};

// The printouts' family card in the program; until it is installed, a refusal.
extern const Provider<FamilyCardPdfGenerator> familyCardPdfGeneratorProvider;

} // namespace families
