#pragma once

#include "kit/capture/scan_ports.h"

#include <QColor>
#include <QString>

// How sure a recognised entry is, as every scan screen shows it.
namespace ocr_confidence {

enum class Band { high, review, correction }; // ≥ 0.90, ≥ 0.75, below

inline Band band(double confidence)
{
    if (confidence >= 0.9)
        return Band::high;
    return confidence >= 0.75 ? Band::review : Band::correction;
}

// Green, gold, or the given error colour.
inline QColor color(double confidence, const QColor &errorColor)
{
    switch (band(confidence)) {
    case Band::high: return QColor(0x10, 0xB9, 0x81);
    case Band::review: return QColor(0xD4, 0xAF, 0x37);
    case Band::correction: break;
    }
    return errorColor;
}

// "78%": the nearest whole per cent.
inline QString percent(double confidence) { return QString::number(qRound(confidence * 100)) + QLatin1Char('%'); }

// An entry needs review when it carries warnings or its confidence is below 0.75.
inline bool needsReview(const ParishRecordDto &entry)
{
    return !entry.validationWarnings.isEmpty() || entry.confidence < 0.75;
}

// "Zatwierdź pewne" picks entries this sure and without warnings.
inline bool isHighConfidence(const ParishRecordDto &entry)
{
    return entry.confidence >= 0.85 && entry.validationWarnings.isEmpty();
}

} // namespace ocr_confidence
