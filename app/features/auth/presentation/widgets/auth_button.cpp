/*
 * Swaps the button's label for a centred ring while work runs, and disables the button so that it
 * cannot be clicked again.
 */
#include "features/auth/presentation/widgets/auth_button.h"

#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/widget_kit.h"

AuthButton::AuthButton(const QString &label, QWidget *parent) : QPushButton(label, parent), m_label(label)
{
    setObjectName(QStringLiteral("authButton"));
    setProperty("variant", QStringLiteral("filled"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(50);
    setCursor(Qt::PointingHandCursor);
    m_ring = new BusyIndicator(20, 2, Qt::white, widget_kit::animationsEnabled(), this);
    m_ring->hide();
}

void AuthButton::setLoading(bool loading)
{
    m_loading = loading;
    setEnabled(!loading);
    // The label comes back from m_label, so a text set directly with setText() is lost after
    // loading.
    setText(loading ? QString() : m_label);
    m_ring->setVisible(loading);
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}

void AuthButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // The ring is in no layout, so a resize must centre it again: a ring 20 wide in a button 300
    // wide goes to x = 140.
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}
