#pragma once

#include <QColor>

// `color` taken towards black (on a light background) or white (on a dark one) until text in
// it reaches `minContrast` against `background` (4.5 is what body text needs to be read).
QColor readableOn(const QColor &color, const QColor &background, qreal minContrast = 4.5);
// The contrast ratio of two colours, 1 (none) to 21 (black on white).
qreal contrastRatio(const QColor &a, const QColor &b);
