#include "core/services/serial_load.h"

#include "base/async/future_utils.h"

#include <QElapsedTimer>
#include <QTimer>

#include <utility>

SerialLoad::SerialLoad(Load load, Rest rest) : m_load(std::move(load)), m_rest(std::move(rest)) {}

void SerialLoad::ask()
{
    if (m_held) {
        m_missed = true;
        return;
    }
    if (m_running) {
        m_again = true;
        return;
    }
    run();
}

void SerialLoad::join()
{
    if (m_held)
        m_missed = true;
    else if (!m_running)
        run();
}

void SerialLoad::release()
{
    if (!std::exchange(m_held, false))
        return;
    if (std::exchange(m_missed, false))
        ask();
}

void SerialLoad::run()
{
    if (!m_load)
        return;
    if (m_held) {
        // The one more load (or the one after a rest) waits for the release.
        m_running = false;
        m_missed = true;
        return;
    }
    m_running = true;
    m_again = false;
    QElapsedTimer clock;
    clock.start();
    QFuture<void> load;
    try {
        load = m_load();
    } catch (...) {
        return ended(clock.elapsed()); // the load reports its own errors
    }
    if (load.isFinished())
        return ended(clock.elapsed());
    whenFinished(load, &m_context, [this, clock](QFuture<void>) { ended(clock.elapsed()); });
}

void SerialLoad::ended(qint64 tookMs)
{
    if (!std::exchange(m_again, false)) {
        m_running = false;
        return;
    }
    const int rest = m_rest ? m_rest(tookMs) : 0;
    if (rest <= 0) {
        m_running = false;
        return run();
    }
    QTimer::singleShot(rest, &m_context, [this] {
        m_running = false;
        run();
    });
}
