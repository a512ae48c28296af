#pragma once

#include "base/error/failures.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Calls onDone(future) on the context's thread once the future has finished, failed or not.
template <typename T, typename F>
void whenFinished(const QFuture<T> &future, QObject *context, F &&onDone)
{
    // Not a child of the context: destroying the watcher may release the last owner of the context.
    auto *watcher = new QFutureWatcher<T>();
    QObject::connect(context, &QObject::destroyed, watcher, &QObject::deleteLater);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, future, onDone = std::forward<F>(onDone)]() mutable {
                         watcher->deleteLater();
                         onDone(future);
                     });
    watcher->setFuture(future);
}

// The future's error, or nothing when it completed with a value.
template <typename T>
std::exception_ptr errorOf(QFuture<T> &future)
{
    try {
        future.waitForFinished();
        if (future.isCanceled())
            throw std::runtime_error("cancelled");
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The future's outcome as a value: its result, or its error as a failure of the given kind.
template <typename T>
Result<T> resultOf(QFuture<T> &future, FailureKind kind = FailureKind::CacheFailure)
{
    try {
        future.waitForFinished();
        if (future.isCanceled())
            throw std::runtime_error("cancelled");
        if constexpr (std::is_void_v<T>)
            return {};
        else
            return future.result();
    } catch (const std::exception &e) {
        return fail(Failure(kind, QString::fromUtf8(e.what())));
    } catch (...) {
        return fail(Failure(kind, QStringLiteral("unknown error")));
    }
}

namespace future_detail {

// Finishes the promise with the future's results, error or cancellation; the future has finished.
template <typename T>
void settle(QPromise<T> &promise, QFuture<T> &from)
{
    try {
        from.waitForFinished(); // rethrows the future's error
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::is_copy_constructible_v<T>) {
                for (const T &value : from.results())
                    promise.addResult(value);
            } else if (from.resultCount() > 0) {
                promise.addResult(from.takeResult());
            }
        }
        if (from.isCanceled())
            promise.future().cancel();
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

// Calls onDone(future) once on the calling thread's event loop after the future has finished.
template <typename T, typename F>
void afterFinished(const QFuture<T> &future, F &&onDone)
{
    // Owned by nothing, like a continuation: destroying it at exit would cancel what waits on a
    // future that never finished, and Qt 6.4's onFailed reads a missing result of a cancelled one.
    auto *watcher = new QFutureWatcher<T>();
    // A future finishing while the watcher attaches may report "finished" twice.
    auto pending = std::make_shared<bool>(true);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, future, pending, onDone = std::forward<F>(onDone)]() mutable {
                         if (!std::exchange(*pending, false))
                             return;
                         watcher->deleteLater();
                         onDone(future);
                     });
    watcher->setFuture(future);
}

// At once when the future has already finished, else once on this thread's event loop.
template <typename T, typename F>
void whenSettled(QFuture<T> future, F &&onDone)
{
    if (future.isFinished())
        onDone(future);
    else
        afterFinished(future, std::forward<F>(onDone));
}

inline bool onMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace future_detail

// The future's outcome in a future finished on the calling thread. Qt 6.4 runs a continuation
// (then, onFailed, onCanceled) twice, the second time with a spent promise, when it is attached
// while another thread is finishing the future; attached to the returned future on this thread
// it cannot race. Chains start from it: `finishedHere(db.submit(...)).then(this, ...)`.
// Off the main thread (no event loop to rely on) the future is returned as it is.
template <typename T>
QFuture<T> finishedHere(QFuture<T> future)
{
    if (!future_detail::onMainThread())
        return future;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> here = promise->future();
    promise->start();
    future_detail::whenSettled(future, [promise](QFuture<T> done) { future_detail::settle(*promise, done); });
    return here;
}

// QFuture::unwrap() for an inner future that may be finished on another thread.
template <typename T>
QFuture<T> unwrappedHere(QFuture<QFuture<T>> outer)
{
    if (!future_detail::onMainThread())
        return outer.unwrap();
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> here = promise->future();
    promise->start();
    auto withInner = [promise](QFuture<QFuture<T>> done) {
        try {
            done.waitForFinished(); // rethrows the outer future's error
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        if (done.isCanceled() || done.resultCount() < 1) {
            promise->future().cancel();
            promise->finish();
            return;
        }
        QFuture<T> inner = done.result();
        future_detail::whenSettled(inner, [promise](QFuture<T> last) { future_detail::settle(*promise, last); });
    };
    future_detail::whenSettled(outer, withInner);
    return here;
}
