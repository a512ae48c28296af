/*
 * Paints the status icons as vector shapes and starts the white page that carries one.
 * beginStatusPage draws the icon through paintStatusIcon, adds the title and returns the open
 * column, to which the caller adds its own rows.
 */
#include "kit/ui/status_icon.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QPixmap paintStatusIcon(StatusIcon icon, const QColor &color, int size, qreal devicePixelRatio)
{
    // Allocated in device pixels: size 48 at ratio 2 gives 96 by 96. Setting the ratio before
    // painting lets the painter keep working in logical pixels.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 48-unit grid.
    p.scale(size / 48.0, size / 48.0);
    p.setPen(Qt::NoPen);

    switch (icon) {
    case StatusIcon::securityShield: {
        QPainterPath shield;
        shield.moveTo(24, 3);
        shield.lineTo(41, 10);
        shield.lineTo(41, 22);
        shield.cubicTo(41, 33, 33.5, 41.5, 24, 45);
        shield.cubicTo(14.5, 41.5, 7, 33, 7, 22);
        shield.lineTo(7, 10);
        shield.closeSubpath();
        p.setBrush(color);
        p.drawPath(shield);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(22, 13, 4, 15), 1.5, 1.5);
        p.drawEllipse(QRectF(22, 31, 4, 4));
        break;
    }
    case StatusIcon::warningTriangle: {
        p.setBrush(color);
        p.drawPolygon(QPolygonF{QPointF(24, 4), QPointF(46, 43), QPointF(2, 43)});
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(22, 17, 4, 14), 1.5, 1.5);
        p.drawEllipse(QRectF(22, 34, 4, 4));
        break;
    }
    case StatusIcon::cloudOff: {
        QPainterPath cloud;
        // The circles and the rectangle overlap; the default odd-even rule would leave holes where
        // two of them meet.
        cloud.setFillRule(Qt::WindingFill);
        cloud.addEllipse(QPointF(15, 29), 9, 9);
        cloud.addEllipse(QPointF(26, 21), 12, 12);
        cloud.addEllipse(QPointF(36, 29), 9, 9);
        cloud.addRect(QRectF(15, 26, 21, 12));
        p.setBrush(color);
        p.drawPath(cloud);
        // A wider white stroke goes first, so the 3.5 wide slash drawn over it keeps a white gap
        // of about 1.75 on each side against the cloud.
        p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 8), QPointF(40, 44));
        p.setPen(QPen(color, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 6), QPointF(42, 46));
        break;
    }
    case StatusIcon::errorOutline: {
        // The pen is centred on the radius of 19, so the ring covers 17 to 21 and ends at 45 on
        // the 48-unit grid.
        p.setPen(QPen(color, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(24, 24), 19, 19);
        // Without the outline pen, or the exclamation mark would grow by 2 units on every side.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(22, 13, 4, 15), 1.5, 1.5);
        p.drawEllipse(QRectF(22, 31, 4, 4));
        break;
    }
    }
    return pixmap;
}

// The page must not have a layout yet, since the column is installed as its layout. The stretch at
// the top is left unmatched: a caller that wants the content centred ends with a stretch of 1.
QVBoxLayout *beginStatusPage(QWidget *page, StatusIcon icon, const QColor &color, const QString &title)
{
    // Lets a plain QWidget paint the palette's window colour set below.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    // Dark text on this white page whatever the theme's text colour.
    page->setStyleSheet(QStringLiteral("QLabel { color: black; }"));

    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);

    auto *iconLabel = new QLabel;
    iconLabel->setObjectName(QStringLiteral("icon"));
    // Uses the page's pixel ratio at this moment; the pixmap is not painted again if the ratio
    // changes later.
    iconLabel->setPixmap(paintStatusIcon(icon, color, 48, page->devicePixelRatioF()));
    iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(iconLabel);
    column->addSpacing(16);

    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    column->addSpacing(8);
    return column;
}
