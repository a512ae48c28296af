/*
 * Draws a pill button whose width and colours follow one animated number between 0 and 1. Entering
 * or leaving the widget calls setHovered, which runs the animation towards 1 or 0; every step
 * stores the hover level (and the expansion, unless the pill is always expanded), then asks for a
 * new layout and a repaint. sizeHint and paintEvent read those stored values, so they have to
 * compute widths from the same constants and the same label font. Presses go through Qt's clicked
 * signal to the stored callback.
 */
#include "kit/widgets/liquid_hover_expand_button.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/widgets/widget_kit.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
// Two collapsed paddings plus the icon give 2 * 9 + 20 = 38, which equals pillHeight, so the
// collapsed pill is a circle.
constexpr int iconPx = 20;
constexpr int gap = 8;
constexpr int padExpanded = 14;
constexpr int padCollapsed = 9;
// Margin on each side of the pill for its shadow and focus ring. sizeHint adds it, paintEvent and
// hitButton take it off again.
constexpr int shadowRoom = 6;

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    auto ch = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QColor::fromRgbF(ch(a.redF(), b.redF()), ch(a.greenF(), b.greenF()), ch(a.blueF(), b.blueF()),
                            ch(a.alphaF(), b.alphaF()));
}
} // namespace

LiquidHoverExpandButton::LiquidHoverExpandButton(Options options, QWidget *parent)
    : QAbstractButton(parent), m_options(std::move(options)), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("liquidHoverExpandButton"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setText(m_options.label);
    setAccessibleName(m_options.label);
    setToolTip(m_options.tooltip.isEmpty() ? m_options.label : m_options.tooltip);
    // Focus comes by the Tab key alone, so a mouse click does not leave the dotted ring on the
    // pill.
    setFocusPolicy(Qt::TabFocus);
    m_expansion = m_options.alwaysExpanded ? 1.0 : 0.0;
    m_animation->setDuration(200);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        m_hoverLevel = t;
        // An always expanded pill keeps its width; hovering changes only its colours.
        if (!m_options.alwaysExpanded)
            m_expansion = t;
        // The size hint depends on the expansion, so the layout has to ask for it again at every
        // step.
        updateGeometry();
        update();
    });
    // The callback is looked up at press time, so setAction can replace it without connecting
    // again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.onPressed)
            m_options.onPressed();
    });
    // Announced as disabled without an action; drawn the same either way.
    setEnabled(hasAction());
}

// An empty function is allowed: it disables the button until another action is set.
void LiquidHoverExpandButton::setAction(std::function<void()> onPressed)
{
    m_options.onPressed = std::move(onPressed);
    setEnabled(hasAction());
    update();
}

void LiquidHoverExpandButton::setLabel(const QString &label)
{
    m_options.label = label;
    setText(label);
    setAccessibleName(label);
    // Only a tooltip that stood in for the label follows it; one given in the options stays.
    if (m_options.tooltip.isEmpty())
        setToolTip(label);
    updateGeometry();
    update();
}

// Full width of the label whatever the expansion, with a pixel to spare. The font must be the one
// paintEvent draws with.
int LiquidHoverExpandButton::labelWidth() const
{
    return QFontMetrics(widget_kit::font(13, QFont::DemiBold)).horizontalAdvance(m_options.label) + 1;
}

// For a label 60 px wide: collapsed 18 + 20 + 12 = 50 px, half expanded 23 + 20 + 34 + 12 = 89 px,
// expanded 28 + 20 + 68 + 12 = 128 px. The fraction is rounded up so the content is not cut.
QSize LiquidHoverExpandButton::sizeHint() const
{
    const qreal pad = padCollapsed + (padExpanded - padCollapsed) * m_expansion;
    const qreal label = (labelWidth() + gap) * m_expansion;
    return {int(std::ceil(2 * pad + iconPx + label)) + 2 * shadowRoom, pillHeight + 2 * shadowRoom};
}

// Presses on the shadow margin do not count, though hovering there does expand the pill.
bool LiquidHoverExpandButton::hitButton(const QPoint &pos) const
{
    return rect().adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom).contains(pos);
}

void LiquidHoverExpandButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    const qreal target = hovered ? 1.0 : 0.0;
    m_animation->stop();
    // Without animation valueChanged does not do the work, so the end state is set here in the
    // same way.
    if (!widget_kit::animationsEnabled()) {
        m_hoverLevel = target;
        if (!m_options.alwaysExpanded)
            m_expansion = target;
        updateGeometry();
        update();
        return;
    }
    // Starting from the level reached keeps a reversal smooth: leaving at 0.4 runs from 0.4 back
    // to 0 without a jump.
    m_animation->setStartValue(m_hoverLevel);
    m_animation->setEndValue(target);
    m_animation->start();
}

