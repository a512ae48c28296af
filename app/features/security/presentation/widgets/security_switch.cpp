/*
 * Paints a switch from m_on and turns a click into a request for the opposite value. The click
 * itself does not change m_on; the picture moves once the owner answers with setOn.
 */
#include "features/security/presentation/widgets/security_switch.h"

#include "kit/theme/app_theme.h"

#include <QPainter>

SecuritySwitch::SecuritySwitch(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("securitySwitch"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT toggleRequested(!m_on); });
}

void SecuritySwitch::setOn(bool on)
{
    // An owner may repeat the current value freely: nothing is repainted and no signal is sent
    // from here.
    if (on == m_on)
        return;
    m_on = on;
    setAccessibleDescription(on ? QStringLiteral("włączone") : QStringLiteral("wyłączone"));
    update();
}

void SecuritySwitch::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(m_on ? theme.colors.primary : theme.colors.divider);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At 46 by 26 the knob is 22 px wide and sits at x 2 when off and x 22 when on.
    const qreal d = height() - 4;
    const QRectF knob(m_on ? width() - d - 2 : 2, 2, d, d);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 30), 1));
    p.drawEllipse(knob);
}
