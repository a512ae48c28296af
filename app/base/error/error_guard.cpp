/*
 * Stops exceptions that escape a callable and turns them into a log entry. runGuarded catches,
 * describeException makes the text and handleZoneError logs it; guardedSingleShot sends a timer
 * callback down the same path.
 */
#include "base/error/error_guard.h"

#include "base/error/exceptions.h"
#include "base/logging/secure_logger.h"

#include <QTimer>

QString describeException(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    try {
        // Rethrowing gives access to the type behind the pointer. SorviaException derives from
        // std::exception, so its clause must come first to be reached.
        std::rethrow_exception(error);
    } catch (const SorviaException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void handleZoneError(const QString &error, const QString &stackTrace)
{
    logError(QStringLiteral("Caught error in zone"), {}, error, stackTrace);
}

bool runGuarded(const std::function<void()> &fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        handleZoneError(describeException(std::current_exception()));
        return false;
    }
}

void guardedSingleShot(int msec, const QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(msec, context, [fn = std::move(fn)] { runGuarded(fn); });
}
