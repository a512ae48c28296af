/*
 * Exceptions that keep their text as a QString beside the UTF-8 copy behind what(), so code that
 * catches them as std::exception still gets the message.
 */
#pragma once

#include <QString>
#include <stdexcept>

// Thrown by data sources, caught by repositories and turned into a Failure.
class SorviaException : public std::runtime_error {
public:
    explicit SorviaException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Adds no state; the separate type lets a catch clause tell cache errors from server errors.
class CacheException : public SorviaException {
public:
    explicit CacheException(const QString &message = {}) : SorviaException(message) {}
};

class ServerException : public SorviaException {
public:
    explicit ServerException(const QString &message = {}) : SorviaException(message) {}
};
