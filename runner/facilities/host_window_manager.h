/*
 * Puts the host window behind the module's window interface without owning it.
 */
#pragma once

#include "base/platform/window_manager.h"

#include <QPointer>

class HostWindow;

// The program's main window handed to the module.
class HostWindowManager : public WindowManager {
public:
    explicit HostWindowManager(HostWindow *window);

    bool ensureInitialized() override;
    void waitUntilReadyToShow(std::function<void()> callback) override;
    bool isVisible() override;
    bool isFocused() override;
    void show() override;
    void hide() override;
    void focus() override;
    void setTitle(const QString &title) override;
    void setMinimumSize(const QSize &size) override;

private:
    // Becomes null by itself when the window is destroyed, so test it before each use.
    QPointer<HostWindow> m_window;
};
