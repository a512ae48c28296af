#pragma once

#include "base/utils/act_number_sort_utils.h"
#include "data/local/calendar_day.h"
#include "data/local/date_time.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace register_order {

// An act's place in the act-number order as plain integers, each field mapped so that
// ascending is the list's order (years and numbers highest first, unknown last; newest instant
// first), and the act number's first eight code units packed highest first: a sort compares
// integers and reads the number itself only for longer numbers alike in those eight.
struct ActRank {
    qint64 number, at;
    quint64 head, tail;
    qint32 year, length, index;
};

// The rank of the act at `index` with this act number and date; `longText` receives the number
// when it is longer than eight code units (only those are ever compared as text).
inline ActRank actRankOf(const QString &actNumber, const db::DateTime &date, qint32 index, QString *longText)
{
    ActNumberSortUtils::SortKey k = ActNumberSortUtils::keyOf(actNumber, date.msecsSinceEpoch(),
                                                              [&date] { return db::calendarDayOf(date).year(); });
    quint64 packed[2] = {0, 0};
    const qsizetype packedLength = std::min<qsizetype>(k.text.size(), 8);
    for (qsizetype c = 0; c < packedLength; ++c)
        packed[c / 4] |= quint64(k.text.at(c).unicode()) << (16 * (3 - c % 4));
    const qint32 length = qint32(std::min<qsizetype>(k.text.size(), 9));
    if (length > 8 && longText)
        *longText = std::move(k.text);
    // Known years lie above 1800, so their complement never meets the mark of an unknown one.
    return {k.number == 0 ? std::numeric_limits<qint64>::max() : ~k.number,
            ~*k.at,
            ~packed[0],
            ~packed[1],
            k.year == 0 ? std::numeric_limits<qint32>::max() : ~qint32(k.year),
            length,
            index};
}

// Negative when `a` comes first, positive when `b` does, 0 when alike in the order.
// `longTextOf(rank)` gives the number of a rank longer than eight code units.
template <typename LongTextOf>
int compareActRanks(const ActRank &a, const ActRank &b, const LongTextOf &longTextOf)
{
    auto order = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
    if (a.year != b.year)
        return order(a.year, b.year);
    if (a.number != b.number)
        return order(a.number, b.number);
    if (a.at != b.at)
        return order(a.at, b.at);
    // The greater text first, as its code units compare.
    if (a.head != b.head)
        return order(a.head, b.head);
    if (a.tail != b.tail)
        return order(a.tail, b.tail);
    // Alike in the packed units, a number of at most eight is the start of the other.
    if (a.length != b.length)
        return a.length > b.length ? -1 : 1;
    if (a.length <= 8)
        return 0;
    const int byText = QString::compare(longTextOf(a), longTextOf(b), Qt::CaseSensitive);
    return byText > 0 ? -1 : byText < 0 ? 1 : 0;
}

// The positions 0 … n-1 in act-number order, alike acts in the order given. The dates are read as
// stored: no local time is made of them.
template <typename ActNumberAt, typename DateAt>
std::vector<qsizetype> actOrder(qsizetype n, const ActNumberAt &actNumberAt, const DateAt &dateAt)
{
    // What is returned is made first: the sort's own vectors, let go, lie above it.
    std::vector<qsizetype> order;
    order.reserve(size_t(n));
    // Only numbers longer than the packed eight code units are ever compared as text.
    std::vector<std::pair<qsizetype, QString>> longTexts;
    std::vector<ActRank> ranks;
    ranks.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        QString longText;
        ranks.push_back(actRankOf(actNumberAt(i), dateAt(i), qint32(i), &longText));
        if (!longText.isEmpty())
            longTexts.emplace_back(i, std::move(longText));
    }
    auto textOf = [&longTexts](const ActRank &r) -> const QString & {
        return std::lower_bound(longTexts.cbegin(), longTexts.cend(), qsizetype(r.index),
                                [](const std::pair<qsizetype, QString> &t, qsizetype i) { return t.first < i; })
            ->second;
    };
    std::stable_sort(ranks.begin(), ranks.end(),
                     [&textOf](const ActRank &a, const ActRank &b) { return compareActRanks(a, b, textOf) < 0; });
    for (const ActRank &r : ranks)
        order.push_back(r.index);
    return order;
}

} // namespace register_order
