#include "features/printouts/domain/printout_input_records.h"

#include <QHashFunctions>


namespace {

QString shown(const std::optional<QDate> &d) { return d ? d->toString(Qt::ISODate) : QStringLiteral("null"); }
QString shown(const std::optional<QString> &s) { return s ? *s : QStringLiteral("null"); }

template <typename Data>
QString commonFields(const Data &d)
{
    return QStringLiteral(", fromDate: ") + shown(d.fromDate) + QStringLiteral(", toDate: ") + shown(d.toDate) +
           QStringLiteral(", searchQuery: ") + shown(d.searchQuery) + QStringLiteral(", parishName: ") + d.parishName;
}

size_t hashDate(const std::optional<QDate> &d, size_t seed) { return d ? qHash(d->toJulianDay(), seed) : seed; }
size_t hashText(const std::optional<QString> &s, size_t seed) { return s ? qHash(*s, seed) : seed; }

template <typename Data>
size_t hashCommon(const Data &d, const void *list, size_t seed)
{
    seed = qHash(reinterpret_cast<quintptr>(list), seed);
    seed = hashDate(d.fromDate, seed);
    seed = hashDate(d.toDate, seed);
    seed = hashText(d.searchQuery, seed);
    seed = qHashMulti(seed, d.parishName, d.parishAddress);
    seed = hashText(d.parishPhone, seed);
    return hashText(d.parishEmail, seed);
}

} // namespace

QString ConfirmationsListData::toString() const
{
    return QStringLiteral("ConfirmationsListData(confirmations: %1").arg(confirmations->size()) + commonFields(*this) +
           QStringLiteral(", diocese: ") + shown(diocese) + QLatin1Char(')');
}

QString MarriagesListData::toString() const
{
    return QStringLiteral("MarriagesListData(marriages: %1").arg(marriages->size()) + commonFields(*this) +
           QStringLiteral(", diocese: ") + shown(diocese) + QLatin1Char(')');
}

QString FuneralsListData::toString() const
{
    return QStringLiteral("FuneralsListData(funerals: %1").arg(funerals->size()) + commonFields(*this) + QLatin1Char(')');
}

size_t qHash(const ConfirmationsListData &d, size_t seed)
{
    return hashText(d.diocese, hashCommon(d, d.confirmations.get(), seed));
}
size_t qHash(const MarriagesListData &d, size_t seed) { return hashText(d.diocese, hashCommon(d, d.marriages.get(), seed)); }
size_t qHash(const FuneralsListData &d, size_t seed) { return hashCommon(d, d.funerals.get(), seed); }

namespace printout_rules {

QString formatDate(const db::DateTime &date) { return formatDate(date.toQDateTime().date()); }


} // namespace printout_rules
