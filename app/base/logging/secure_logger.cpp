/*
 * Writes prefixed lines to a replaceable sink or, when none is set, to stderr. Errors and warnings
 * pass through one shared logger, while info and debug lines go straight to write; one mutex
 * guards both the sink and the output.
 */
#include "base/logging/secure_logger.h"

#include <QMutex>
#include <cstdio>

namespace {
QMutex sinkMutex;
SecureLoggerImpl::Sink &sinkRef()
{
    static SecureLoggerImpl::Sink sink;
    return sink;
}
SecureLoggerImpl &globalLogger()
{
    static SecureLoggerImpl logger(LogLevel::warning);
    return logger;
}
} // namespace

void SecureLoggerImpl::setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex);
    sinkRef() = std::move(sink);
}

void SecureLoggerImpl::write(const QString &line)
{
    QMutexLocker lock(&sinkMutex);
    // The sink runs with the mutex held, so it must not log or call setSink: the mutex is not
    // recursive and the thread would wait for itself.
    if (sinkRef()) {
        sinkRef()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void SecureLoggerImpl::error(const QString &message, const QVariantMap &, const QString &error)
{
    write(QStringLiteral("[ERROR] ") + message);
    // The details are a second write with its own lock, so a line from another thread may come
    // between the two.
    if (!error.isEmpty())
        write(QStringLiteral("[ERROR_DETAILS] ") + error);
}

void SecureLoggerImpl::warning(const QString &message, const QVariantMap &, const QString &error)
{
    write(QStringLiteral("[WARNING] ") + message);
    if (!error.isEmpty())
        write(QStringLiteral("[ERROR] ") + error);
}

// The unnamed last parameter, the stack trace, is dropped here and reaches neither the sink nor
// stderr.
void logError(const QString &message, const QVariantMap &data, const QString &error, const QString &)
{
    globalLogger().error(message, data, error);
}

void logWarning(const QString &message, const QString &error) { globalLogger().warning(message, {}, error); }

void logInfo(const QString &message) { SecureLoggerImpl::write(QStringLiteral("[INFO] ") + message); }

void logDebug(const QString &message)
{
#ifndef NDEBUG
    SecureLoggerImpl::write(message);
#else
    Q_UNUSED(message);
#endif
}
