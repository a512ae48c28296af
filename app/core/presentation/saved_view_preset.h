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
};

// Preset id → its description; the order of the list is the display order.
template <typename T>
using CustomPresets = QList<std::pair<QString, CustomPresetSpec<T>>>;
