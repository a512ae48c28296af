#pragma once

#include "data/local/date_time.h"

#include <QList>
#include <QString>

#include <expected>
#include <initializer_list>
#include <optional>
#include <utility>

namespace db {

// Module name to enabled, in insertion order (the order of the stored JSON object).
// Two maps are equal when they hold the same entries, whatever their order.
class ModulesEnabledMap {
public:
    using Entry = std::pair<QString, bool>;

    ModulesEnabledMap() = default;
    ModulesEnabledMap(std::initializer_list<Entry> entries);

    // A new name goes last; an existing one keeps its place.
    void insert(const QString &name, bool enabled);
    std::optional<bool> value(const QString &name) const;
    bool value(const QString &name, bool fallback) const { return value(name).value_or(fallback); }
    bool contains(const QString &name) const { return value(name).has_value(); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    // "{baptisms: true, funerals: false}"
    QString toString() const;
    bool operator==(const ModulesEnabledMap &o) const;

private:
    QList<Entry> m_entries;
};

size_t qHash(const ModulesEnabledMap &map, size_t seed = 0);

// The stored text of parish_configurations.modules_enabled_json.
struct ModulesEnabledConverter {
    // Compact JSON object, members in map order: {"baptisms":true,"funerals":false}
    static QString toSql(const ModulesEnabledMap &map);
    // Empty text gives an empty map; otherwise a JSON object whose members are all booleans.
    static std::expected<ModulesEnabledMap, QString> fromSql(const QString &text);
};

// The stored text of marriages.banns_published_dates.
struct DateTimeListConverter {
    // Compact JSON array of ISO-8601 texts, in list order; an empty list gives "[]".
    static QString toSql(const QList<DateTime> &dates);
    // Empty text gives an empty list; otherwise a JSON array of ISO-8601 texts.
    static std::expected<QList<DateTime>, QString> fromSql(const QString &text);
};

// The text of mass_schedules.days_of_week (the column itself stays plain text).
struct DaysOfWeekConverter {
    // The chosen weekdays, 0 = Monday .. 6 = Sunday, as a compact sorted JSON array: "[0,6]".
    // Numbers outside 0..6 are clamped, duplicates dropped.
    static QString toSql(const QList<int> &days);
    // The weekdays of a stored text, 0 = Monday .. 6 = Sunday, sorted and without duplicates.
    // Lists numbered 1..7 are recognised and shifted; mixed lists are normalised number by
    // number. Text that is not a JSON array gives nullopt; non-integer elements are skipped.
    static std::optional<QList<int>> fromSql(const QString &text);
};

} // namespace db
