#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

// Runs asynchronous database tasks strictly one after another, each after a short pause, so a
// batch of writes never interleaves with itself. Lives on the UI thread's event loop.
class DatabaseRequestQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int pauseMs = 8;

    explicit DatabaseRequestQueue(QObject *parent = nullptr) : QObject(parent) {}

    // The future completes with the task's result, or its error; a failing task fails only its own.
    template <typename T>
    QFuture<T> enqueue(std::function<QFuture<T>()> task);

    qsizetype pendingCount() const { return m_pending.size(); }
    bool isProcessing() const { return m_processing; }

private:
    using Runner = std::function<void(std::function<void()> done)>;
    void process();
    void runNext();

    QList<Runner> m_pending;
    bool m_processing = false;
};

template <typename T>
QFuture<T> DatabaseRequestQueue::enqueue(std::function<QFuture<T>()> task)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    m_pending.append([this, promise, task = std::move(task)](std::function<void()> done) {
        auto settle = [promise, done](QFuture<T> finished) {
            try {
                finished.waitForFinished(); // rethrows the task's error
                if (finished.isCanceled())
                    throw std::runtime_error("the task was cancelled");
                if constexpr (!std::is_void_v<T>)
                    promise->addResult(finished.result());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
            done();
        };
        QFuture<T> running;
        try {
            running = task();
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            done();
            return;
        }
        auto *watcher = new QFutureWatcher<T>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [watcher, settle, running] {
            watcher->deleteLater();
            settle(running);
        });
        watcher->setFuture(running);
    });
    process();
    return promise->future();
}

extern const Provider<DatabaseRequestQueue> databaseRequestQueueProvider;
