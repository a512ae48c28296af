#pragma once

#include <QString>

enum class PdfStyleType { classic, modern, minimalist };

// One of the three printout styles; no other value exists.
struct PdfStyle {
    PdfStyleType type = PdfStyleType::modern;
    QString name;
    QString description;
    double baseFontSize = 0;
    double titleFontSize = 0;
    double headerFontSize = 0;
    double lineSpacing = 0;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
    bool showDivider = false;
    bool showHeader = false;
    bool showFooter = false;
    QString primaryColor;
    QString backgroundColor;
    QString accentColor;

    static PdfStyle classic();
    static PdfStyle modern();
    static PdfStyle minimalist();
    // Polish or English name in any letter case; anything else is the modern style.
    static PdfStyle fromString(const QString &text);

    bool operator==(const PdfStyle &) const = default;
};
