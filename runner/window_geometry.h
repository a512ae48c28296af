#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

// The window's place and size in physical pixels: the logical values times dpi / 96,
// each truncated towards zero.
QRect scaledWindowGeometry(QPoint origin, QSize size, int dpi);

// Dots per inch of the monitor (96 = 100 %); 96 without a screen.
int monitorDpi(const QScreen *screen);

// Physical pixels back to Qt's device-independent ones on a screen of that pixel ratio.
QRect deviceIndependentGeometry(const QRect &physical, qreal devicePixelRatio);
