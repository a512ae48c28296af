#pragma once

#include "kit/presentation/saved_view_preset.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Builds the preset views of a register list with their counts, and filters the list by the
// chosen one. Everything runs over the records already in memory; nothing is stored.
class SacramentPresetFiltersFactory {
public:
    template <typename T>
    using NotesOf = std::function<std::optional<QString>(const T &)>;
    template <typename T>
    using ActNumberOf = std::function<QString(const T &)>;

    static inline const QString allId = QStringLiteral("all");
    static inline const QString missingActNoId = QStringLiteral("missingActNo");
    static inline const QString hasNotesId = QStringLiteral("hasNotes");
    static inline const QString noNotesId = QStringLiteral("noNotes");

    // The standard presets ("Wszystkie", "Brak nr aktu" with an act-number selector,
    // "Z notatkami", "Bez notatek"), then the custom ones, then the saved views. While the
    // list is not loaded only "Wszystkie" with 0.
    template <typename T, typename Items = QList<T>>
    static QList<SavedViewPreset> buildPresets(const QList<SavedViewPreset> &savedViews, bool enabled,
                                               const Items &items, const NotesOf<T> &notesOf,
                                               const ActNumberOf<T> &actNumberSelector = {},
                                               const CustomPresets<T> &customPresets = {})
    {
        if (!enabled)
            return {{allId, QStringLiteral("Wszystkie"), {}, 0}};
        int missing = 0, withNotes = 0, withoutNotes = 0;
        QList<int> custom(customPresets.size(), 0);
        std::vector<std::function<bool(const T &)>> matchers;
        matchers.reserve(size_t(customPresets.size()));
        for (const auto &preset : customPresets)
            matchers.push_back(preset.second.matcher());
        forEachItem(items, [&](const T &item) {
            if (actNumberSelector && isBlank(actNumberSelector(item)))
                ++missing;
            if (hasNotes(notesOf(item)))
                ++withNotes;
            else
                ++withoutNotes;
            for (qsizetype i = 0; i < customPresets.size(); ++i)
                if (matchers[size_t(i)](item))
                    ++custom[i];
        });
        QList<SavedViewPreset> out;
        out.reserve(4 + customPresets.size() + savedViews.size());
        out.append({allId, QStringLiteral("Wszystkie"), {}, int(items.size())});
        if (actNumberSelector)
            out.append({missingActNoId, QStringLiteral("Brak nr aktu"), {}, missing});
        out.append({hasNotesId, QStringLiteral("Z notatkami"), {}, withNotes});
        out.append({noNotesId, QStringLiteral("Bez notatek"), {}, withoutNotes});
        for (qsizetype i = 0; i < customPresets.size(); ++i) {
            const auto &[id, preset] = customPresets.at(i);
            out.append({id, preset.label, preset.icon, custom.at(i)});
        }
        out.append(savedViews);
        return out;
    }

    // The records of the preset, in the order given. "all" and unknown ids give the list
    // itself (shared, not copied); every filtering preset a new list (of the same kind).
    template <typename T, typename Items = QList<T>>
    static Items filterItems(const Items &items, const NotesOf<T> &notesOf, const QString &presetId,
                             const ActNumberOf<T> &actNumberSelector = {}, const CustomPresets<T> &customPresets = {})
    {
        if (presetId == allId)
            return items;
        if (presetId == missingActNoId && actNumberSelector)
            return where(items, [&](const T &r) { return isBlank(actNumberSelector(r)); });
        if (presetId == hasNotesId)
            return where(items, [&](const T &r) { return hasNotes(notesOf(r)); });
        if (presetId == noNotesId)
            return where(items, [&](const T &r) { return !hasNotes(notesOf(r)); });
        for (const auto &[id, preset] : customPresets)
            if (id == presetId)
                return where(items, preset.matcher());
        return items;
    }

    static bool hasNotes(const std::optional<QString> &notes) { return notes && !isBlank(*notes); }
    // Blank as trimmed() sees it, without making the trimmed copy (counted over whole books).
    static bool isBlank(const QString &text) { return QStringView(text).trimmed().isEmpty(); }

private:
    // Every item once, in no particular order: a view over a list visits its acts as they lie
    // in memory (counting needs no order, and a whole book read out of order misses the cache).
    template <typename Items, typename F>
    static void forEachItem(const Items &items, const F &f)
    {
        if constexpr (requires { items.forEachAct([](const auto &) {}); })
            items.forEachAct(f);
        else
            for (const auto &item : items)
                f(item);
    }

    template <typename Items, typename Pred>
    static Items where(const Items &items, const Pred &pred)
    {
        if constexpr (requires { items.where(pred); }) {
            return items.where(pred);
        } else {
            Items out;
            for (const auto &item : items)
                if (pred(item))
                    out.append(item);
            return out;
        }
    }
};