void LiquidHoverExpandButton::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void LiquidHoverExpandButton::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

LiquidHoverExpandButton::Look LiquidHoverExpandButton::look(qreal hover) const
{
    const SorviaTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    const QColor accent = m_options.color.value_or(primary);
    using widget_kit::withAlpha;

    // A filled pill takes its own background colour when given one.
    const QColor fill = m_options.filled ? m_options.backgroundColor.value_or(primary) : primary;
    const QColor restingBackground = m_options.filled
        ? fill
        : m_options.backgroundColor.value_or(withAlpha(theme.dark ? theme.colors.card : theme.tokens.parchment, 0.6));
    // On hover an outlined pill gives up its resting background for a thin tint of its own colour,
    // or of the primary one.
    const QColor hoverBackground = m_options.filled ? withAlpha(fill, 0.9)
        : m_options.color                            ? withAlpha(*m_options.color, 0.15)
                                                     : withAlpha(primary, 0.12);
    const QColor restingBorder = m_options.filled ? fill : withAlpha(primary, 0.3);
    const QColor hoverBorder = m_options.filled ? fill : withAlpha(accent, 0.6);

    Look l;
    l.background = mix(restingBackground, hoverBackground, hover);
    l.border = mix(restingBorder, hoverBorder, hover);
    // An outlined pill's own colour is its ink only as far as it reads on the theme's card (a
    // gold one does not on the light card).
    l.content = m_options.filled ? theme.colors.onPrimary : readableOn(accent, theme.colors.card);
    // A filled pill has its shadow at rest too; an outlined one gains it with the hover level and
    // has none at 0.
    if (m_options.filled)
        l.shadow = withAlpha(accent, 0.28);
    else if (hover > 0)
        l.shadow = withAlpha(accent, 0.15 * hover);
    return l;
}

void LiquidHoverExpandButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Look l = look(m_hoverLevel);
    // The extra half pixel puts the 1 px border on whole pixels.
    const QRectF pill = QRectF(rect()).adjusted(shadowRoom + 0.5, shadowRoom + 0.5, -shadowRoom - 0.5, -shadowRoom - 0.5);
    const qreal radius = pill.height() / 2;
    if (l.shadow)
        widget_kit::paintSoftShadow(p, pill, radius, *l.shadow, m_options.filled ? 10 : 6, 2);
    p.setBrush(l.background);
    p.setPen(QPen(l.border, 1));
    p.drawRoundedRect(pill, radius, radius);

    // The same sum as in sizeHint without the padding, so the content fits and stays centred even
    // in a wider widget.
    const qreal contentWidth = iconPx + (labelWidth() + gap) * m_expansion;
    const qreal x = pill.center().x() - contentWidth / 2;
    p.drawPixmap(QPointF(x, pill.center().y() - iconPx / 2.0),
                 sorviaIcon(m_options.icon, l.content, iconPx, devicePixelRatioF()));
    if (m_expansion > 0.01) {
        // The label is clipped, not elided, while it grows.
        const QRectF labelBox(x + iconPx + gap, pill.top(), contentWidth - iconPx - gap, pill.height());
        p.save();
        p.setClipRect(labelBox);
        p.setFont(widget_kit::font(13, QFont::DemiBold));
        p.setPen(l.content);
        // Laid out at full width so the letters stand still while the clip opens: for a 60 px
        // label at half expansion the clip is 26 px wide.
        p.drawText(QRectF(labelBox.left(), labelBox.top(), labelWidth(), labelBox.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_options.label);
        p.restore();
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        // The ring lies 2 px outside the pill, which still fits in shadowRoom.
        p.setPen(QPen(widget_kit::withAlpha(l.content, 0.5), 1.5, Qt::DotLine));
        p.drawRoundedRect(pill.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
}

// The parish id is checked just once, here. If it is empty the callback is dropped and the button
// starts disabled; a later setAction can enable it.
ParishGuardedAddButton::ParishGuardedAddButton(const QString &parishId, const QString &icon, const QString &label,
                                               std::function<void()> onPressed, QWidget *parent)
    : LiquidHoverExpandButton(Options{.icon = icon.isEmpty() ? QStringLiteral("add") : icon,
                                      .label = label,
                                      .onPressed = parishId.isEmpty() ? std::function<void()>() : std::move(onPressed),
                                      .tooltip = label,
                                      .filled = true},
                              parent)
{
}
