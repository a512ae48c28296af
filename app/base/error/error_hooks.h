#pragma once

#include <QString>
#include <functional>

// The process-wide error hooks installed at start: errors reported by the toolkit (critical
// and fatal messages, widgets that fail to build) and errors that escape the event loop are
// logged and reported to monitoring.
class ErrorHooks {
public:
    // error, reason, stack trace; may be called from any thread and must not throw.
    using Capture = std::function<void(const QString &error, const QString &reason, const QString &stackTrace)>;

    static constexpr const char *frameworkErrorReason = "framework_error";
    static constexpr const char *dispatcherErrorReason = "dispatcher_error";

    // Installs the message handler and the handler of uncaught exceptions; capture may be empty.
    static void install(Capture capture);

    static void reportFrameworkError(const QString &error, const QString &stackTrace = {});
    static void reportUncaughtAsyncError(const QString &error, const QString &stackTrace = {});
};
