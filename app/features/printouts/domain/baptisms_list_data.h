#pragma once

#include "features/baptisms/domain/entities/baptism.h"
#include "features/printouts/domain/register_list_header.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The baptisms a book or list prints, in print order, with the parish's data for the headers.
// The records are shared, not copied: two values are equal only when they hold the very same
// list, which keeps comparing a 100 000-act book cheap.
struct BaptismsListData : RegisterListHeader {
    std::shared_ptr<const QList<baptisms::Baptism>> baptisms = std::make_shared<const QList<baptisms::Baptism>>();
    std::optional<QString> diocese;

    qsizetype count() const { return baptisms ? baptisms->size() : 0; }

    bool operator==(const BaptismsListData &) const = default;
    QString toString() const
    {
        return QStringLiteral("BaptismsListData(baptisms: ") + QString::number(count()) + describe()
               + QStringLiteral(", diocese: ") + describeOptional(diocese) + QLatin1Char(')');
    }
};

inline size_t qHash(const BaptismsListData &d, size_t seed = 0)
{
    return qHashOptional(d.diocese, qHashListData(d.baptisms.get(), d, seed));
}
