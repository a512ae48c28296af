/*
 * Offers futures and deferred calls on top of the Qt event loop, and turns a captured exception
 * into text.
 */
#include "core/sync/async_task.h"

#include "core/error/exceptions.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace async {

QFuture<void> delay(std::chrono::milliseconds wait)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // The callback keeps the promise alive until the timer fires; a promise destroyed unfinished
    // would cancel the future.
    QTimer::singleShot(wait, QCoreApplication::instance(), [promise] { promise->finish(); });
    return future;
}

QFuture<void> ready()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const SorviaException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void post(QObject *context, std::function<void()> work)
{
    // Queued even when called on the context's own thread, so the work never runs inside this
    // call.
    QMetaObject::invokeMethod(context ? context : QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace async
