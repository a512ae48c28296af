/*
 * Measures and paints a status pill in colours picked from its type and the theme. The static
 * functions hold the work, so other painting code can draw the same pill without a widget; the
 * widget only fixes its size and calls paint(). pillSize() and paint() share badgeFont(), which
 * keeps the measured width true to the drawn text.
 */
#include "kit/widgets/status_badge.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"

#include <QPainter>

using widget_kit::withAlpha;

namespace {
QFont badgeFont() { return widget_kit::font(11, QFont::Bold); }
} // namespace

StatusBadge::StatusBadge(const QString &label, BadgeType type, QWidget *parent)
    : QWidget(parent), m_label(label), m_type(type)
{
    setObjectName(QStringLiteral("statusBadge"));
    setFixedSize(pillSize(label));
}

StatusBadge::Colors StatusBadge::colors(BadgeType type, const SorviaTheme &theme)
{
    const SorviaColors &c = theme.colors;
    auto make = [](const QColor &background, const QColor &text) {
        return Colors{background, text, withAlpha(text, 0.15)};
    };
    switch (type) {
    case BadgeType::success: return make(withAlpha(QColor(0x4C, 0xAF, 0x50), 0.15), QColor(0x38, 0x8E, 0x3C));
    case BadgeType::warning: return make(withAlpha(QColor(0xFF, 0x98, 0x00), 0.15), QColor(0xEF, 0x6C, 0x00));
    case BadgeType::error: return make(withAlpha(c.errorContainer, 0.6), c.error);
    case BadgeType::info: return make(withAlpha(c.primaryContainer, 0.6), c.primary);
    case BadgeType::neutral:
        // The highest surface container: parchment in the light theme, the card in the dark one.
        return make(withAlpha(theme.dark ? c.card : theme.tokens.parchment, 0.4), c.muted);
    }
    // Reached only by a value outside the enumerators, which gets the info colours.
    return make(withAlpha(c.primaryContainer, 0.6), c.primary);
}

QSize StatusBadge::pillSize(const QString &label)
{
    // Eight pixels on either side of the text: a label 42 wide gives a pill of 58 by 20.
    return {QFontMetrics(badgeFont()).horizontalAdvance(label) + 16, 20};
}

void StatusBadge::paint(QPainter &p, const QPointF &topLeft, const QString &label, BadgeType type,
                        const SorviaTheme &theme)
{
    const Colors c = colors(type, theme);
    const QRectF box(topLeft, QSizeF(pillSize(label)));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c.background);
    p.setPen(QPen(c.border, 1));
    // The half pixel puts the 1 pixel border wholly inside the box, and a radius of 10 rounds the
    // ends fully at this height.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setPen(c.text);
    p.setFont(badgeFont());
    p.drawText(box, Qt::AlignCenter, label);
    p.restore();
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QPointF(0, 0), m_label, m_type, themeOf(this));
}
