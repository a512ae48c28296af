/*
 * Draws the family card within the call itself, with the shared regular and bold fonts, and hands
 * it back in a finished future.
 */
#include "features/printouts/presentation/services/family_card_generator.h"

#include "base/utils/safe_pdf_font_helper.h"
#include "features/printouts/data/generators/family_parish_card_generator.h"

#include <stdexcept>

QFuture<QByteArray> FamilyCardGenerator::generateFamilyCard(const QVariantMap &data, const PdfStyle &style)
{
    try {
        SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
        return QtFuture::makeReadyFuture(
            FamilyParishCardGenerator::generate(data, style, fonts.loadRegularFont(), fonts.loadBoldFont()));
    } catch (const std::exception &e) {
        // Font loading is inside the try as well, so its failure also arrives through the future.
        return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::runtime_error(
            (QStringLiteral("Błąd generowania kartoteki rodziny: ") + QString::fromUtf8(e.what())).toStdString())));
    }
}
