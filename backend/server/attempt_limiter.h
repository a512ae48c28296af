#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Counts attempts per key within a time window. Keys are kept as digests (an identifier of any
// length costs the same), old attempts are forgotten, and the number of keys is capped.
class AttemptLimiter {
public:
    AttemptLimiter(int limit, int windowSeconds) : m_limit(limit), m_window(windowSeconds) {}

    bool exceeded(const QString &key, qint64 now);
    void record(const QString &key, qint64 now);
    void forget(const QString &key);
    // Drops attempts older than the window and keys without attempts.
    void prune(qint64 now);
    qsizetype keys() const { return m_attempts.size(); }

    static constexpr qsizetype kMaxKeys = 20000;

private:
    static QByteArray keyOf(const QString &key);
    int m_limit;
    int m_window;
    QHash<QByteArray, QList<qint64>> m_attempts;
};
