#pragma once

#include <QHash>
#include <QObject>

#include <functional>

// Single-shot timers of a dictation, replaceable by a test clock.
class DictationTimers {
public:
    virtual ~DictationTimers() = default;
    // Calls fire once after ms milliseconds on the calling thread; returns a handle for cancel.
    virtual int start(int ms, std::function<void()> fire) = 0;
    // Cancelling a fired or unknown handle does nothing.
    virtual void cancel(int handle) = 0;
};

// QTimer-based timers of the event loop.
class QtDictationTimers : public QObject, public DictationTimers {
public:
    int start(int ms, std::function<void()> fire) override;
    void cancel(int handle) override;

private:
    int m_next = 0;
    QHash<int, QObject *> m_timers;
};
