/*
 * Splits a text into runs by the face that can draw each sign, so that each span needs only one
 * font. The symbol face is looked up in the installed fonts, and coverage is tested on the same
 * device fonts that text is measured with.
 */
#include "core/pdf/pdf_symbols.h"

#include "core/pdf/pdf_text.h"

#include <QFontDatabase>
#include <QRawFont>

namespace pdf {

std::optional<PdfFont> symbolFont()
{
    static const std::optional<PdfFont> font = [] {
        const QString family = QStringLiteral("Symbola");
        return QFontDatabase::hasFamily(family) ? std::optional<PdfFont>(PdfFont{family, family, true, false, false})
                                                : std::nullopt;
    }();
    return font;
}

QList<Span> withSymbolFallback(const QString &text, const TextStyle &style, const std::optional<PdfFont> &symbols)
{
    if (!symbols)
        return {{text, style}};
    const QRawFont own = QRawFont::fromFont(deviceFont(style.font, style.size, 0));
    const QRawFont other = QRawFont::fromFont(deviceFont(*symbols, style.size, 0));
    TextStyle symbolStyle = style;
    symbolStyle.font = *symbols;
    QList<Span> spans;
    // Whole code points, so an emoji stored as a surrogate pair is tested as one sign.
    const QList<uint> codes = text.toUcs4();
    for (const uint ucs4 : codes) {
        const char32_t code = ucs4;
        const bool selector = code >= 0xFE00 && code <= 0xFE0F;
        // A sign that neither face has stays in the text's own style.
        bool inSymbols = !own.supportsCharacter(uint(code)) && other.supportsCharacter(uint(code));
        // A selector follows the span before it, whatever the faces support: U+2764 U+FE0F stays
        // in one span. At the start of a text it takes the own style.
        if (selector)
            inSymbols = !spans.isEmpty() && spans.last().style.font == *symbols;
        const QString sign = QString::fromUcs4(&code, 1);
        if (!spans.isEmpty() && (spans.last().style.font == *symbols) == inSymbols)
            spans.last().text += sign;
        else
            spans.append({sign, inSymbols ? symbolStyle : style});
    }
    return spans;
}

} // namespace pdf
