#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The order of the register lists: newest year first, then highest act number first.
// Act numbers are free text (12/2024, 2024/12, B-15/1999, XII …); both they and the
// dates may be missing.
class ActNumberSortUtils {
public:
    // Negative when entry A comes first, positive when B does, 0 when equal in order.
    static int compareRecords(const std::optional<QString> &actNumberA, const std::optional<QString> &actNumberB,
                              const std::optional<QDateTime> &dateA, const std::optional<QDateTime> &dateB);
    // The first year token of the act number, else the date's year; 0 when neither is above 1800.
    static int extractYear(const std::optional<QString> &actNumber, const std::optional<QDateTime> &date);
    // The first number that is not a year; 0 when there is none.
    static qint64 extractNumber(const std::optional<QString> &actNumber);

    // What the order looks at, read once per entry.
    struct SortKey {
        int year = 0;
        qint64 number = 0;
        // The date as an instant (milliseconds since the epoch).
        std::optional<qint64> at = std::nullopt;
        QString text = {};
    };
    static SortKey keyOf(const std::optional<QString> &actNumber, const std::optional<QDateTime> &date);
    // The same key from an instant; the date's year is asked only of an act number without one
    // (a local year costs a time-zone lookup).
    static SortKey keyOf(const std::optional<QString> &actNumber, qint64 msecsSinceEpoch,
                         const std::function<int()> &yearOfDate);
    static int compareKeys(const SortKey &a, const SortKey &b);

    // A sorted copy; the given list stays as it is.
    template <typename T>
    static QList<T> sortList(const QList<T> &records,
                             const std::function<std::optional<QString>(const T &)> &actNumberOf,
                             const std::function<std::optional<QDateTime>(const T &)> &dateOf)
    {
        std::vector<std::pair<SortKey, qsizetype>> keyed;
        keyed.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            keyed.emplace_back(keyOf(actNumberOf(records[i]), dateOf(records[i])), i);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return compareKeys(a.first, b.first) < 0; });
        QList<T> sorted;
        sorted.reserve(records.size());
        for (const auto &k : keyed)
            sorted.append(records[k.second]);
        return sorted;
    }
};
