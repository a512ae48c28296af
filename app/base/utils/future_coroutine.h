#pragma once

// Coroutines that return QFuture<T> itself (so that interfaces keep plain futures): such a
// function may co_await QFutures and Async tasks and co_return its value, with the awaiting
// rules of async::Async (base/async/async_task.h), whose parts it uses. An error that leaves
// the coroutine becomes the error of its future.
//
// A coroutine that belongs to an object must not outlive it: hold the object by a shared
// pointer or a QPointer and check it after each co_await. GCC 12 also evaluates both branches
// of a conditional inside a co_await operand: name the future first.

#include "base/async/async_task.h"

#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace future_coroutine {

template <typename T>
struct Promise : async::detail::PromiseBase<T> {
    QFuture<T> get_return_object() { return this->promise.future(); }
    template <typename U>
    void return_value(U &&value)
    {
        this->promise.addResult(T(std::forward<U>(value)));
        this->promise.finish();
    }
};

template <>
struct Promise<void> : async::detail::PromiseBase<void> {
    QFuture<void> get_return_object() { return promise.future(); }
    void return_void() { promise.finish(); }
};

} // namespace future_coroutine

template <typename T, typename... Args>
struct std::coroutine_traits<QFuture<T>, Args...> {
    using promise_type = future_coroutine::Promise<T>;
};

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
                    throw async::CancelledError();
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
