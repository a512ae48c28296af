/*
 * Lays a moving tint over a child widget by way of a graphics effect set on that child. A looping
 * animation runs a phase from 0 to 1; each tick stores it in the effect and requests a repaint,
 * and draw() places the band by that phase. The child's own painting code takes no part in this.
 */
#include "kit/widgets/shimmer_loading.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"

#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

// Paints the source, then the band over the source's own pixels only.
class ShimmerEffect : public QGraphicsEffect {
public:
    explicit ShimmerEffect(QWidget *owner) : m_owner(owner) {}
    qreal t = 0;

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        if (source.isNull())
            return;
        QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const qreal dpr = source.devicePixelRatio();
        const qreal w = image.width() / dpr, h = image.height() / dpr;
        {
            QPainter p(&image);
            p.scale(dpr, dpr);
            // SourceAtop keeps the alpha already in the image, so the gaps between the skeleton's
            // shapes stay transparent.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            const QColor primary = m_owner ? themeOf(m_owner).colors.primary : QColor(0x10, 0x2C, 0x57);
            // From (−1, −0.3) to (1, 0.3) in the child's alignment space, slid by w × (2t − 1).
            const qreal slide = w * (2 * t - 1);
            // With w = 200 the band spans -200 to 0 at t = 0, 0 to 200 at t = 0.5 and 200 to 400
            // at t = 1. At both ends the child gets about the faint outer tint, so the restart of
            // the loop hardly shows.
            QLinearGradient band(QPointF(slide, 0.35 * h), QPointF(w + slide, 0.65 * h));
            band.setColorAt(0.1, widget_kit::withAlpha(primary, 0.05));
            band.setColorAt(0.5, widget_kit::withAlpha(primary, 0.15));
            band.setColorAt(0.9, widget_kit::withAlpha(primary, 0.05));
            p.fillRect(QRectF(0, 0, w, h), band);
        }
        painter->drawImage(offset, image);
    }

private:
    QPointer<QWidget> m_owner;
};

ShimmerLoading::ShimmerLoading(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child), m_effect(new ShimmerEffect(this)), m_controller(new QVariantAnimation(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->setGraphicsEffect(m_effect);
    m_controller->setDuration(1500);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setLoopCount(-1);
    // The child owns the effect once it is set and may be destroyed before the animation; the
    // guarded pointer makes later ticks do nothing.
    QPointer<ShimmerEffect> effect(m_effect);
    connect(m_controller, &QVariantAnimation::valueChanged, this, [effect](const QVariant &v) {
        if (!effect)
            return;
        effect->t = v.toReal();
        effect->update();
    });
    m_controller->start();
}

qreal ShimmerLoading::phase() const { return m_effect->t; }

bool ShimmerLoading::isRunning() const { return m_controller->state() == QAbstractAnimation::Running; }
