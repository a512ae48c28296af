#pragma once

#include <QSize>
#include <QString>
#include <functional>

// The program's main window as the module sees it.
class WindowManager {
public:
    static constexpr const char *facilityName = "window_manager";

    virtual ~WindowManager() = default;
    virtual bool ensureInitialized() = 0;
    // Runs the callback once the window's first frame is ready (at once when it already is).
    virtual void waitUntilReadyToShow(std::function<void()> callback) = 0;
    virtual bool isVisible() = 0;
    virtual bool isFocused() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual void setMinimumSize(const QSize &size) = 0;
};
