#pragma once

#include "base/providers/provider_container.h"

#include <QTimer>

#include <functional>
#include <memory>

// The one-shot timer that hides a notifier's self-clearing error: 5 s in the program, right
// after the current task in test mode; tests of the timing put a manual one here.
class ErrorClearTimer {
public:
    static constexpr int delayMs = 5000;
    virtual ~ErrorClearTimer() = default;
    // Replaces a pending shot.
    virtual void start(std::function<void()> fire) = 0;
    virtual void cancel() = 0;
};

class QtErrorClearTimer : public ErrorClearTimer {
public:
    explicit QtErrorClearTimer(int delay) : m_delay(delay) { m_timer.setSingleShot(true); }
    void start(std::function<void()> fire) override
    {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, std::move(fire));
        m_timer.start(m_delay);
    }
    void cancel() override { m_timer.stop(); }

private:
    int m_delay;
    QTimer m_timer;
};

using ErrorClearTimerFactory = std::function<std::unique_ptr<ErrorClearTimer>()>;
extern const Provider<ErrorClearTimerFactory> errorClearTimerFactoryProvider;
