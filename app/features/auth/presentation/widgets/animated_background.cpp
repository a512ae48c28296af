#include "features/auth/presentation/widgets/animated_background.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace {
const QColor lightFill(0xF4, 0xF1, 0xEA);
const QColor darkGlow(0x10, 0x2C, 0x57);
} // namespace

AnimatedBackground::AnimatedBackground(bool animate, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("animatedBackground"));
    setMouseTracking(true);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(QPointF(0, 0));
    m_animation->setEndValue(QPointF(0.1, 0.1));
    m_animation->setDuration(cycleMs);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QPointF next = value.toPointF();
        if (next == m_offset)
            return;
        m_offset = next;
        // The breath moves the glow's edge about two pixels a second: a frame whose glow would
        // look the same is not painted (each frame repaints the whole window, the card's shadow
        // blurred again with it, which kept a core busy on an idle sign-in page).
        if (glowRadiusPixels(m_offset, size()) != m_paintedRadius)
            update();
    });
    // There and back without end.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_animation->setDirection(m_animation->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                          : QAbstractAnimation::Forward);
        m_animation->start();
    });
    if (animate)
        m_animation->start();
}

bool AnimatedBackground::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

qreal AnimatedBackground::glowRadius(QPointF offset)
{
    return std::clamp((std::abs(offset.x()) + std::abs(offset.y())) * 0.25 + 0.35, 0.35, 0.7);
}

QPointF AnimatedBackground::glowAlignment(QPointF pointer, QSizeF area)
{
    // Until the pointer has moved, the glow sits in the middle.
    const QPointF p = pointer == QPointF(0, 0) ? QPointF(area.width() / 2, area.height() / 2) : pointer;
    if (area.isEmpty())
        return {0, 0};
    return {2 * p.x() / area.width() - 1, 2 * p.y() / area.height() - 1};
}

int AnimatedBackground::glowRadiusPixels(QPointF offset, QSizeF area)
{
    return qRound(glowRadius(offset) * std::min(area.width(), area.height()));
}

void AnimatedBackground::setPointer(QPointF position)
{
    if (position == m_pointer)
        return;
    m_pointer = position;
    update();
}

void AnimatedBackground::mouseMoveEvent(QMouseEvent *event)
{
    setPointer(event->position());
    QWidget::mouseMoveEvent(event);
}

void AnimatedBackground::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), lightFill);
    const QSizeF area = size();
    const QPointF align = glowAlignment(m_pointer, area);
    const QPointF centre((align.x() + 1) / 2 * area.width(), (align.y() + 1) / 2 * area.height());
    // As a share of the shorter side, like an alignment-based radial gradient.
    m_paintedRadius = glowRadiusPixels(m_offset, area);
    QRadialGradient glow(centre, m_paintedRadius);
    QColor inner = darkGlow;
    inner.setAlphaF(0.10);
    QColor outer = darkGlow;
    outer.setAlphaF(0.0);
    glow.setColorAt(0, inner);
    glow.setColorAt(1, outer);
    p.fillRect(rect(), glow);
}
