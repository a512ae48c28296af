/*
 * Draws a tick box that does not change its own state when clicked: it reports the opposite of the
 * current value and waits for setValue to store the new one. A change from false to true in
 * setValue starts an animation whose progress goes through bounceScale into m_scale, and
 * paintEvent passes that on to paintBox. paintBox is static and takes all it needs as arguments,
 * so the same box can be drawn without a widget of this class.
 */
#include "kit/presentation/records_selection_checkbox.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using widget_kit::withAlpha;

RecordsSelectionCheckbox::RecordsSelectionCheckbox(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QAbstractButton(parent), m_value(value), m_onChanged(std::move(onChanged)), m_bounce(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("recordsSelectionCheckbox"));
    setFixedSize(targetSize, targetSize);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(tooltipFor(value));
    m_bounce->setDuration(bounceMs);
    m_bounce->setStartValue(0.0);
    m_bounce->setEndValue(1.0);
    // The animation itself runs evenly from 0 to 1; the shape of the bounce comes from
    // bounceScale.
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = bounceScale(v.toReal());
        update();
    });
    connect(m_bounce, &QVariantAnimation::finished, this, [this] {
        m_scale = 1.0;
        update();
    });
    // With m_value false a click reports true, yet the box stays empty until setValue(true) is
    // called.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onChanged)
            m_onChanged(!m_value);
    });
}

void RecordsSelectionCheckbox::setValue(bool value)
{
    // Must be worked out before m_value is overwritten, or the change could not be seen.
    const bool ticked = value && !m_value;
    m_value = value;
    setToolTip(tooltipFor(value));
    if (ticked && widget_kit::animationsEnabled()) {
        // Calling start() on a running animation does nothing, so it is stopped first to begin
        // again from 0.
        m_bounce->stop();
        m_bounce->start();
    }
    update();
}

// The three pieces meet at their ends: 1.14 at t = 0.45 and 0.96 at t = 0.75. For t = 0.225 the
// first piece is half done, OutQuad gives 0.75, and the result is 1 + 0.14 * 0.75 = 1.105.
qreal RecordsSelectionCheckbox::bounceScale(qreal t)
{
    static const QEasingCurve out(QEasingCurve::OutQuad);
    static const QEasingCurve in(QEasingCurve::InQuad);
    if (t <= 0.0 || t >= 1.0)
        return 1.0;
    if (t < 0.45)
        return 1.0 + 0.14 * out.valueForProgress(t / 0.45);
    if (t < 0.75)
        return 1.14 - 0.18 * in.valueForProgress((t - 0.45) / 0.30);
    return 0.96 + 0.04 * out.valueForProgress((t - 0.75) / 0.25);
}

void RecordsSelectionCheckbox::paintBox(QPainter &p, const QRectF &box, Mark mark, bool hovered,
                                        const SorviaTheme &theme, qreal scale)
{
    const QColor primary = theme.colors.primary;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre of the box, scaling grows it evenly to all sides and the
    // mark's coordinates count from the middle.
    p.translate(box.center());
    p.scale(scale, scale);
    const QRectF r(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    if (mark == Mark::empty) {
        p.setBrush(withAlpha(hovered ? primary : (theme.dark ? theme.colors.card : QColor(Qt::white)),
                             hovered ? 0.10 : 0.7));
        p.setPen(QPen(withAlpha(hovered ? primary : theme.colors.muted, hovered ? 0.9 : 0.55), 1.5));
        // The inset is half the pen's width, which keeps the outline inside the box; the filled
        // box below does the same with 1 for its pen of 2.
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    } else {
        p.setBrush(primary);
        p.setPen(QPen(primary, 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
        const QColor ink = theme.colors.onPrimary;
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // The mark's coordinates are meant for a box 20 wide; a box 30 wide gives s = 1.5.
        const qreal s = r.width() / 20.0;
        if (mark == Mark::tick) {
            QPainterPath tick;
            tick.moveTo(-4.6 * s, 0.2 * s);
            tick.lineTo(-1.4 * s, 3.3 * s);
            tick.lineTo(4.8 * s, -3.4 * s);
            p.drawPath(tick);
        } else {
            p.drawLine(QPointF(-4.5 * s, 0), QPointF(4.5 * s, 0));
        }
    }
    p.restore();
}

void RecordsSelectionCheckbox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The box starts at (44 - 20) / 2 = 12, so its largest bounce, 20 * 1.14 = 22.8, still fits
    // the widget.
    const QRectF box((width() - boxSize) / 2.0, (height() - boxSize) / 2.0, boxSize, boxSize);
    paintBox(p, box, m_value ? Mark::tick : Mark::empty, m_hovered, themeOf(this), m_scale);
}

void RecordsSelectionCheckbox::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RecordsSelectionCheckbox::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
