#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// One preset view of a register list, with the number of records it holds when known.
struct SavedViewPreset {
    QString id;
    QString label;
    QString icon = {}; // carried from a custom preset; the bar does not show it
    std::optional<int> count = std::nullopt;

    bool operator==(const SavedViewPreset &) const = default;
};

// A register's own preset: its label, icon and which records belong to it.
template <typename T>
struct CustomPresetSpec {
    QString label;
    QString icon = {};
    std::function<bool(const T &)> predicate;
    // When set, makes the predicate for one pass over a list (counting or filtering), so that
    // what is the same for every record (today's year) is worked out once; else `predicate`.
    std::function<std::function<bool(const T &)>()> prepare = {};

    std::function<bool(const T &)> matcher() const { return prepare ? prepare() : predicate; }
};

// Preset id → its description; the order of the list is the display order.
template <typename T>
using CustomPresets = QList<std::pair<QString, CustomPresetSpec<T>>>;
