/*
 * Runs one 0-to-1 animation that drives both the view's opacity and the offset it still has to
 * rise. The view's first Show event starts it through the event filter, and restart() plays it
 * again. Both ways end in finish(), which leaves the view opaque and in place.
 */
#include "kit/widgets/entrance_animation.h"

#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

EntranceAnimation::EntranceAnimation(QWidget *view, int durationMs, std::function<void(qreal)> shift)
    : QObject(view), m_view(view), m_durationMs(durationMs), m_shift(std::move(shift)),
      m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect()))
            effect->setOpacity(t);
        // With a rise of 16, t = 0.25 leaves 12 px to go and t = 1 leaves none.
        m_shift(m_rise * (1.0 - t));
    });
    connect(m_animation, &QVariantAnimation::finished, this, &EntranceAnimation::finish);
    view->installEventFilter(this);
}

bool EntranceAnimation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show && !m_ran)
        restart();
    return false;
}

void EntranceAnimation::restart()
{
    m_ran = true;
    // stop() does not emit finished(), so finish() is not run by a replay.
    m_animation->stop();
    if (!widget_kit::animationsEnabled() || !m_view) {
        finish();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(m_view);
    effect->setOpacity(0.0);
    m_view->setGraphicsEffect(effect);
    m_shift(m_rise);
    m_animation->setDuration(m_durationMs);
    m_animation->start();
}

void EntranceAnimation::finish()
{
    if (!m_view)
        return;
    // Setting no effect also deletes the old one.
    m_view->setGraphicsEffect(nullptr);
    m_shift(0);
}
