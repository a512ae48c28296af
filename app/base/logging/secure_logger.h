#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

enum class LogLevel { debug, info, warning, error };

// Short, prefixed console lines. The data map is never written: it may hold personal data.
class SecureLogger {
public:
    virtual ~SecureLogger() = default;
    virtual void error(const QString &message, const QVariantMap &data = {}, const QString &error = {}) = 0;
    virtual void warning(const QString &message, const QVariantMap &data = {}, const QString &error = {}) = 0;
};

class SecureLoggerImpl : public SecureLogger {
public:
    explicit SecureLoggerImpl(LogLevel level = LogLevel::warning) : m_level(level) {}
    void error(const QString &message, const QVariantMap &data = {}, const QString &error = {}) override;
    void warning(const QString &message, const QVariantMap &data = {}, const QString &error = {}) override;
    LogLevel level() const { return m_level; }

    // Where console lines go; tests capture them here.
    using Sink = std::function<void(const QString &line)>;
    static void setSink(Sink sink);
    static void write(const QString &line);

private:
    LogLevel m_level;
};

void logError(const QString &message, const QVariantMap &data = {}, const QString &error = {},
              const QString &stackTrace = {});
void logWarning(const QString &message, const QString &error = {});
// A normal state worth one line ("[INFO] ...").
void logInfo(const QString &message);
// Debug notes: dropped by release builds.
void logDebug(const QString &message);
