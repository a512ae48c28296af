/*
 * Runs callbacks from the event loop through single-shot QTimers owned by this object. Handles
 * count up from 1, so callers can keep 0 for "no timer".
 */
#include "features/dictation/data/dictation_timers.h"

#include <QTimer>

int QtDictationTimers::start(int ms, std::function<void()> fire)
{
    const int handle = ++m_next;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, handle, timer, fire = std::move(fire)] {
        // Removed before fire() runs, so cancelling this handle inside the callback does nothing.
        m_timers.remove(handle);
        timer->deleteLater();
        fire();
    });
    m_timers.insert(handle, timer);
    timer->start(ms);
    return handle;
}

void QtDictationTimers::cancel(int handle)
{
    if (QObject *timer = m_timers.take(handle))
        timer->deleteLater(); // deleting the QTimer stops it
}
