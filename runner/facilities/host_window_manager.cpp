/*
 * Forwards the module's window requests to the host window while it exists; once it is destroyed,
 * commands do nothing and queries answer false.
 */
#include "host_window_manager.h"

#include "host_window.h"

HostWindowManager::HostWindowManager(HostWindow *window) : m_window(window) {}

bool HostWindowManager::ensureInitialized()
{
    return !m_window.isNull();
}

void HostWindowManager::waitUntilReadyToShow(std::function<void()> callback)
{
    // Without a window the callback is dropped and never runs.
    if (m_window)
        m_window->whenFirstFrameReady(std::move(callback));
}

bool HostWindowManager::isVisible()
{
    return m_window && m_window->isVisible();
}

bool HostWindowManager::isFocused()
{
    return m_window && m_window->isActiveWindow();
}

void HostWindowManager::show()
{
    if (!m_window)
        return;
    // show() would leave a minimized window minimized, so that state needs showNormal().
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
}

void HostWindowManager::hide()
{
    if (m_window)
        m_window->hide();
}

void HostWindowManager::focus()
{
    if (!m_window)
        return;
    // raise() only changes the stacking order; activateWindow() asks for the keyboard focus.
    m_window->raise();
    m_window->activateWindow();
}

void HostWindowManager::setTitle(const QString &title)
{
    if (m_window)
        m_window->setWindowTitle(title);
}

void HostWindowManager::setMinimumSize(const QSize &size)
{
    if (m_window)
        m_window->setMinimumSize(size);
}
