/*
 * Supplies the text and the hash of the header part that the register lists share. An absent
 * optional is the word null in the text and leaves the seed unchanged in the hash.
 */
#include "features/printouts/domain/register_list_header.h"

#include <QHashFunctions>

namespace {

QString shown(const std::optional<QDate> &d) { return d ? d->toString(Qt::ISODate) : QStringLiteral("null"); }

size_t hashDate(const std::optional<QDate> &d, size_t seed) { return d ? qHash(d->toJulianDay(), seed) : seed; }

} // namespace

size_t qHashOptional(const std::optional<QString> &value, size_t seed) { return value ? qHash(*value, seed) : seed; }

QString describeOptional(const std::optional<QString> &value) { return value ? *value : QStringLiteral("null"); }

QString RegisterListHeader::describe() const
{
    // Address, phone and e-mail count in equality and in the hash, but are left out of this text.
    return QStringLiteral(", fromDate: ") + shown(fromDate) + QStringLiteral(", toDate: ") + shown(toDate) +
           QStringLiteral(", searchQuery: ") + describeOptional(searchQuery) + QStringLiteral(", parishName: ") + parishName;
}

size_t qHash(const RegisterListHeader &h, size_t seed)
{
    seed = hashDate(h.fromDate, seed);
    seed = hashDate(h.toDate, seed);
    seed = qHashOptional(h.searchQuery, seed);
    seed = qHashMulti(seed, h.parishName, h.parishAddress);
    seed = qHashOptional(h.parishPhone, seed);
    return qHashOptional(h.parishEmail, seed);
}

// The pointer is only turned into a number, never dereferenced, so a null list would hash too.
size_t qHashListData(const void *records, const RegisterListHeader &h, size_t seed)
{
    return qHash(h, qHash(reinterpret_cast<quintptr>(records), seed));
}
