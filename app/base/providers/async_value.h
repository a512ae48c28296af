/*
 * Runs a loader that returns a QFuture and turns its outcome into a loading flag, a value or an
 * error. The base class holds the signal and the state that does not depend on T, because moc
 * cannot process a class template. reload() numbers a run and attaches a watcher to its future;
 * finish() stores the outcome if that run is still the newest. changed() marks the end of a run,
 * not its start.
 */
#pragma once

#include "base/error/error_guard.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// The loading / value / error picture of a provider whose value is read asynchronously.
class AsyncValueBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }

Q_SIGNALS:
    void changed();

protected:
    bool m_loading = false;
    std::optional<QString> m_error;
};

template <typename T>
class AsyncValue : public AsyncValueBase {
public:
    using Loader = std::function<QFuture<T>()>;
    explicit AsyncValue(Loader loader, QObject *parent = nullptr) : AsyncValueBase(parent), m_loader(std::move(loader))
    {
        reload();
    }

    const std::optional<T> &value() const { return m_value; }
    // The value of the load running now (or of the last one).
    QFuture<T> future() const { return m_future; }

    // Loads again; a load that a later one overtook is dropped.
    void reload()
    {
        // If run 1 is still pending when reload() starts run 2, m_runs is 2 and finish(1, ...)
        // returns without touching the state.
        const quint64 run = ++m_runs;
        m_loading = true;
        try {
            m_future = m_loader();
        } catch (...) {
            finish(run, std::nullopt, describeException(std::current_exception()));
            return;
        }
        auto *watcher = new QFutureWatcher<T>(this);
        QObject::connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
            watcher->deleteLater();
            QFuture<T> done = watcher->future();
            try {
                // Rethrows an exception stored in the future. A future cancelled before it gave a
                // result has a count of 0 and becomes the error "no value".
                done.waitForFinished();
                if (done.resultCount() < 1)
                    throw std::runtime_error("no value");
                finish(run, done.result(), std::nullopt);
            } catch (...) {
                finish(run, std::nullopt, describeException(std::current_exception()));
            }
        });
        // Set after connecting, so that the finished signal of a quick load cannot be missed.
        watcher->setFuture(m_future);
    }

private:
    void finish(quint64 run, std::optional<T> value, std::optional<QString> error)
    {
        if (run != m_runs)
            return;
        m_loading = false;
        m_value = std::move(value);
        m_error = std::move(error);
        Q_EMIT changed();
    }

    Loader m_loader;
    QFuture<T> m_future;
    std::optional<T> m_value;
    quint64 m_runs = 0;
};
