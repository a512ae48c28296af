/*
 * Slides a side panel in from the left over the parent widget, with a scrim covering the rest. The
 * m_open flag decides where the panel sits: setPanelWidth and resizeEvent put it at x 0 when open
 * and at minus its width when closed. The methods open and close flip the flag first and then move
 * the panel, at once or through m_slide, which holds the one running animation.
 */
#include "features/dashboard/presentation/widgets/navigation_drawer.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

NavigationDrawer::NavigationDrawer(QWidget *parent) : QWidget(parent), m_scrim(new QWidget(this)), m_panel(new QWidget(this))
{
    setObjectName(QStringLiteral("navigationDrawer"));
    m_scrim->setObjectName(QStringLiteral("drawerScrim"));
    m_scrim->setAttribute(Qt::WA_StyledBackground);
    // Presses on the scrim go to the drawer itself, where mousePressEvent decides whether to
    // close.
    m_scrim->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    hide();
}

void NavigationDrawer::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    // The old content only leaves the layout; it is neither deleted nor reparented here.
    if (m_content)
        m_panel->layout()->removeWidget(m_content);
    m_content = content;
    if (content)
        m_panel->layout()->addWidget(content);
}

void NavigationDrawer::setPanelWidth(int width)
{
    m_panelWidth = width;
    m_panel->setGeometry(m_open ? 0 : -width, 0, width, height());
}

void NavigationDrawer::open(bool animated)
{
    if (m_open)
        return;
    m_open = true;
    // The size is read from the parent at each opening, so the parent must not be null.
    setGeometry(parentWidget()->rect());
    show();
    raise();
    if (m_slide)
        m_slide->stop();
    const QRect target(0, 0, m_panelWidth, height());
    if (!animated) {
        m_panel->setGeometry(target);
        return;
    }
    m_slide = new QPropertyAnimation(m_panel, "geometry", this);
    m_slide->setDuration(200);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(target.translated(-m_panelWidth, 0));
    m_slide->setEndValue(target);
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationDrawer::close(bool animated)
{
    if (!m_open)
        return;
    m_open = false;
    if (m_slide)
        m_slide->stop();
    if (!animated) {
        hide();
        return;
    }
    m_slide = new QPropertyAnimation(m_panel, "geometry", this);
    m_slide->setDuration(160);
    m_slide->setEasingCurve(QEasingCurve::InCubic);
    // Starting from the present position lets a half-finished opening turn back without a jump:
    // with a width of 280, a panel at -100 slides to -380.
    m_slide->setStartValue(m_panel->geometry());
    m_slide->setEndValue(m_panel->geometry().translated(-m_panelWidth, 0));
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        // Hiding waits for the end of the slide and is skipped if the drawer has been opened
        // again.
        if (!m_open)
            hide();
    });
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationDrawer::mousePressEvent(QMouseEvent *event)
{
    // Presses that the content leaves unhandled can also arrive here, so the position is tested
    // against the panel.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close(true);
}

void NavigationDrawer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scrim->setGeometry(rect());
    m_panel->setGeometry(m_open ? 0 : -m_panelWidth, 0, m_panelWidth, height());
}
