#include "base/async/async_task.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace async {

QFuture<void> delay(std::chrono::milliseconds wait)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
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

void post(QObject *context, std::function<void()> work)
{
    QMetaObject::invokeMethod(context ? context : QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace async
