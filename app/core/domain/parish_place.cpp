#include "core/domain/parish_place.h"

#include <QStringList>

namespace {

QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(separator);
}

QString comparable(const QString &s) { return s.simplified().toCaseFolded(); }

} // namespace

QString parishPlaceText(const std::optional<QString> &name, const std::optional<QString> &street,
                        const std::optional<QString> &postalCode, const std::optional<QString> &city)
{
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()).trimmed(); };
    const QString town = joined({t(postalCode), t(city)}, QStringLiteral(" "));
    return joined({t(name), joined({t(street), town}, QStringLiteral(", "))}, QStringLiteral(", "));
}

QString parishPlaceText(const ParishConfiguration &c)
{
    return parishPlaceText(c.name, c.addressStreet, c.addressPostalCode, c.addressCity);
}

QString birthPlaceOf(const QString &stored, const QString &parishName, const QString &parishAddress)
{
    const QString place = stored.trimmed();
    const QString value = comparable(place);
    const QString name = comparable(parishName);
    const QString address = comparable(parishAddress);
    const bool isParish = (!name.isEmpty() && (value == name || value.startsWith(name + QStringLiteral(", "))))
                          || (!address.isEmpty() && value == address);
    return isParish ? QString() : place;
}

QString birthPlaceOf(const QString &stored, const std::optional<ParishConfiguration> &parish)
{
    if (!parish)
        return stored.trimmed();
    return birthPlaceOf(stored, parish->name,
                        parishPlaceText(std::nullopt, parish->addressStreet, parish->addressPostalCode, parish->addressCity));
}
