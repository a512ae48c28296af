/*
 * Turns module switches, date lists and weekday lists into JSON column text and back. Readers
 * report unusable text through the returned value, as a message or nullopt. The module and date
 * readers share parseStored for the parse and the type check, then go through the members and give
 * up at the first bad one. The weekday reader parses by itself and is more lenient: it skips
 * elements it cannot use and normalises the rest.
 */
#include "data/local/converters.h"

#include "data/local/ordered_json.h"

#include <algorithm>

namespace db {

namespace {
// Stored converter text to JSON of the expected kind.
std::expected<JsonValue, QString> parseStored(const QString &text, JsonValue::Type expected)
{
    QString error;
    const auto parsed = JsonValue::parse(text.toUtf8(), &error);
    if (!parsed)
        return std::unexpected(QStringLiteral("niepoprawny JSON (%1)").arg(error));
    // The type is settled here, so callers can take toObject() or toArray() from the result
    // without a check of their own.
    if (parsed->type() != expected)
        return std::unexpected(expected == JsonValue::Type::Object ? QStringLiteral("oczekiwano obiektu JSON")
                                                                    : QStringLiteral("oczekiwano tablicy JSON"));
    return *parsed;
}
} // namespace

ModulesEnabledMap::ModulesEnabledMap(std::initializer_list<Entry> entries)
{
    // Going through insert() keeps names unique: a name repeated in the list stays at its first
    // place and takes its last value.
    for (const auto &e : entries)
        insert(e.first, e.second);
}

void ModulesEnabledMap::insert(const QString &name, bool enabled)
{
    for (auto &e : m_entries)
        if (e.first == name) {
            e.second = enabled;
            return;
        }
    m_entries.append({name, enabled});
}

std::optional<bool> ModulesEnabledMap::value(const QString &name) const
{
    for (const auto &e : m_entries)
        if (e.first == name)
            return e.second;
    return std::nullopt;
}

QString ModulesEnabledMap::toString() const
{
    QStringList parts;
    for (const auto &e : m_entries)
        parts << e.first + QStringLiteral(": ") + (e.second ? QStringLiteral("true") : QStringLiteral("false"));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

bool ModulesEnabledMap::operator==(const ModulesEnabledMap &o) const
{
    if (m_entries.size() != o.m_entries.size())
        return false;
    // As names are unique on both sides, equal sizes plus a match for each entry of one side are
    // enough. A name absent from the other map gives nullopt, which differs from true and from
    // false.
    for (const auto &e : m_entries)
        if (o.value(e.first) != e.second)
            return false;
    return true;
}

size_t qHash(const ModulesEnabledMap &map, size_t seed)
{
    // Order-independent, like the equality.
    size_t h = 0;
    // Each entry is hashed with the fixed seed 0 and the results are added, so their order has no
    // effect. The caller's seed and the size enter once, at the end.
    for (const auto &e : map)
        h += qHashMulti(0, e.first, e.second);
    return qHashMulti(seed, h, map.size());
}

QString ModulesEnabledConverter::toSql(const ModulesEnabledMap &map)
{
    JsonObject o;
    for (const auto &e : map)
        o.insert(e.first, e.second);
    return QString::fromUtf8(o.toJson());
}

std::expected<ModulesEnabledMap, QString> ModulesEnabledConverter::fromSql(const QString &text)
{
    if (text.isEmpty())
        return ModulesEnabledMap{};
    const auto parsed = parseStored(text, JsonValue::Type::Object);
    if (!parsed)
        return std::unexpected(parsed.error());
    ModulesEnabledMap map;
    for (const auto &[name, value] : parsed->toObject()) {
        if (!value.isBool())
            return std::unexpected(QStringLiteral("wartość modułu \"%1\" nie jest typu logicznego").arg(name));
        map.insert(name, value.toBool());
    }
    return map;
}

QString DateTimeListConverter::toSql(const QList<DateTime> &dates)
{
    JsonArray a;
    a.reserve(dates.size());
    // A UTC value is written with a final Z and a local one without a mark, which is how fromSql
    // tells them apart. A local value is therefore read back in the zone of the process that reads
    // it.
    for (const auto &d : dates)
        a.append(d.toIso8601());
    return QString::fromUtf8(JsonValue(a).toJson());
}

std::expected<QList<DateTime>, QString> DateTimeListConverter::fromSql(const QString &text)
{
    if (text.isEmpty())
        return QList<DateTime>{};
    const auto parsed = parseStored(text, JsonValue::Type::Array);
    if (!parsed)
        return std::unexpected(parsed.error());
    QList<DateTime> out;
    for (const auto &e : parsed->toArray()) {
        if (!e.isString())
            return std::unexpected(QStringLiteral("element listy nie jest tekstem"));
        const auto d = DateTime::parseIso8601(e.toString());
        if (!d)
            return std::unexpected(QStringLiteral("\"%1\" nie jest datą ISO-8601").arg(e.toString()));
        out.append(*d);
    }
    return out;
}

QString DaysOfWeekConverter::toSql(const QList<int> &days)
{
    QList<int> sorted;
    for (int d : days) {
        // Clamping comes before the duplicate test because it can create duplicates: 9, 6, -1
        // become 6, 6, 0 and are stored as [0,6].
        const int clamped = std::clamp(d, 0, 6);
        if (!sorted.contains(clamped))
            sorted.append(clamped);
    }
    std::sort(sorted.begin(), sorted.end());
    JsonArray a;
    for (int d : sorted)
        a.append(d);
    return QString::fromUtf8(JsonValue(a).toJson());
}

std::optional<QList<int>> DaysOfWeekConverter::fromSql(const QString &text)
{
    const auto parsed = JsonValue::parse(text.toUtf8());
    if (!parsed || !parsed->isArray())
        return std::nullopt;
    QList<qint64> numbers;
    for (const auto &e : parsed->toArray())
        if (e.isInteger())
            numbers.append(e.toInteger());
    // The numbering is judged from the whole list, and 0..6 wins when both ranges fit: [1,6] stays
    // 1 and 6, while [1,7] fits only 1..7 and becomes [0,6]. An empty list passes both tests and
    // gives an empty result.
    const bool zeroBased = std::all_of(numbers.begin(), numbers.end(), [](qint64 n) { return n >= 0 && n <= 6; });
    const bool oneBased = std::all_of(numbers.begin(), numbers.end(), [](qint64 n) { return n >= 1 && n <= 7; });
    QList<int> out;
    // A list that fits neither range is read as 1..7, with the ends pulled in: [0,3,7] gives 0, 2,
    // 6. The comparisons are made on the 64-bit number, so a huge value ends as 6 before the
    // narrowing cast could distort it.
    for (qint64 n : numbers) {
        int day;
        if (zeroBased)
            day = static_cast<int>(n);
        else if (oneBased)
            day = static_cast<int>(n - 1);
        else if (n <= 0)
            day = 0;
        else if (n >= 7)
            day = 6;
        else
            day = static_cast<int>(n - 1);
        // In such a mixed list 0 and 1 both become 0, so duplicates can arise here even when the
        // stored numbers differ.
        if (!out.contains(day))
            out.append(day);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace db
