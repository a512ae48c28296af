/*
 * Looks entries up by walking the list from the front.
 */
#include "data/local/column_values.h"

namespace db {

bool ColumnValues::contains(QStringView name) const
{
    for (const auto &e : m_entries)
        if (e.first == name)
            return true;
    return false;
}

// An absent name and a stored NULL both give an invalid QVariant; contains() tells them apart.
QVariant ColumnValues::value(QStringView name) const
{
    for (const auto &e : m_entries)
        if (e.first == name)
            return e.second;
    return {};
}

QStringList ColumnValues::keys() const
{
    QStringList out;
    for (const auto &e : m_entries)
        out << e.first;
    return out;
}

QVariantMap ColumnValues::toVariantMap() const
{
    QVariantMap out;
    // For a repeated name the last value wins here, the first in value().
    for (const auto &e : m_entries)
        out.insert(e.first, e.second);
    return out;
}

} // namespace db
