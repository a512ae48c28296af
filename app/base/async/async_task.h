#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QVariant>

#include <chrono>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Asynchronous steps written as coroutines over QFuture. An `Async<T>` coroutine starts at
// once and runs until its first co_await; awaiting a QFuture (or another Async) suspends it
// until that future finishes and resumes it on the UI thread's event loop. The coroutine's
// result or error arrives in the QFuture it converts to. Parameters are taken by value:
// references would not outlive the first suspension.
//
// GCC 12 mishandles two forms inside coroutine bodies: a lambda written inside a co_await
// expression (its captures are destroyed twice) and a braced list that makes an
// std::initializer_list. Name the future first ("auto job = db.submit([..]{..}); co_await job;")
// and keep lists in named containers.
namespace async {

class CancelledError : public std::runtime_error {
public:
    CancelledError() : std::runtime_error("the awaited work was cancelled") {}
};

namespace detail {

template <typename T>
struct FutureAwaiter {
    QFuture<T> future;

    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Not owned by anything that may go away meanwhile: the watcher ends itself.
        auto *watcher = new QFutureWatcher<T>();
        // A future that finishes while the watcher attaches may report "finished" twice; the
        // coroutine must resume once only.
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handle] {
            if (watcher->property("sorvia_resumed").toBool())
                return;
            watcher->setProperty("sorvia_resumed", true);
            watcher->deleteLater();
            handle.resume();
        });
        watcher->setFuture(future);
    }
    T await_resume()
    {
        future.waitForFinished(); // rethrows the work's error
        if constexpr (std::is_void_v<T>) {
            if (future.isCanceled())
                throw CancelledError();
        } else {
            if (future.isCanceled() && future.resultCount() == 0)
                throw CancelledError();
            return future.result();
        }
    }
};

template <typename A>
concept Awaiter = requires(A a) {
    { a.await_ready() } -> std::convertible_to<bool>;
};

} // namespace detail

template <typename T>
class Async;

namespace detail {

template <typename T>
struct PromiseBase {
    QPromise<T> promise;

    PromiseBase() { promise.start(); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception()
    {
        promise.setException(std::current_exception());
        promise.finish();
    }

    template <typename U>
    FutureAwaiter<U> await_transform(QFuture<U> future)
    {
        return {std::move(future)};
    }
    template <typename U>
    FutureAwaiter<U> await_transform(Async<U> task)
    {
        return {task.future()};
    }
    template <Awaiter A>
    A &&await_transform(A &&awaiter)
    {
        return std::forward<A>(awaiter);
    }
};

} // namespace detail

template <typename T>
class Async {
public:
    struct promise_type : detail::PromiseBase<T> {
        Async get_return_object() { return Async(this->promise.future()); }
        template <typename U>
            requires std::convertible_to<U &&, T>
        void return_value(U &&value)
        {
            this->promise.addResult(T(std::forward<U>(value)));
            this->promise.finish();
        }
    };

    QFuture<T> future() const { return m_future; }
    operator QFuture<T>() const { return m_future; }

private:
    explicit Async(QFuture<T> future) : m_future(std::move(future)) {}
    QFuture<T> m_future;
};

template <>
class Async<void> {
public:
    struct promise_type : detail::PromiseBase<void> {
        Async get_return_object() { return Async(this->promise.future()); }
        void return_void() { this->promise.finish(); }
    };

    QFuture<void> future() const { return m_future; }
    operator QFuture<void>() const { return m_future; }

private:
    explicit Async(QFuture<void> future) : m_future(std::move(future)) {}
    QFuture<void> m_future;
};

// A future that finishes after the given time, on the UI thread's event loop.
QFuture<void> delay(std::chrono::milliseconds wait);

// Waits of a retry loop or a poll; tests hand in one that records the waits and returns at once.
using Sleeper = std::function<QFuture<void>(std::chrono::milliseconds)>;
inline Sleeper realSleeper() { return [](std::chrono::milliseconds wait) { return delay(wait); }; }

// A finished future carrying the value (or nothing).
template <typename T>
QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}
QFuture<void> ready();

// A finished future carrying the error.
template <typename T>
QFuture<T> failed(std::exception_ptr error)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// The error of a finished future, or nothing when it completed normally.
template <typename T>
std::exception_ptr errorOf(const QFuture<T> &future)
{
    try {
        QFuture<T> copy = future;
        copy.waitForFinished();
        if (copy.isCanceled())
            throw CancelledError();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Runs the function on the event loop after the current step (a "microtask").
void post(QObject *context, std::function<void()> work);

} // namespace async
