/*
 * Filters the mouse events of the child and its descendants and animates a picture of the child
 * instead of the child itself. pressed() grabs the picture into m_frame and hides the child with
 * an opacity effect, and paintEvent() draws it at m_current. released() runs the scale back and
 * reports the tap without waiting for the animation. A non-null m_frame means that the child is
 * hidden; the finished handler ends that state.
 */
#include "kit/widgets/tap_scale.h"

#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

TapScale::TapScale(QWidget *child, std::function<void()> onTap, qreal scale, QWidget *parent)
    : QWidget(parent), m_child(child), m_onTap(std::move(onTap)), m_scale(scale), m_animation(new QVariantAnimation(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The whole child takes the press, its transparent parts and children included.
    child->installEventFilter(this);
    for (QWidget *w : child->findChildren<QWidget *>())
        w->installEventFilter(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_current = v.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // The end of the shrink also lands here and must leave the picture up.
        if (m_current >= 0.9999) {
            // Back at full size: the child draws itself again.
            m_child->setGraphicsEffect(nullptr);
            m_frame = {};
            update();
        }
    });
}

void TapScale::runTo(qreal target, int ms, const QEasingCurve &curve)
{
    m_animation->stop();
    m_animation->setDuration(ms);
    m_animation->setEasingCurve(curve);
    m_animation->setStartValue(m_current);
    m_animation->setEndValue(target);
    m_animation->start();
}

void TapScale::pressed()
{
    m_down = true;
    if (!widget_kit::animationsEnabled())
        return;
    // Grabbed before the effect goes on, and not again while it is on, since the hidden child
    // would give a blank picture.
    if (m_frame.isNull()) {
        m_frame = m_child->grab();
        auto *hide = new QGraphicsOpacityEffect(m_child);
        hide->setOpacity(0.0);
        m_child->setGraphicsEffect(hide);
    }
    runTo(m_scale, 100, QEasingCurve(QEasingCurve::InOutQuad));
}

void TapScale::released(bool inside)
{
    const bool wasDown = m_down;
    // Cleared at the first release, so one press reports at most one tap even when the event
    // travels on through several filtered widgets.
    m_down = false;
    if (!m_frame.isNull())
        runTo(1.0, 150, QEasingCurve(QEasingCurve::OutCubic));
    if (wasDown && inside && m_onTap)
        m_onTap();
}

bool TapScale::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            pressed();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            auto *w = static_cast<QWidget *>(watched);
            // m_child is the watched widget or an ancestor of it, as mapTo() requires.
            const QPoint inChild = w->mapTo(m_child, static_cast<QMouseEvent *>(event)->position().toPoint());
            released(m_child->rect().contains(inChild));
        }
        break;
    default:
        break;
    }
    return false;
}

void TapScale::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = m_child->geometry();
    p.translate(box.center());
    p.scale(m_current, m_current);
    // The source is in device pixels: at a ratio of 2 a 200 by 80 picture fills a 100 by 40 box.
    p.drawPixmap(QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height()), m_frame,
                 QRectF(m_frame.rect()));
}
