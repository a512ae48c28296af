#pragma once

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QRect>
#include <QString>

// The splash page's look: its background, the logo and where the column sits. The program
// draws the background and the logo itself before the module is loaded, from these same
// values, so that the page takes over without the logo moving.
namespace SplashMark {

// Relative to the data folder.
inline constexpr const char *logoAsset = "assets/images/sorvia.png";
inline constexpr int logoSide = 76;
inline constexpr qreal logoRadius = 18;
inline constexpr int indicatorSide = 32;
// Line boxes of the name (bold 18 px) and the subtitle (12.5 px), fixed so that the column's
// place does not depend on the fonts.
inline constexpr int nameHeight = 22;
inline constexpr int subtitleHeight = 16;
inline constexpr int margin = 24;

inline QColor background(bool dark) { return dark ? QColor(0x0D, 0x1B, 0x2A) : QColor(0x10, 0x2C, 0x57); }

// The logo's soft shadow.
inline QGraphicsDropShadowEffect *makeLogoShadow(QObject *parent)
{
    auto *shadow = new QGraphicsDropShadowEffect(parent);
    shadow->setColor(QColor(0, 0, 0, 77));
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(24);
    return shadow;
}

// The column's rows on a page of the size, centred, top to bottom.
struct Column {
    QRect logo;
    QRect indicator;
    int nameTop = 0;
    int subtitleTop = 0;
};

inline Column column(QSize page)
{
    constexpr int height = logoSide + 18 + indicatorSide + 16 + nameHeight + 4 + subtitleHeight;
    const int top = qMax(margin, (page.height() - height) / 2);
    const int centre = page.width() / 2;
    Column c;
    c.logo = QRect(centre - logoSide / 2, top, logoSide, logoSide);
    c.indicator = QRect(centre - indicatorSide / 2, c.logo.bottom() + 1 + 18, indicatorSide, indicatorSide);
    c.nameTop = c.indicator.bottom() + 1 + 16;
    c.subtitleTop = c.nameTop + nameHeight + 4;
    return c;
}

} // namespace SplashMark
