#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>

// Runs `work` on the given pool: its value, or the very exception it threw (not wrapped as
// QtConcurrent would), in the future.
template <typename F>
auto onWorker(QThreadPool &pool, F work) -> QFuture<std::invoke_result_t<F>>
{
    using T = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

// The same on the global thread pool. For long reads that must not stall the UI.
template <typename F>
auto onWorker(F work) -> QFuture<std::invoke_result_t<F>>
{
    return onWorker(*QThreadPool::globalInstance(), std::move(work));
}

// One thread on which the batches of an import are made ready, in the order they are handed
// in, while the database's worker writes the batches before them: neither the screen's thread
// nor the database's spends time on them.
QThreadPool &importPreparationPool();
