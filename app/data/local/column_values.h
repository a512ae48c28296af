#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>

namespace db {

// SQL column name to SQL value, in column order. NULL is an invalid QVariant; integers,
// booleans (1/0) and date-times (whole seconds) are qint64, reals double, texts QString.
class ColumnValues {
public:
    using Entry = std::pair<QString, QVariant>;

    void append(const QString &name, const QVariant &value) { m_entries.append({name, value}); }
    bool contains(QStringView name) const;
    QVariant value(QStringView name) const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QStringList keys() const;
    const QList<Entry> &entries() const { return m_entries; }
    QVariantMap toVariantMap() const;

    bool operator==(const ColumnValues &o) const { return m_entries == o.m_entries; }

private:
    QList<Entry> m_entries;
};

} // namespace db
