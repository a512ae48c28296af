/*
 * Measures the contrast of two colours from their relative luminance and shifts a text colour
 * until it can be read on its background.
 */
#include "kit/theme/readable_color.h"

#include <cmath>

namespace {
qreal luminance(const QColor &c)
{
    auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

qreal contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the divisor above zero; black on white gives 1.05 / 0.05 = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readableOn(const QColor &color, const QColor &background, qreal minContrast)
{
    const QColor toward = luminance(background) > 0.4 ? QColor(Qt::black) : QColor(Qt::white);
    QColor c = color;
    c.setAlphaF(1);
    // Each step mixes 5% more into the original colour, so step 5 is 25% and step 20 is pure black
    // or white, returned even if the minimum is still not met.
    for (int step = 1; step <= 20 && contrastRatio(c, background) < minContrast; ++step) {
        const qreal t = step / 20.0;
        c = QColor::fromRgbF(float(color.redF() + (toward.redF() - color.redF()) * t),
                             float(color.greenF() + (toward.greenF() - color.greenF()) * t),
                             float(color.blueF() + (toward.blueF() - color.blueF()) * t));
    }
    return c;
}
