#pragma once

// Coroutines over QFuture: a function declared to return QFuture<T> may use co_await and
// co_return. Awaiting a future resumes the coroutine on the thread that awaited it (through
// that thread's event loop), so UI code stays on the UI thread between its steps. An error of
// the awaited future is thrown at the co_await; an error that leaves the coroutine becomes the
// error of its own future.
//
// GCC 12 miscompiles some co_await operands: it destroys the captures of a lambda and
// aggregates made with braces (`co_await f({x})`) twice, and evaluates both branches of a
// conditional (`co_await (c ? f() : g())`). Keep operands plain, naming the parts first:
// `auto work = [..]{..}; co_await run(work);`, `const Params p{x}; co_await f(p);`,
// `QFuture<void> next = c ? f() : g(); co_await next;`.
//
// A coroutine that belongs to an object must not outlive it: hold the object by a shared
// pointer or a QPointer and check it after each co_await.

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace future_coroutine {

class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("the awaited work was cancelled") {}
};

template <typename T>
struct PromiseBase {
    QPromise<T> promise;

    QFuture<T> get_return_object()
    {
        QFuture<T> future = promise.future();
        promise.start();
        return future;
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception()
    {
        promise.setException(std::current_exception());
        promise.finish();
    }
};

template <typename T>
struct Promise : PromiseBase<T> {
    template <typename U>
    void return_value(U &&value)
    {
        this->promise.addResult(T(std::forward<U>(value)));
        this->promise.finish();
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    void return_void() { promise.finish(); }
};

template <typename U>
struct Awaiter {
    QFuture<U> future;

    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto *watcher = new QFutureWatcher<U>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handle] {
            watcher->deleteLater();
            handle.resume();
        });
        watcher->setFuture(future);
    }
    U await_resume()
    {
        future.waitForFinished(); // throws the future's error
        if constexpr (std::is_void_v<U>) {
            if (future.isCanceled())
                throw Cancelled();
        } else {
            if (future.isCanceled() || future.resultCount() < 1)
                throw Cancelled();
            return future.takeResult();
        }
    }
};

} // namespace future_coroutine

template <typename T, typename... Args>
struct std::coroutine_traits<QFuture<T>, Args...> {
    using promise_type = future_coroutine::Promise<T>;
};

template <typename U>
future_coroutine::Awaiter<U> operator co_await(QFuture<U> future)
{
    return {std::move(future)};
}

// A future that finishes after `ms` milliseconds on the calling thread's event loop.
inline QFuture<void> delayFor(int ms)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    QTimer::singleShot(ms, [promise] { promise->finish(); });
    return future;
}

// A future that already holds its value.
template <typename T>
QFuture<std::decay_t<T>> completedFuture(T &&value)
{
    QPromise<std::decay_t<T>> promise;
    QFuture<std::decay_t<T>> future = promise.future();
    promise.start();
    promise.addResult(std::forward<T>(value));
    promise.finish();
    return future;
}

inline QFuture<void> completedFuture()
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    promise.finish();
    return future;
}

// A future that already holds an error.
template <typename T, typename E>
QFuture<T> failedFuture(E error)
{
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.setException(std::make_exception_ptr(std::move(error)));
    promise.finish();
    return future;
}

class FutureTimeout : public std::runtime_error {
public:
    FutureTimeout() : std::runtime_error("timed out") {}
};

// The future's outcome, or a FutureTimeout error when it has not finished within `ms`
// milliseconds (the work itself goes on; its outcome is then dropped).
template <typename T>
QFuture<T> withTimeout(QFuture<T> future, int ms)
{
    struct State {
        QPromise<T> promise;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    QFuture<T> result = state->promise.future();
    state->promise.start();
    auto *watcher = new QFutureWatcher<T>();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, state, future]() mutable {
        watcher->deleteLater();
        if (state->done)
            return;
        state->done = true;
        try {
            future.waitForFinished();
            if constexpr (!std::is_void_v<T>) {
                if (future.isCanceled() || future.resultCount() < 1)
                    throw future_coroutine::Cancelled();
                state->promise.addResult(future.result());
            }
        } catch (...) {
            state->promise.setException(std::current_exception());
        }
        state->promise.finish();
    });
    watcher->setFuture(future);
    QTimer::singleShot(ms, [state] {
        if (state->done)
            return;
        state->done = true;
        state->promise.setException(std::make_exception_ptr(FutureTimeout()));
        state->promise.finish();
    });
    return result;
}
