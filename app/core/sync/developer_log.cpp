/*
 * Hands each entry either to the installed sink or to the Qt log, with one mutex guarding the
 * sink.
 */
#include "core/sync/developer_log.h"

#include <QLoggingCategory>
#include <QMutex>

namespace {
QMutex sinkMutex;
DeveloperLogSink &sinkRef()
{
    static DeveloperLogSink sink;
    return sink;
}
Q_LOGGING_CATEGORY(developerCategory, "sorvia.developer", QtWarningMsg)
} // namespace

void setDeveloperLogSink(DeveloperLogSink sink)
{
    QMutexLocker lock(&sinkMutex);
    sinkRef() = std::move(sink);
}

void developerLog(const QString &name, const QString &message, const QString &error, const QString &stackTrace)
{
    {
        QMutexLocker lock(&sinkMutex);
        if (sinkRef()) {
            // The mutex is held during this call and is not recursive, so a sink must neither log
            // here nor replace itself.
            sinkRef()(DeveloperLogEntry{name, message, error, stackTrace});
            return;
        }
    }
    qCDebug(developerCategory).noquote() << QStringLiteral("[%1] %2").arg(name, message);
    if (!error.isEmpty())
        qCDebug(developerCategory).noquote() << QStringLiteral("[%1] error: %2").arg(name, error);
}
