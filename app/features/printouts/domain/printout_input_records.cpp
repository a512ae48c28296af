/*
 * Builds the text form and the hash of the three register list values by joining the shared header
 * part with each list's own count and optional diocese. It also formats a database date.
 */
#include "features/printouts/domain/printout_input_records.h"

#include <QHashFunctions>

QString ConfirmationsListData::toString() const
{
    // describe() begins with its own comma, so the literal stops at the count: "(confirmations: 3,
    // fromDate: null, …".
    return QStringLiteral("ConfirmationsListData(confirmations: %1").arg(confirmations->size()) + describe() +
           QStringLiteral(", diocese: ") + describeOptional(diocese) + QLatin1Char(')');
}

QString MarriagesListData::toString() const
{
    return QStringLiteral("MarriagesListData(marriages: %1").arg(marriages->size()) + describe() +
           QStringLiteral(", diocese: ") + describeOptional(diocese) + QLatin1Char(')');
}

QString FuneralsListData::toString() const
{
    return QStringLiteral("FuneralsListData(funerals: %1").arg(funerals->size()) + describe() + QLatin1Char(')');
}

// Hashes the address of the list, not its records, to match the pointer comparison in operator==.
size_t qHash(const ConfirmationsListData &d, size_t seed)
{
    return qHashOptional(d.diocese, qHashListData(d.confirmations.get(), d, seed));
}
size_t qHash(const MarriagesListData &d, size_t seed) { return qHashOptional(d.diocese, qHashListData(d.marriages.get(), d, seed)); }
size_t qHash(const FuneralsListData &d, size_t seed) { return qHashListData(d.funerals.get(), d, seed); }

namespace printout_rules {

QString formatDate(const db::DateTime &date) { return formatDate(date.toQDateTime().date()); }


} // namespace printout_rules
