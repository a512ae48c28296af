#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <optional>

// Where paged reads stopped: for a query and an offset, the sort key of the row just before
// that offset, with the snapshot the page was read in and the caller's access at that time.
// A read that asks for that offset later can start right after the key instead of counting
// the rows before it, as long as the table saw no write since and the access is the same
// (the gateway checks both in the database before it relies on a bookmark).
class PageBookmarks {
public:
    struct Bookmark {
        QList<QByteArray> key;  // sort column values as PostgreSQL writes them
        QByteArray snapshot;    // pg_snapshot text of the page's transaction
        QByteArray access;      // the caller's operator flag and readable parishes then
    };

    explicit PageBookmarks(int capacity = 256, qint64 lifetimeMs = 10 * 60 * 1000)
        : m_capacity(capacity), m_lifetimeMs(lifetimeMs)
    {
        m_clock.start();
    }

    std::optional<Bookmark> find(const QByteArray &query, qint64 offset) const;
    void remember(const QByteArray &query, qint64 offset, Bookmark bookmark);
    // The oldest transaction horizon a live bookmark still needs (none: nothing is needed).
    std::optional<quint64> oldestXmin() const;

private:
    struct Entry {
        Bookmark bookmark;
        qint64 madeAt = 0;
    };
    using Key = QPair<QByteArray, qint64>;
    void dropExpired();

    QHash<Key, Entry> m_entries;
    int m_capacity;
    qint64 m_lifetimeMs;
    QElapsedTimer m_clock;
};
