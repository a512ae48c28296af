#pragma once

#include "features/baptisms/domain/entities/baptism.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The baptisms a book or list prints, in print order, with the parish's data for the headers.
// The records are shared, not copied: two values are equal only when they hold the very same
// list, which keeps comparing a 100 000-act book cheap.
struct BaptismsListData {
    std::shared_ptr<const QList<baptisms::Baptism>> baptisms = std::make_shared<const QList<baptisms::Baptism>>();
    std::optional<QDate> fromDate;
    std::optional<QDate> toDate;
    std::optional<QString> searchQuery;
    QString parishName;
    QString parishAddress;
    std::optional<QString> parishPhone;
    std::optional<QString> parishEmail;
    std::optional<QString> diocese;

    qsizetype count() const { return baptisms ? baptisms->size() : 0; }

    bool operator==(const BaptismsListData &o) const
    {
        return baptisms == o.baptisms && fromDate == o.fromDate && toDate == o.toDate && searchQuery == o.searchQuery
               && parishName == o.parishName && parishAddress == o.parishAddress && parishPhone == o.parishPhone
               && parishEmail == o.parishEmail && diocese == o.diocese;
    }

    QString toString() const
    {
        auto opt = [](const auto &v) -> QString {
            if (!v)
                return QStringLiteral("null");
            if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, QDate>)
                return v->toString(Qt::ISODate);
            else
                return *v;
        };
        return QStringLiteral("BaptismsListData(baptisms: ") + QString::number(count()) + QStringLiteral(", fromDate: ")
               + opt(fromDate) + QStringLiteral(", toDate: ") + opt(toDate) + QStringLiteral(", searchQuery: ")
               + opt(searchQuery) + QStringLiteral(", parishName: ") + parishName + QStringLiteral(", diocese: ")
               + opt(diocese) + QLatin1Char(')');
    }
};

inline size_t qHash(const BaptismsListData &d, size_t seed = 0)
{
    auto optHash = [](const auto &v) { return v ? qHash(*v) : size_t(0); };
    return qHashMulti(seed, quintptr(d.baptisms.get()), optHash(d.fromDate), optHash(d.toDate), optHash(d.searchQuery),
                      d.parishName, d.parishAddress, optHash(d.parishPhone), optHash(d.parishEmail), optHash(d.diocese));
}
