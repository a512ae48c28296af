/*
 * Routes critical and fatal toolkit messages and uncaught exceptions to the log and to one capture
 * callback shared by the whole process. install stores the callback under a mutex and puts both
 * handlers in front of those already present. Each handler reports first and then passes control
 * on to the previous one.
 */
#include "base/error/error_hooks.h"

#include "base/error/error_guard.h"
#include "base/logging/secure_logger.h"

#include <QMutex>
#include <QtGlobal>

#include <cstdio>
#include <exception>

namespace {

QMutex captureMutex;
ErrorHooks::Capture &captureRef()
{
    static ErrorHooks::Capture capture;
    return capture;
}

QtMessageHandler previousHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;
// Set per thread while a message is being reported, so a critical message raised by the report
// itself is still passed on but not reported again, which could recurse without end.
thread_local bool reporting = false;

void capture(const QString &error, const QString &reason, const QString &stackTrace)
{
    ErrorHooks::Capture fn;
    {
        QMutexLocker lock(&captureMutex);
        // The copy is called after the lock is released, so a slow callback does not hold up other
        // threads and one that calls install does not deadlock.
        fn = captureRef();
    }
    if (!fn)
        return;
    try {
        fn(error, reason, stackTrace);
    } catch (...) {
        // Reporting must never raise a second error.
    }
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool isError = (type == QtCriticalMsg || type == QtFatalMsg) && !reporting;
    // The standard handler ends the process on a fatal message, so the report goes first.
    if (isError) {
        reporting = true;
        ErrorHooks::reportFrameworkError(message);
        reporting = false;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

void terminateHandler()
{
    // Terminate can also be reached without an active exception; then there is nothing to describe
    // and no report is made.
    if (auto error = std::current_exception())
        ErrorHooks::reportUncaughtAsyncError(describeException(error));
    if (previousTerminate)
        previousTerminate();
    // A terminate handler must not return, so this covers a missing previous handler or one that
    // comes back.
    std::abort();
}

} // namespace

void ErrorHooks::install(Capture fn)
{
    {
        QMutexLocker lock(&captureMutex);
        captureRef() = std::move(fn);
    }
    // Installed again when someone replaced the handlers since, keeping the chain intact.
    const QtMessageHandler replaced = qInstallMessageHandler(messageHandler);
    // A second install gets messageHandler itself back; keeping that as the previous handler would
    // make it call itself forever.
    if (replaced != messageHandler)
        previousHandler = replaced;
    const std::terminate_handler replacedTerminate = std::set_terminate(terminateHandler);
    if (replacedTerminate != terminateHandler)
        previousTerminate = replacedTerminate;
}

void ErrorHooks::reportFrameworkError(const QString &error, const QString &stackTrace)
{
    logError(QStringLiteral("Framework error: ") + error, {}, error, stackTrace);
    capture(error, QString::fromLatin1(frameworkErrorReason), stackTrace);
}

void ErrorHooks::reportUncaughtAsyncError(const QString &error, const QString &stackTrace)
{
    logError(QStringLiteral("Uncaught async error: ") + error,
             {{QStringLiteral("error"), error}, {QStringLiteral("stackTrace"), stackTrace}}, {}, stackTrace);
    capture(error, QString::fromLatin1(dispatcherErrorReason), stackTrace);
}
