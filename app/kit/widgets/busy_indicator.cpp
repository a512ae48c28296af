/*
 * Draws a faint full ring with a brighter arc over it and, when asked to animate, turns the arc
 * through a looping animation that writes the angle and requests a repaint. Showing and hiding the
 * widget start, resume and pause that animation.
 */
#include "kit/widgets/busy_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

BusyIndicator::BusyIndicator(int size, qreal stroke, const QColor &color, bool animated, QWidget *parent)
    : QWidget(parent), m_size(size), m_stroke(stroke), m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (animated) {
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(1100);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_angle = v.toReal();
            update();
        });
    }
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_spin)
        return;
    // Resuming keeps the angle where the pause left it; start() would jump back to 0.
    if (m_spin->state() == QAbstractAnimation::Paused)
        m_spin->resume();
    else
        m_spin->start();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_spin && m_spin->state() == QAbstractAnimation::Running)
        m_spin->pause();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the pen falls outside the path: a stroke of 2 gives an inset of 2.
    const qreal inset = m_stroke / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QColor track = m_color;
    track.setAlphaF(0.18);
    p.setPen(QPen(track, m_stroke));
    p.drawEllipse(box);
    p.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree counter-clockwise from three o'clock: angle 0 starts at
    // 1440, the top, and the arc spans 100 degrees clockwise.
    p.drawArc(box, int((90 - m_angle) * 16), int(-100 * 16));
}
