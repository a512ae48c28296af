#pragma once

#include <QFuture>
#include <QTest>
#include <type_traits>

// Runs the event loop until the future finishes; a future that never does fails the test.
template <typename T>
T awaitFuture(QFuture<T> future, int timeoutMs = 15000)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs)) {
        QTest::qFail("the future did not finish in time", __FILE__, __LINE__);
        if constexpr (!std::is_void_v<T>)
            return T{};
        else
            return;
    }
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

// The future once finished, running the event loop meanwhile (work chained on the UI thread
// finishes there); waitForFinished() or result() on it then rethrows its error.
template <typename T>
QFuture<T> settledFuture(QFuture<T> future, int timeoutMs = 15000)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs))
        QTest::qFail("the future did not finish in time", __FILE__, __LINE__);
    return future;
}
