/*
 * Provides a stand-by card generator whose future is already failed, so callers meet the refusal
 * in the same way as any failed print.
 */
#include "features/families/presentation/printouts/family_card_pdf.h"

#include <stdexcept>

namespace families {

namespace {

class UnavailableFamilyCard : public FamilyCardPdfGenerator {
public:
    QFuture<QByteArray> generateFamilyCard(const QVariantMap &, const PdfStyle &) override
    {
        // An exceptional future, not a throw, so the caller's continuation handles it.
        return QtFuture::makeExceptionalFuture<QByteArray>(
            std::make_exception_ptr(std::runtime_error("Wydruk karty rodziny nie jest dostępny w tej wersji.")));
    }
};

} // namespace

const Provider<FamilyCardPdfGenerator> familyCardPdfGeneratorProvider{
    "familyCardPdfGeneratorProvider", [](ProviderContainer &) { return std::make_shared<UnavailableFamilyCard>(); }};

} // namespace families
