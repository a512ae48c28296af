#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db::sql {

// The texts of one read of many rows: a text met again in the same column is handed out as
// the string made for it before, one shared copy instead of one per row (a book repeats its
// parish, places, priests and religions row after row). A column whose texts hardly repeat
// (ids, act numbers) is left alone after a few rows, so from then on it costs nothing.
class TextPool {
public:
    // The column's UTF-8 text as a string.
    QString text(int column, const char *utf8, int length);

    // A read this short gains nothing from sharing; it never fills the pool.
    static constexpr int warmRows = 8;
    // A column is judged over this many rows (a book's surnames repeat only over hundreds);
    // from then on one whose texts are new more often than not is left alone.
    static constexpr int probeRows = 2048;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Column {
        std::unordered_map<std::string, QString, Hash, std::equal_to<>> seen;
        // The last text handed out: runs of one value (the parish, a priest's years) skip the lookup.
        std::string lastKey;
        QString last;
        int looked = 0;
        int missed = 0;
        bool off = false;
    };
    std::vector<Column> m_columns;
};

} // namespace db::sql
