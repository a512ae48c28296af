/*
 * Writes the parish as one line of text and recognises it again in a stored birth place. A reader
 * reduces the parish to comparable forms once, when constructed; its call operator then gives an
 * empty text for a match and the trimmed stored value otherwise. The configuration constructor
 * takes its address from parishPlaceText, so changing that format also changes which stored values
 * match.
 */
#include "core/domain/parish_place.h"

#include "base/utils/polish_address.h"

#include <QStringList>

namespace {

// Empty parts are dropped before joining, so a missing name or street leaves no stray separator.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(separator);
}

// Case and runs of blanks don't count: " Parafia  A" and "parafia a" compare equal.
QString comparable(const QString &s) { return s.simplified().toCaseFolded(); }

} // namespace

QString parishPlaceText(const std::optional<QString> &name, const std::optional<QString> &street,
                        const std::optional<QString> &postalCode, const std::optional<QString> &city)
{
    return joined({name.value_or(QString()).trimmed(), polish_address::full(street, {}, {}, postalCode, city)},
                  QStringLiteral(", "));
}

QString parishPlaceText(const ParishConfiguration &c)
{
    return parishPlaceText(c.name, c.addressStreet, c.addressPostalCode, c.addressCity);
}

BirthPlaceReader::BirthPlaceReader(const QString &parishName, const QString &parishAddress)
    : m_name(comparable(parishName)), m_address(comparable(parishAddress))
{
}

BirthPlaceReader::BirthPlaceReader(const std::optional<ParishConfiguration> &parish)
{
    if (!parish)
        return;
    m_name = comparable(parish->name);
    // Passing no name leaves the address alone, since the name is matched separately.
    m_address = comparable(
        parishPlaceText(std::nullopt, parish->addressStreet, parish->addressPostalCode, parish->addressCity));
    // Records written before the street took its "ul." hold the street as the office typed it.
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()).trimmed(); };
    m_typedAddress = comparable(joined(
        {t(parish->addressStreet), polish_address::townLine(t(parish->addressPostalCode), t(parish->addressCity))},
        QStringLiteral(", ")));
}

bool BirthPlaceReader::isParish(const QString &stored) const
{
    if (m_name.isEmpty() && m_address.isEmpty())
        return false;
    const QString value = comparable(stored);
    if (value.isEmpty())
        return false;
    // The prefix includes the separator: for "parafia a", the value "parafia a, ul. b 1" matches
    // but "parafia ab" doesn't. What follows the separator isn't compared with the address.
    return (!m_name.isEmpty() && (value == m_name || value.startsWith(m_name + QStringLiteral(", "))))
           || (!m_address.isEmpty() && value == m_address) || (!m_typedAddress.isEmpty() && value == m_typedAddress);
}

QString BirthPlaceReader::operator()(const QString &stored) const
{
    return isParish(stored) ? QString() : stored.trimmed();
}

QString birthPlaceOf(const QString &stored, const QString &parishName, const QString &parishAddress)
{
    return BirthPlaceReader(parishName, parishAddress)(stored);
}

QString birthPlaceOf(const QString &stored, const std::optional<ParishConfiguration> &parish)
{
    return BirthPlaceReader(parish)(stored);
}
