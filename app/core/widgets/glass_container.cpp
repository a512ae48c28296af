#include "core/widgets/glass_container.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_kit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

GlassContainer::GlassContainer(QWidget *child, Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("glassContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(style.margin + style.padding);
    if (child)
        layout->addWidget(child);
}

void GlassContainer::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect outer = rect().marginsRemoved(m_style.margin);
    const QRectF box = QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_style.borderRadius;
    // The theme's colours, not the palette: under a style sheet the palette is the
    // application's plain one.
    const SorviaTheme theme = themeOf(this);
    QColor fill = theme.colors.surface;
    fill.setAlphaF(m_style.opacity);
    QColor border = theme.colors.onSurface;
    border.setAlphaF(0.10);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);

    // A card as large as a page is painted in parts with the pixels of the whole shape: the
    // rows that hold the corners as the shape itself, the straight sides as their columns, the
    // inside as a plain fill; a scrolled list inside repaints only the plain fill.
    const int cornerRows = int(std::ceil(radius)) + 2;
    const int reach = 2 * cornerRows + 4; // a part's far corners lie beyond its clip
    if (radius <= 0 || outer.width() < 2 * reach || outer.height() < 2 * reach) {
        widget_kit::paintInBands(p, outer, [&] { p.drawRoundedRect(box, radius, radius); });
        return;
    }
    const QRect exposed = event->rect() & outer;
    const QRect top(outer.left(), outer.top(), outer.width(), cornerRows);
    if (top.intersects(exposed))
        widget_kit::paintInBands(p, top & exposed, [&] {
            p.drawRoundedRect(QRectF(box.left(), box.top(), box.width(), reach), radius, radius);
        });
    const QRect bottom(outer.left(), outer.bottom() - cornerRows + 1, outer.width(), cornerRows);
    if (bottom.intersects(exposed))
        widget_kit::paintInBands(p, bottom & exposed, [&] {
            p.drawRoundedRect(QRectF(box.left(), box.bottom() - reach, box.width(), reach), radius, radius);
        });
    const QRect middle = QRect(outer.left(), top.bottom() + 1, outer.width(), bottom.top() - top.bottom() - 1) & exposed;
    if (middle.isEmpty())
        return;
    // The outer column of each side: the shape's half-covered edge, then the line over it; a
    // general path, so that it is covered as the shape's own edge is.
    QPainterPath sides;
    const qreal from = middle.top() - 2, to = middle.bottom() + 3;
    for (const auto &[left, right] : {std::pair{box.left(), box.left() + 0.5}, std::pair{box.right() - 0.5, box.right()}}) {
        sides.moveTo(left, from);
        sides.lineTo(right, from);
        sides.lineTo(right, (from + to) / 2);
        sides.lineTo(right, to);
        sides.lineTo(left, to);
        sides.closeSubpath();
    }
    p.setPen(Qt::NoPen);
    widget_kit::paintInBands(p, middle, [&] {
        const QRect band = p.clipBoundingRect().toAlignedRect() & middle;
        p.drawPath(sides);
        p.fillRect(QRect(outer.left(), band.top(), 1, band.height()) & band, border);
        p.fillRect(QRect(outer.right(), band.top(), 1, band.height()) & band, border);
        p.fillRect(band.adjusted(band.left() == outer.left() ? 1 : 0, 0, band.right() == outer.right() ? -1 : 0, 0), fill);
    });
}
