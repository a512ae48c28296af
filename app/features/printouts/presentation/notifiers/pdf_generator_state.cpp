/*
 * Builds the next state from the current one and a patch: it copies the whole state, writes the
 * patch's set members over the copy, then applies the clearing flags, leaving the original
 * untouched.
 */
#include "features/printouts/presentation/notifiers/pdf_generator_state.h"

PdfGeneratorState PdfGeneratorState::copyWith(const Patch &p) const
{
    PdfGeneratorState s = *this;
    if (p.status)
        s.status = *p.status;
    if (p.pdfBytes)
        s.pdfBytes = p.pdfBytes;
    if (p.errorMessage)
        s.errorMessage = p.errorMessage;
    if (p.selectedStyle)
        s.selectedStyle = *p.selectedStyle;
    if (p.generatedFilePath)
        s.generatedFilePath = p.generatedFilePath;
    if (p.title)
        s.title = p.title;
    if (p.subtitle)
        s.subtitle = p.subtitle;
    if (p.metadata)
        s.metadata = p.metadata;
    if (p.progress)
        s.progress = p.progress;
    if (p.progressMessage)
        s.progressMessage = p.progressMessage;
    if (p.isPreviewMode)
        s.isPreviewMode = *p.isPreviewMode;
    if (p.documentLanguage)
        s.documentLanguage = *p.documentLanguage;
    if (p.isSacramentDocument)
        s.isSacramentDocument = *p.isSacramentDocument;
    // The flags come after the assignments, so a patch with both a progress of 0.5 and
    // clearProgress ends with no progress; moved above them, the value would survive.
    if (p.clearBytes)
        s.pdfBytes.reset();
    if (p.clearErrorMessage)
        s.errorMessage.reset();
    if (p.clearGeneratedFilePath)
        s.generatedFilePath.reset();
    if (p.clearProgress)
        s.progress.reset();
    if (p.clearProgressMessage)
        s.progressMessage.reset();
    return s;
}
