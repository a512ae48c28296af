#include "core/pdf/pdf_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <memory>

namespace pdf {

QFont deviceFont(const PdfFont &font, qreal size, qreal letterSpacing, bool italic)
{
    QFont f(font.family);
    f.setPointSizeF(size);
    f.setBold(font.bold);
    f.setItalic(italic || font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Only the shipped face: a missing glyph must not silently come from another family. No
    // shaping: ligatures ("fi") would reach text extraction and search as single signs.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline | QFont::PreferNoShaping));
    // Qt scales absolute spacing with the device resolution, as it does point sizes.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

namespace {

struct Device {
    QImage image{1, 1, QImage::Format_ARGB32};
    QHash<QString, std::shared_ptr<QFontMetricsF>> metrics;
    Device()
    {
        const int dpm = qRound(deviceDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
};

QFontMetricsF &metricsFor(const PdfFont &font, qreal size, qreal letterSpacing, bool italic)
{
    thread_local Device device;
    const QString key = font.family + QLatin1Char('|') + QString::number(font.bold) + QString::number(italic || font.italic)
                        + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + QString::number(letterSpacing);
    auto it = device.metrics.find(key);
    if (it == device.metrics.end()) {
        if (device.metrics.size() > 512)
            device.metrics.clear();
        it = device.metrics.insert(
            key, std::make_shared<QFontMetricsF>(deviceFont(font, size, letterSpacing, italic), &device.image));
    }
    return **it;
}

} // namespace

qreal TextMeasure::width(const QString &text, const PdfFont &font, qreal size, qreal letterSpacing, bool italic)
{
    if (text.isEmpty())
        return 0;
    return metricsFor(font, size, letterSpacing, italic).horizontalAdvance(text) / deviceScale;
}

FaceMetrics TextMeasure::metrics(const PdfFont &font, qreal size, qreal letterSpacing, bool italic)
{
    const QFontMetricsF &m = metricsFor(font, size, letterSpacing, italic);
    return {m.ascent() / deviceScale, m.descent() / deviceScale, m.horizontalAdvance(QLatin1Char(' ')) / deviceScale};
}

} // namespace pdf
