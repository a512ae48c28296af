/*
 * Builds family members for tests from short text lines, all with the last name Nowak and ids
 * counted in line order: m0, m1 and so on.
 */
#pragma once

#include "features/families/domain/entities/family_member.h"

#include <QStringList>

// A household of the Nowak family from lines "Imię|funkcja|rola" (the role may be empty).
inline QList<families::FamilyMember> nowakHousehold(const QStringList &lines)
{
    QList<families::FamilyMember> out;
    int n = 0;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        families::FamilyMember m = families::FamilyMember::initial(QStringLiteral("f"));
        m.id = QStringLiteral("m%1").arg(n++);
        m.firstName = fields.value(0);
        m.lastName = QStringLiteral("Nowak");
        m.function = fields.value(1);
        // An empty or missing third field keeps the role that initial() gave.
        if (!fields.value(2).isEmpty())
            m.memberRole = fields.value(2);
        out << m;
    }
    return out;
}
