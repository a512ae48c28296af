#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// The text of an exception for logs and error views.
QString describeException(const std::exception_ptr &error);

// What the guard does with an error that nothing else caught: one error line through the
// secure logger, nothing shown.
void handleZoneError(const QString &error, const QString &stackTrace = {});

// Runs fn inside the guard. Returns false when an error escaped it (and was logged).
bool runGuarded(const std::function<void()> &fn);

// Wraps a callable so that every call runs inside the guard; for signal connections and
// future continuations of detached work.
template <typename F>
auto guarded(F fn)
{
    return [fn = std::move(fn)](auto &&...args) {
        runGuarded([&] { fn(std::forward<decltype(args)>(args)...); });
    };
}

// Runs fn once after msec on context's thread, inside the guard; dropped when context is gone.
void guardedSingleShot(int msec, const QObject *context, std::function<void()> fn);
