/*
 * Turns camel-case record keys into snake case, singly or across a list or map, leaving the values
 * unchanged.
 */
#include "base/utils/key_case.h"

QString camelToSnake(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only A to Z start a new word, each by itself: "parishID" becomes "parish_i_d".
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            if (i > 0)
                out += QLatin1Char('_');
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

QString snakeCaseKey(const QString &key)
{
    if (key.startsWith(QLatin1Char('_')) || key.contains(QLatin1Char('_')) || key == key.toLower()
        || key == key.toUpper())
        return key;
    return camelToSnake(key);
}

OrderedEntries mapKeysToSnakeCase(const OrderedEntries &entries)
{
    OrderedEntries out;
    out.reserve(entries.size());
    for (const auto &[key, value] : entries)
        out.emplace_back(snakeCaseKey(key), value);
    return out;
}

QVariantMap mapKeysToSnakeCase(const QVariantMap &map)
{
    QVariantMap out;
    // Keys that convert to the same name leave one entry, the last in key order; the list overload
    // keeps both.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(snakeCaseKey(it.key()), it.value());
    return out;
}
