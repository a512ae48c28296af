/*
 * Plays the entrance by hanging a graphics effect on the blocks and feeding it a new Frame at each
 * tick. The host's first Show event starts m_animation, whose value is the elapsed time in
 * milliseconds; seek() turns that time into a Frame per block through frameAt(). When the time is
 * up, finish() takes the effects off again, so the blocks paint directly. Blocks are held by
 * QPointer, and one deleted midway is skipped.
 */
#include "kit/widgets/staggered_entrance.h"

#include "kit/widgets/widget_kit.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// Draws its widget faded, lowered and scaled about its centre; the layout never hears of it.
class EntranceEffect : public QGraphicsEffect {
public:
    EntranceEffect(qreal rise, QObject *parent) : QGraphicsEffect(parent), m_rise(rise) {}

    void setFrame(const StaggeredEntrance::Frame &frame)
    {
        // Blocks that still wait or are already in place get equal frames, which cost no repaint.
        if (frame == m_frame)
            return;
        m_frame = frame;
        update();
    }

protected:
    // Room below the widget for the part of the rise still to come.
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        return rect.adjusted(0, 0, 0, qMax<qreal>(0, rect.height() * m_rise));
    }

    void draw(QPainter *painter) override
    {
        if (m_frame.opacity <= 0)
            return;
        // At rest the source is drawn directly, without the detour over a pixmap.
        if (m_frame == StaggeredEntrance::Frame{}) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        painter->save();
        painter->setOpacity(painter->opacity() * m_frame.opacity);
        // Moving the origin to the centre and back makes the scale work about the centre; the
        // offset comes before the scale and so stays in unscaled pixels.
        painter->translate(centre + QPointF(0, m_frame.offsetY));
        painter->scale(m_frame.scale, m_frame.scale);
        painter->translate(-centre);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, m_frame.scale != 1.0);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_rise;
    StaggeredEntrance::Frame m_frame{0.0, 0.0, 1.0};
};

} // namespace

// With a delay of 100, a duration of 450, a rise of 0.04 and a height of 200, 325 ms give linear
// 0.5 and t 0.875: opacity 0.875, 1 pixel below its place. A duration of 0 jumps to the end at the
// delay instead of dividing by zero.
StaggeredEntrance::Frame StaggeredEntrance::frameAt(const Step &step, int elapsedMs, int height)
{
    const qreal linear =
        step.durationMs <= 0 ? (elapsedMs >= step.delayMs ? 1.0 : 0.0)
                             : qBound<qreal>(0.0, qreal(elapsedMs - step.delayMs) / step.durationMs, 1.0);
    const qreal t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(linear);
    return {t, height * step.rise * (1.0 - t), step.scaleFrom + (1.0 - step.scaleFrom) * t};
}

StaggeredEntrance::StaggeredEntrance(QWidget *host)
    : QObject(host), m_host(host), m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { seek(v.toInt()); });
    connect(m_animation, &QVariantAnimation::finished, this, &StaggeredEntrance::finish);
    host->installEventFilter(this);
}

void StaggeredEntrance::setBlocks(const QList<std::pair<QWidget *, Step>> &blocks)
{
    m_blocks.clear();
    for (const auto &[widget, step] : blocks)
        m_blocks.append({widget, step});
    // Blocks built anew mid-way take up the entrance where it stands.
    if (isRunning())
        seek(m_animation->currentValue().toInt());
}

QList<std::pair<QWidget *, StaggeredEntrance::Step>> StaggeredEntrance::blocks() const
{
    QList<std::pair<QWidget *, Step>> out;
    for (const Block &b : m_blocks)
        if (b.widget)
            out.append({b.widget.data(), b.step});
    return out;
}

bool StaggeredEntrance::isRunning() const { return m_animation->state() == QAbstractAnimation::Running; }

int StaggeredEntrance::totalMs() const
{
    int total = 0;
    for (const Block &b : m_blocks)
        total = qMax(total, b.step.delayMs + b.step.durationMs);
    return total;
}

bool StaggeredEntrance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Show && !m_ran)
        start();
    return false;
}

void StaggeredEntrance::start()
{
    // Set before the checks, so a first show with animations off or without blocks also uses up
    // the single run.
    m_ran = true;
    if (!widget_kit::animationsEnabled() || m_blocks.isEmpty())
        return;
    // Puts the effects on before the first paint, so the blocks do not flash in their final place.
    seek(0);
    m_animation->setEndValue(totalMs());
    m_animation->setDuration(totalMs());
    m_animation->start();
}

void StaggeredEntrance::seek(int elapsedMs)
{
    for (const Block &b : std::as_const(m_blocks)) {
        if (!b.widget)
            continue;
        auto *effect = dynamic_cast<EntranceEffect *>(b.widget->graphicsEffect());
        if (!effect) {
            // A block with an effect of its own keeps it and simply shows.
            if (b.widget->graphicsEffect())
                continue;
            effect = new EntranceEffect(b.step.rise, b.widget);
            b.widget->setGraphicsEffect(effect);
        }
        effect->setFrame(frameAt(b.step, elapsedMs, b.widget->height()));
    }
}

void StaggeredEntrance::finish()
{
    m_animation->stop();
    // Setting null deletes the effect; the cast spares an effect the block brought itself.
    for (const Block &b : std::as_const(m_blocks))
        if (b.widget && dynamic_cast<EntranceEffect *>(b.widget->graphicsEffect()))
            b.widget->setGraphicsEffect(nullptr);
}
