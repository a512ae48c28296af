/*
 * Wraps a field and, while it is highlighted, draws a glow, a light sweep and a badge over it. The
 * drawing lives in a separate overlay that is a sibling of the wrapper, since a child would be
 * clipped at the wrapper's edges. The wrapper therefore has to pass its own moves, resizes, shows,
 * hides and parent changes on to the overlay. One animation drives m_t from 0 to 1, and the
 * overlay derives its effects from that number when it repaints.
 */
#include "kit/widgets/ai_field_highlight.h"

#include "kit/theme/icon_view.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

using widget_kit::withAlpha;

namespace {
constexpr int entranceMs = 700;
QFont badgeFont() { return widget_kit::font(10.5, QFont::Bold); }
} // namespace

// Drawn over the field's neighbourhood, transparent for the pointer.
class AiHighlightOverlay : public QWidget {
public:
    explicit AiHighlightOverlay(AiFieldHighlight *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("aiHighlightOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_owner)
            return;
        // At m_t 0.25 this is 175 ms: the sweep is a quarter of the way across, while phase(250)
        // gives 0.7 for the badge before its easing.
        const qreal t = m_owner->m_t * entranceMs; // elapsed milliseconds
        auto phase = [t](qreal ms) { return qBound(0.0, t / ms, 1.0); };
        static const QEasingCurve out(QEasingCurve::OutCubic);
        const qreal fade = out.valueForProgress(phase(200));
        const qreal decoration = out.valueForProgress(phase(300));
        const qreal pill = widget_kit::backOut().valueForProgress(phase(250));
        const QColor green = AiFieldHighlight::green;
        const int room = AiFieldHighlight::glowRoom;
        // Undoes the margin added by placeOverlay: a 200 x 40 field gets an overlay of 228 x 68,
        // and here its rectangle is (14, 14, 200, 40).
        const QRectF field = QRectF(rect()).adjusted(room, room, -room, -room);
        const qreal radius = m_owner->m_radius;

        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(fade);
        // Glow (blur 10, spread 1.5) and the 1.2 px border.
        widget_kit::paintSoftShadow(p, field.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5,
                                    withAlpha(green, 0.28 * decoration), 10);
        QPainterPath inside;
        inside.addRoundedRect(field, radius, radius);
        p.setPen(QPen(withAlpha(green, 0.55 * decoration), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(inside);
        // One white sweep over the field.
        if (t < entranceMs) {
            p.save();
            p.setClipPath(inside);
            // The band is 0.4 field widths wide, starts just outside the left edge and ends past
            // the right one: for a field 200 wide at 14, x runs from -66 to 294.
            const qreal x = field.left() - field.width() * 0.4 + (field.width() * 1.8) * phase(entranceMs);
            QLinearGradient band(QPointF(x, field.top()), QPointF(x + field.width() * 0.4, field.bottom()));
            band.setColorAt(0.0, withAlpha(Qt::white, 0));
            band.setColorAt(0.5, withAlpha(Qt::white, 0.15));
            band.setColorAt(1.0, withAlpha(Qt::white, 0));
            p.fillRect(field, band);
            p.restore();
        }
        // The badge: 7 px above the top edge, 12 px from the right end.
        const QString label = m_owner->m_label;
        const qreal textW = QFontMetricsF(badgeFont()).horizontalAdvance(label);
        const QSizeF size(8 + 12 + 4 + textW + 9, 20);
        const QRectF box(field.right() - 12 - size.width(), field.top() - 7, size.width(), size.height());
        p.save();
        // Moves the origin to the badge's centre and back, so that it grows from its middle and
        // not from the overlay's corner.
        p.translate(box.center());
        p.scale(pill, pill);
        p.translate(-box.center());
        widget_kit::paintSoftShadow(p, box, 10, QColor(0, 0, 0, 40), 4, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawRoundedRect(box, 10, 10);
        p.drawPixmap(QPointF(box.left() + 8, box.center().y() - 6), sorviaIcon(QStringLiteral("auto_awesome"), Qt::white, 12,
                                                                              devicePixelRatioF()));
        p.setPen(Qt::white);
        p.setFont(badgeFont());
        p.drawText(QRectF(box.left() + 8 + 12 + 4, box.top(), textW + 2, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   label);
        p.restore();
    }

private:
    // The overlay belongs to the field's parent and is removed with deleteLater, so it can outlive
    // the field for a moment; this pointer then reads null.
    QPointer<AiFieldHighlight> m_owner;
};

AiFieldHighlight::AiFieldHighlight(QWidget *child, bool isHighlighted, const QString &label, qreal borderRadius,
                                   QWidget *parent)
    : QWidget(parent), m_child(child), m_label(label), m_radius(borderRadius), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("aiFieldHighlight"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Laid out exactly as the bare field would be.
    setSizePolicy(child->sizePolicy());
    m_animation->setDuration(entranceMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toReal();
        if (m_overlay)
            m_overlay->update();
    });
    setHighlighted(isHighlighted);
}

AiFieldHighlight::~AiFieldHighlight()
{
    // Not a child of this widget, so it would stay behind on the parent; the pointer is already
    // null if the parent destroyed it first.
    if (m_overlay)
        m_overlay->deleteLater();
}

void AiFieldHighlight::setHighlighted(bool highlighted)
{
    // The second test lets a repeated true through when no overlay exists yet, as after a parent
    // change.
    if (highlighted == m_highlighted && (highlighted == bool(m_overlay)))
        return;
    m_highlighted = highlighted;
    if (!highlighted) {
        m_animation->stop();
        if (m_overlay) {
            // deleteLater waits for the event loop, so hiding makes the mark vanish at once.
            m_overlay->hide();
            m_overlay->deleteLater();
        }
        m_overlay = nullptr;
        return;
    }
    if (!parentWidget())
        return; // placed once the field has a parent
    if (!m_overlay)
        m_overlay = new AiHighlightOverlay(this, parentWidget());
    placeOverlay();
    m_overlay->show();
    m_overlay->raise();
    if (widget_kit::animationsEnabled()) {
        m_t = 0;
        // Starting a running animation does nothing, so it is stopped first to replay from the
        // beginning.
        m_animation->stop();
        m_animation->start();
    } else {
        m_t = 1.0;
    }
}

void AiFieldHighlight::placeOverlay()
{
    if (!m_overlay)
        return;
    m_overlay->setGeometry(geometry().adjusted(-glowRoom, -glowRoom, glowRoom, glowRoom));
    m_overlay->setVisible(isVisible());
    m_overlay->raise();
}

void AiFieldHighlight::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeOverlay();
}

void AiFieldHighlight::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlay();
}

void AiFieldHighlight::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The old overlay still sits in the former parent. Clearing the pointer is what gets
    // setHighlighted past its early return, to build one in the new parent.
    if (event->type() == QEvent::ParentChange && m_highlighted) {
        if (m_overlay)
            m_overlay->deleteLater();
        m_overlay = nullptr;
        setHighlighted(true);
    }
}

void AiFieldHighlight::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeOverlay();
}

void AiFieldHighlight::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A sibling does not hide along with the field; showEvent brings it back through placeOverlay.
    if (m_overlay)
        m_overlay->hide();
}
