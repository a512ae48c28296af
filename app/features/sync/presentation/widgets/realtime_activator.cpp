/*
 * Starts the realtime controller when the widget is shown and tells it when the application
 * becomes active again. In test mode no controller is made, so both paths check the pointer.
 */
#include "features/sync/presentation/widgets/realtime_activator.h"

#include "features/sync/data/realtime/parish_realtime_controller.h"
#include "base/config/test_mode.h"

#include <QGuiApplication>

RealtimeActivator::RealtimeActivator(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_lastState(QGuiApplication::applicationState())
{
    setFixedSize(0, 0);
    if (testModeProvider(container))
        return;
    m_controller = new ParishRealtimeController(container, this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &RealtimeActivator::applicationStateChanged);
}

RealtimeActivator::~RealtimeActivator() = default;

void RealtimeActivator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_controller)
        m_controller->start();
}

void RealtimeActivator::applicationStateChanged(Qt::ApplicationState state)
{
    // The new state is stored on every change, so inactive then active reports one resume, and
    // active after active none.
    const Qt::ApplicationState before = std::exchange(m_lastState, state);
    if (state == Qt::ApplicationActive && before != Qt::ApplicationActive && m_controller)
        m_controller->applicationResumed();
}
