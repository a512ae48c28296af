#pragma once

#include "core/pdf/pdf_document.h"
#include "features/printouts/domain/pdf_style.h"

#include <QByteArray>
#include <QVariantMap>

// The family's page of the parish card file ("KARTOTEKA PARAFIALNA"), laid out like the paper
// card: what the system cannot fill stays blank for handwriting, and the tables keep their
// fixed number of lines. One A4 page per married couple. Composes on the calling thread.
class FamilyParishCardGenerator {
public:
    // Throws when the style's colour holds six characters that are not hexadecimal.
    static pdf::Document document(const QVariantMap &family, const PdfStyle &style, const PdfFont &regular,
                                  const PdfFont &bold);
    static QByteArray generate(const QVariantMap &family, const PdfStyle &style, const PdfFont &regular,
                               const PdfFont &bold);

    static QString personName(const QVariant &person);
    // The year of a date value or of ISO date text; empty for anything else.
    static QString yearOf(const QVariant &value);
    // dd.MM.yyyy in local time; empty for anything that is not a date.
    static QString fmtDate(const QVariant &value);
};
