/*
 * Collects the logger's lines in a list guarded by a mutex, from construction until destruction
 * clears the sink.
 */
#pragma once

#include "base/logging/secure_logger.h"

#include <QMutex>
#include <QStringList>

// Captures the secure logger's console lines while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // The sink holds this object's address, so the object cannot be copied and must clear the
        // sink before its members go.
        SecureLoggerImpl::setSink([this](const QString &line) {
            QMutexLocker lock(&m_mutex);
            m_lines << line;
        });
    }
    ~LogCapture() { SecureLoggerImpl::setSink({}); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // Matches a whole line, not a part of one.
    bool contains(const QString &line) const { return lines().contains(line); }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
