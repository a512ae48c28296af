#include "data/local/text_pool.h"

namespace db::sql {

namespace {
// A read this short gains nothing from sharing; it never fills the pool.
constexpr int warmRows = 8;
// A column is judged over this many rows (a book's surnames repeat only over hundreds);
// from then on one whose texts are new more often than not is left alone.
constexpr int probeRows = 2048;
} // namespace

QString TextPool::text(int column, const char *utf8, int length)
{
    if (length <= 0 || column < 0)
        return QString::fromUtf8(utf8, length);
    if (size_t(column) >= m_columns.size())
        m_columns.resize(size_t(column) + 1);
    Column &col = m_columns[size_t(column)];
    if (col.off || ++col.looked <= warmRows)
        return QString::fromUtf8(utf8, length);
    const std::string_view key(utf8, size_t(length));
    if (key == col.lastKey)
        return col.last;
    const auto found = col.seen.find(key);
    if (found != col.seen.end()) {
        col.lastKey.assign(key);
        col.last = found->second;
        return col.last;
    }
    QString made = QString::fromUtf8(utf8, length);
    const int pooled = col.looked - warmRows;
    if (++col.missed * 2 > pooled && pooled >= probeRows) {
        col.off = true;
        col.seen = {};
        col.last = QString();
        return made;
    }
    col.seen.emplace(key, made);
    col.lastKey.assign(key);
    col.last = made;
    return made;
}

} // namespace db::sql
