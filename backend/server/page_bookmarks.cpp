#include "page_bookmarks.h"

std::optional<PageBookmarks::Bookmark> PageBookmarks::find(const QByteArray &query, qint64 offset) const
{
    const auto it = m_entries.constFind(Key(query, offset));
    if (it == m_entries.constEnd() || m_clock.elapsed() - it->madeAt > m_lifetimeMs)
        return std::nullopt;
    return it->bookmark;
}

void PageBookmarks::remember(const QByteArray &query, qint64 offset, Bookmark bookmark)
{
    dropExpired();
    if (m_entries.size() >= m_capacity && !m_entries.contains(Key(query, offset))) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->madeAt < oldest->madeAt)
                oldest = it;
        m_entries.erase(oldest);
    }
    m_entries.insert(Key(query, offset), Entry{std::move(bookmark), m_clock.elapsed()});
}

std::optional<quint64> PageBookmarks::oldestXmin() const
{
    std::optional<quint64> oldest;
    for (const Entry &e : m_entries) {
        // "xmin:xmax:xip,…"
        bool ok = false;
        const quint64 xmin = e.bookmark.snapshot.left(e.bookmark.snapshot.indexOf(':')).toULongLong(&ok);
        if (ok && (!oldest || xmin < *oldest))
            oldest = xmin;
    }
    return oldest;
}

void PageBookmarks::dropExpired()
{
    const qint64 now = m_clock.elapsed();
    m_entries.removeIf([&](const auto &it) { return now - it.value().madeAt > m_lifetimeMs; });
}
