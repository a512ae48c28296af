#pragma once

#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_member.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

namespace families {

// One household of the card file as a registered parishioner.
struct RegisteredParishionerModel {
    QString id;
    QString displayName;
    QString email;
    QString phone;
    QString address;
    QDateTime registeredAt;
    bool isVerified = false;
    // No source counts a family's intentions yet.
    int activeIntentions = 0;
    QString cardId;
    QStringList roleBadges;
    int householdCount = 0;
    std::optional<QString> householdNames;

    bool operator==(const RegisteredParishionerModel &) const = default;
};

// This list's address line: "street number/flat, city", or "Brak podanego adresu".
QString parishionerAddress(const Family &family);
// One row per family in list order, with the family's members (in their order).
QList<RegisteredParishionerModel> buildRegisteredParishioners(const QList<Family> &families,
                                                              const QList<FamilyMember> &members);

// The state filter: "all", "verified" or "pending".
struct ParishionerCounts {
    int verified = 0;
    int pending = 0;
};
ParishionerCounts countParishioners(const QList<RegisteredParishionerModel> &rows);
QList<RegisteredParishionerModel> filterParishioners(const QList<RegisteredParishionerModel> &rows,
                                                     const QString &query, const QString &statusFilter);

// The clipboard report of the rows: heading lines, then one ";" row per household.
QString registeredParishionersCsv(const QList<RegisteredParishionerModel> &rows, const QDateTime &now,
                                  const QString &webAddress);

} // namespace families
