#pragma once

#include <QMargins>
#include <QSize>

#include <optional>

class QWidget;

// Width classes of the window: mobile below 600, tablet from 600 to below 960, desktop
// from 960.
bool isMobile(qreal width);
bool isTablet(qreal width);
bool isDesktop(qreal width);

// The page padding for a window width; below 600 the safe-area insets count, limited to
// 6..36 at the top and 6..24 at the bottom.
QMargins responsivePagePadding(qreal width, int topInset = 0, int bottomInset = 0);
// The widest a page's content may be; none means unbounded.
std::optional<int> maxContentWidth(qreal width);

// The same, for the window that holds `context`.
QSize screenSize(const QWidget *context);
qreal screenWidth(const QWidget *context);
bool isMobile(const QWidget *context);
bool isTablet(const QWidget *context);
bool isDesktop(const QWidget *context);
QMargins responsivePagePadding(const QWidget *context);
std::optional<int> maxContentWidth(const QWidget *context);
