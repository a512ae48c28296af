/*
 * Stacks pages so that one is visible at a time and covers a change with a fading picture of the
 * old look. prepareTransition has to be called before showPage, since it captures what is on
 * screen at that moment.
 */
#include "kit/router/router_outlet.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QStackedLayout>

RouterOutlet::RouterOutlet(QWidget *parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("routerOutlet"));
    setAttribute(Qt::WA_StyledBackground);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void RouterOutlet::addPage(QWidget *page)
{
    // Adding a page twice changes nothing, so the router can pass its whole stack on every update.
    if (m_layout->indexOf(page) < 0)
        m_layout->addWidget(page);
}

void RouterOutlet::showPage(QWidget *page)
{
    addPage(page);
    m_layout->setCurrentWidget(page);
    // Keeps the fading picture above the page just shown.
    if (m_fading)
        m_fading->raise();
}

QWidget *RouterOutlet::currentPage() const { return m_layout->currentWidget(); }

void RouterOutlet::prepareTransition(bool forward)
{
    // With nothing on screen there is nothing to fade, and the change is immediate.
    if (!m_animated || !isVisible() || width() <= 0 || height() <= 0)
        return;
    // Removed before the grab below, or the half-faded old picture would be captured too.
    if (m_fading)
        delete m_fading;
    auto *snapshot = new QLabel(this);
    // Clicks reach the new page while the picture is still fading.
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    snapshot->setPixmap(grab());
    snapshot->setGeometry(rect());
    snapshot->show();
    snapshot->raise();
    m_fading = snapshot;

    auto *effect = new QGraphicsOpacityEffect(snapshot);
    effect->setOpacity(1.0);
    snapshot->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", snapshot);
    fade->setDuration(forward ? 140 : 90);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // The effect and the animation are children of the picture and go with it.
    connect(fade, &QPropertyAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

void RouterOutlet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture is not in the layout, so it has to follow the size by hand.
    if (m_fading)
        m_fading->setGeometry(rect());
}
