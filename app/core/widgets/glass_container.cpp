#include "core/widgets/glass_container.h"

#include "core/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

GlassContainer::GlassContainer(QWidget *child, Style style, QWidget *parent) : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("glassContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(style.margin + style.padding);
    if (child)
        layout->addWidget(child);
}

void GlassContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).marginsRemoved(m_style.margin).adjusted(0.5, 0.5, -0.5, -0.5);
    // The theme's colours, not the palette: under a style sheet the palette is the
    // application's plain one.
    const SorviaTheme theme = themeOf(this);
    QColor fill = theme.colors.surface;
    fill.setAlphaF(m_style.opacity);
    QColor border = theme.colors.onSurface;
    border.setAlphaF(0.10);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, m_style.borderRadius, m_style.borderRadius);
}
