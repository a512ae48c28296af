/*
 * Holds the preset styles and picks one by name. The values in each preset are positional, so
 * their order must match the declaration of PdfStyle.
 */
#include "features/printouts/domain/pdf_style.h"

PdfStyle PdfStyle::classic()
{
    return {PdfStyleType::classic, QStringLiteral("Klasyczny"), QStringLiteral("Tradycyjny styl z ozdobnymi elementami"),
            12, 18, 14, 1.2, 20, 20, 25, 25, true, true, true, QStringLiteral("#102C57"), QStringLiteral("#EADBC8"),
            QStringLiteral("#DAC0A3")};
}

PdfStyle PdfStyle::modern()
{
    return {PdfStyleType::modern, QStringLiteral("Nowoczesny"), QStringLiteral("Czysty i minimalistyczny design"),
            11, 16, 13, 1.4, 15, 15, 20, 20, false, true, false, QStringLiteral("#102C57"), QStringLiteral("#FEFAF6"),
            QStringLiteral("#DAC0A3")};
}

PdfStyle PdfStyle::minimalist()
{
    return {PdfStyleType::minimalist, QStringLiteral("Minimalistyczny"), QStringLiteral("Maksymalna prostota i czytelność"),
            10, 14, 12, 1.6, 10, 10, 15, 15, false, false, false, QStringLiteral("#000000"), QStringLiteral("#FFFFFF"),
            QStringLiteral("#666666")};
}

// Takes the English or Polish name in any letter case, so "KLASYCZNY" gives classic. Spaces are
// not trimmed, and any text that is not matched, an empty one included, falls back to modern
// without an error.
PdfStyle PdfStyle::fromString(const QString &text)
{
    const QString t = text.toLower();
    if (t == QLatin1String("classic") || t == QLatin1String("klasyczny"))
        return classic();
    if (t == QLatin1String("minimalist") || t == QLatin1String("minimalistyczny"))
        return minimalist();
    return modern();
}
