/*
 * Keeps a sliding window of attempt times under a shortened digest of the key. The caller passes
 * the clock in, in seconds, and asks exceeded before it calls record, since asking counts nothing.
 */
#include "attempt_limiter.h"

#include <QCryptographicHash>

QByteArray AttemptLimiter::keyOf(const QString &key)
{
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).left(16);
}

bool AttemptLimiter::exceeded(const QString &key, qint64 now)
{
    auto it = m_attempts.find(keyOf(key));
    if (it == m_attempts.end())
        return false;
    // With a window of 300, an attempt made at 1000 still counts at 1300 and is dropped at 1301.
    it->removeIf([&](qint64 t) { return now - t > m_window; });
    if (it->isEmpty()) {
        m_attempts.erase(it);
        return false;
    }
    return it->size() >= m_limit;
}

void AttemptLimiter::record(const QString &key, qint64 now)
{
    if (m_attempts.size() >= kMaxKeys) {
        prune(now);
        // Still full: the key whose last attempt is oldest makes room.
        if (m_attempts.size() >= kMaxKeys) {
            // The prune above has removed the empty lists, so last() has an element to read.
            auto oldest = m_attempts.begin();
            for (auto it = m_attempts.begin(); it != m_attempts.end(); ++it)
                if (it->last() < oldest->last())
                    oldest = it;
            m_attempts.erase(oldest);
        }
    }
    QList<qint64> &times = m_attempts[keyOf(key)];
    times.append(now);
    // More than the limit is never needed to decide.
    if (times.size() > m_limit)
        times.remove(0, times.size() - m_limit);
}

void AttemptLimiter::forget(const QString &key) { m_attempts.remove(keyOf(key)); }

void AttemptLimiter::prune(qint64 now)
{
    for (auto it = m_attempts.begin(); it != m_attempts.end();) {
        it->removeIf([&](qint64 t) { return now - t > m_window; });
        it = it->isEmpty() ? m_attempts.erase(it) : std::next(it);
    }
}
