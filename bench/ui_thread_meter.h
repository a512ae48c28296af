#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// Turns the event loop until `done` holds; a minute without it ends the benchmark with `failure`.
inline void waitInEventLoop(const std::function<bool()> &done, const char *failure)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000)
            qFatal("%s", failure);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// A value of /proc/self/status in MB: "VmRSS:" now, "VmHWM:" the peak so far.
inline double procStatusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// While alive, a 5 ms timer on the UI thread keeps the longest gap between its ticks in
// longestMs: how long the event loop was blocked. onTick runs on every tick as well.
class UiStallMeter {
public:
    explicit UiStallMeter(qint64 &longestMs, std::function<void()> onTick = {}, Qt::TimerType type = Qt::CoarseTimer)
    {
        m_sinceTick.start();
        m_tick.setTimerType(type);
        m_tick.setInterval(5);
        QObject::connect(&m_tick, &QTimer::timeout, [this, &longestMs, onTick = std::move(onTick)] {
            longestMs = std::max(longestMs, m_sinceTick.restart());
            if (onTick)
                onTick();
        });
        m_tick.start();
    }
    void stop() { m_tick.stop(); }

private:
    QElapsedTimer m_sinceTick;
    QTimer m_tick;
};

// Runs this thread's event loop until the future is done.
template <typename T>
void waitOnEventLoop(const QFuture<T> &future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}
