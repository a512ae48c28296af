#pragma once

#include "core/error/failures.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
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
