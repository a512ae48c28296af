#pragma once

#include "base/error/exceptions.h"

#include <QList>
#include <QString>

namespace db {

// Every error of the local database layer.
class DatabaseException : public SorviaException {
public:
    explicit DatabaseException(const QString &message) : SorviaException(message) {}
};

// An error reported by SQLite itself (constraint, busy, I/O ...). The message is SQLite's.
class SqliteException : public DatabaseException {
public:
    SqliteException(int code, int extendedCode, const QString &message, const QString &sql = {})
        : DatabaseException(message), m_code(code), m_extendedCode(extendedCode), m_sql(sql)
    {
    }
    int code() const { return m_code; }
    int extendedCode() const { return m_extendedCode; }
    const QString &sql() const { return m_sql; }

private:
    int m_code;
    int m_extendedCode;
    QString m_sql;
};

struct VerificationFailure {
    QString field;
    QString reason;
    bool operator==(const VerificationFailure &) const = default;
};

// The outcome of checking a write before any SQL runs: one failure per column, in column order.
class VerificationResult {
public:
    static const QString requiredReason;
    static const QString notNullableReason;

    void add(const QString &field, const QString &reason) { m_failures.append({field, reason}); }
    bool isValid() const { return m_failures.isEmpty(); }
    const QList<VerificationFailure> &failures() const { return m_failures; }
    QStringList fields() const;

private:
    QList<VerificationFailure> m_failures;
};

// A write refused by the verification; nothing was written.
class InvalidDataException : public DatabaseException {
public:
    InvalidDataException(const QString &instanceText, VerificationResult result);
    const VerificationResult &result() const { return m_result; }

private:
    VerificationResult m_result;
};

// A stored row that cannot become a row object (NULL in a not-null column, a value of the
// wrong kind, a converter text that cannot be decoded, a date-time out of range).
class RowReadException : public DatabaseException {
public:
    using DatabaseException::DatabaseException;
};

// The database file could not be opened, created or upgraded; every statement of the
// instance fails with this error.
class DatabaseOpenException : public DatabaseException {
public:
    using DatabaseException::DatabaseException;
};

} // namespace db
