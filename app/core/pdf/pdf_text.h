#pragma once

#include "base/utils/safe_pdf_font_helper.h"

#include <QFont>
#include <QString>

#include <optional>

namespace pdf {

// Text is measured and drawn at this device resolution, so the face's own advances are
// used (hinting at small pixel sizes would round them) and measure and drawing agree.
inline constexpr int deviceDpi = 1200;
inline constexpr qreal deviceScale = deviceDpi / 72.0;

// The face at `size` points for the device above, letter spacing in points. Always upright: a
// slanted text is the same face leant by `italicSlant` where it is drawn, so a document embeds
// only the shipped faces (asked for an italic, Qt takes whatever oblique the computer has).
QFont deviceFont(const PdfFont &font, qreal size, qreal letterSpacing);

// How far a slanted sign leans to the right per unit of height above its baseline (about 11°,
// as the shipped family's own oblique).
inline constexpr qreal italicSlant = 0.194;

struct FaceMetrics {
    qreal ascent = 0;
    qreal descent = 0;
    qreal spaceWidth = 0;
};

// How far a text's signs reach left and right of its start, above and below its baseline, in
// points.
struct InkReach {
    qreal left = 0;
    qreal right = 0;
    qreal above = 0;
    qreal below = 0;
};

// Measures in points; safe on any thread (each thread measures on its own device). A slanted
// text is as wide and as tall as the upright one; only its ink reaches further.
class TextMeasure {
public:
    static qreal width(const QString &text, const PdfFont &font, qreal size, qreal letterSpacing, bool italic);
    static FaceMetrics metrics(const PdfFont &font, qreal size, qreal letterSpacing, bool italic);
    // Nothing for a text whose signs are shaped together (their shapes are not known one by one).
    static std::optional<InkReach> ink(const QString &text, const PdfFont &font, qreal size, qreal letterSpacing,
                                       bool italic);
};

} // namespace pdf
