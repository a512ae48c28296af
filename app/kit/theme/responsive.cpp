/*
 * Maps window widths to size classes, page padding and content limits; the widget overloads
 * measure the window around the widget and pass its width to the numeric ones.
 */
#include "kit/theme/responsive.h"

#include <QWidget>

bool isMobile(qreal width) { return width < 600; }
bool isTablet(qreal width) { return width >= 600 && width < 960; }
bool isDesktop(qreal width) { return width >= 960; }

QMargins responsivePagePadding(qreal width, int topInset, int bottomInset)
{
    // A top inset of 20 gives 26, and one of 50 gives 56, cut to 36.
    if (width < 600)
        return {6, qBound(6, topInset + 6, 36), 6, qBound(6, bottomInset + 6, 24)};
    if (width < 960)
        return {14, 18, 14, 12};
    if (width < 1280)
        return {18, 20, 18, 16};
    return {24, 24, 24, 16};
}

std::optional<int> maxContentWidth(qreal width)
{
    if (width < 1280)
        return std::nullopt;
    // From 1280 to 1379 this limit is wider than the window and so has no effect yet.
    if (width < 1600)
        return 1380;
    if (width < 1920)
        return 1480;
    return 1600;
}

QSize screenSize(const QWidget *context)
{
    const QWidget *window = context ? context->window() : nullptr;
    // Without a widget the size is invalid, with width -1, so the callers below treat it as
    // mobile.
    return window ? window->size() : QSize();
}

qreal screenWidth(const QWidget *context) { return screenSize(context).width(); }
bool isMobile(const QWidget *context) { return isMobile(screenWidth(context)); }
bool isTablet(const QWidget *context) { return isTablet(screenWidth(context)); }
bool isDesktop(const QWidget *context) { return isDesktop(screenWidth(context)); }
// A desktop window has no safe-area insets.
QMargins responsivePagePadding(const QWidget *context) { return responsivePagePadding(screenWidth(context)); }
std::optional<int> maxContentWidth(const QWidget *context) { return maxContentWidth(screenWidth(context)); }
