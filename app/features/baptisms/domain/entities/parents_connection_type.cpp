/*
 * Maps the parents' connection to a stored name and back, and to a Polish label. The name lookup
 * runs the forward mapping over a list of values, so the spelling of a stored name stands in one
 * place.
 */
#include "features/baptisms/domain/entities/parents_connection_type.h"

QString parentsConnectionTypeName(ParentsConnectionType type)
{
    switch (type) {
    case ParentsConnectionType::catholicMarriage: return QStringLiteral("catholicMarriage");
    case ParentsConnectionType::nonCatholicMarriage: return QStringLiteral("nonCatholicMarriage");
    case ParentsConnectionType::noMarriage: return QStringLiteral("noMarriage");
    case ParentsConnectionType::married: return QStringLiteral("married");
    case ParentsConnectionType::other: return QStringLiteral("other");
    }
    // Reached only if the enum holds a number outside its named values; such a value is then
    // written as married.
    return QStringLiteral("married");
}

ParentsConnectionType parentsConnectionTypeFromName(const QString &name)
{
    // A new enum value must join this list too, or its own name would read back as married. The
    // match is exact: "other" gives other, "Other" gives married.
    for (auto type : {ParentsConnectionType::catholicMarriage, ParentsConnectionType::nonCatholicMarriage,
                      ParentsConnectionType::noMarriage, ParentsConnectionType::married, ParentsConnectionType::other})
        if (parentsConnectionTypeName(type) == name)
            return type;
    return ParentsConnectionType::married;
}

QString parentsConnectionTypeLabel(ParentsConnectionType type)
{
    switch (type) {
    case ParentsConnectionType::catholicMarriage: return QStringLiteral("Małżeństwo katolickie");
    case ParentsConnectionType::nonCatholicMarriage: return QStringLiteral("Związek niesakramentalny");
    case ParentsConnectionType::noMarriage: return QStringLiteral("Bez ślubu");
    case ParentsConnectionType::married: return QStringLiteral("Małżeństwo");
    case ParentsConnectionType::other: return QStringLiteral("Inne");
    }
    return {};
}
