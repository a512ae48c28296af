/*
 * Converts window rectangles between logical and physical pixels, with a monitor's dpi worked out
 * from Qt's screen figures.
 */
#include "window_geometry.h"

#include <QScreen>
#include <QtMath>

QRect scaledWindowGeometry(QPoint origin, QSize size, int dpi)
{
    const double scale = dpi / 96.0;
    // At 120 dpi the scale is 1.25, so 101 becomes 126 and -101 becomes -126.
    const auto scaled = [scale](int value) { return int(value * scale); };
    return QRect(scaled(origin.x()), scaled(origin.y()), scaled(size.width()), scaled(size.height()));
}

int monitorDpi(const QScreen *screen)
{
    // Qt reports the logical dpi after its own scaling; the ratio brings back the monitor's.
    return screen ? qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()) : 96;
}

QRect deviceIndependentGeometry(const QRect &physical, qreal devicePixelRatio)
{
    // A zero or negative ratio counts as 1, which keeps the division below defined.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const auto logical = [ratio](int value) { return qRound(value / ratio); };
    return QRect(logical(physical.x()), logical(physical.y()), logical(physical.width()),
                 logical(physical.height()));
}
