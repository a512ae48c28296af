#include "kit/widgets/glass_container.h"

#include "kit/theme/app_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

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
    const QRect outer = rect().marginsRemoved(m_style.margin);
    const qreal radius = m_style.borderRadius;
    // The theme's colours, not the palette: under a style sheet the palette is the
    // application's plain one.
    const SorviaTheme theme = themeOf(this);
    QColor fill = theme.colors.surface;
    fill.setAlphaF(m_style.opacity);
    // A list scrolled inside repaints only the card's inside, away from its corners and edge,
    // where the shape is a plain fill: painted as one, with the same pixels, without laying
    // out the whole outline.
    const int cornerRows = int(std::ceil(radius)) + 2;
    if (radius > 0 && outer.adjusted(2, cornerRows, -2, -cornerRows).contains(event->rect())) {
        p.fillRect(event->rect(), fill);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = theme.colors.onSurface;
    border.setAlphaF(0.10);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
}
