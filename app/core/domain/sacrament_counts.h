#pragma once

#include "core/domain/sacrament_type.h"

#include <QList>
#include <QPair>

// A count per register that keeps the order its entries were given in (a QMap would sort
// them by the enumeration, which is not the order the statistics list them in).
class SacramentCounts {
public:
    using Entry = QPair<SacramentType, int>;

    // Sets the count of `type`; a new type goes to the end.
    void insert(SacramentType type, int count)
    {
        for (Entry &e : m_entries)
            if (e.first == type) {
                e.second = count;
                return;
            }
        m_entries.append({type, count});
    }
    int value(SacramentType type, int fallback = 0) const
    {
        for (const Entry &e : m_entries)
            if (e.first == type)
                return e.second;
        return fallback;
    }
    bool contains(SacramentType type) const
    {
        for (const Entry &e : m_entries)
            if (e.first == type)
                return true;
        return false;
    }
    QList<SacramentType> keys() const
    {
        QList<SacramentType> out;
        for (const Entry &e : m_entries)
            out << e.first;
        return out;
    }
    qsizetype size() const { return m_entries.size(); }
    const QList<Entry> &entries() const { return m_entries; }
    bool operator==(const SacramentCounts &other) const = default;

private:
    QList<Entry> m_entries;
};
