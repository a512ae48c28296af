#pragma once

#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_member.h"

#include <QDate>
#include <QList>

#include <optional>

namespace families {

// A household as the paper card lays it out: the couple at its head, their children and the
// other residents. The card sheet and the printed card both read the members this way.
struct HouseholdRoles {
    std::optional<FamilyMember> husband;
    std::optional<FamilyMember> wife;
    QList<FamilyMember> children;
    QList<FamilyMember> others;
    // The husband's wedding date, else the wife's.
    std::optional<db::DateTime> weddingDate;
};

// Pure: the roles of the members in list order. One member never fills both parent rows.
HouseholdRoles householdRoles(const QList<FamilyMember> &members);

// "(N l.)" for a birth date as of `today`; empty without a date.
QString ageText(const std::optional<db::DateTime> &dateOfBirth, const QDate &today = QDate::currentDate());

// "dd.MM.yyyy" in local time, or "—".
QString cardDate(const std::optional<db::DateTime> &date);

// The card's birth line: date, age and ", " place. Without a date only the place stands, and
// "—" when there is neither; "—, Łódź" reads as a damaged entry.
QString birthLine(const std::optional<db::DateTime> &dateOfBirth, const std::optional<QString> &placeOfBirth,
                  const QDate &today = QDate::currentDate());

// Street, house number ("/" apartment), postal code and town joined by ", "; empty when the
// family has none of them.
QString cardAddressLine(const Family &family);

} // namespace families
