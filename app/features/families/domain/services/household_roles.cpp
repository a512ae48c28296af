/*
 * Sorts a household's members into the couple, the children and the others, and formats the dates,
 * age and address of the card. The sorting reads free-text Polish functions and first-name
 * endings, so the order of its passes decides who gets which place. The text helpers build on each
 * other: birthLine joins cardDate and ageText.
 */
#include "features/families/domain/services/household_roles.h"

#include "base/utils/polish_address.h"

#include <QStringList>

namespace families {

namespace {

// Only the text is lower-cased, so the words must be given in lower case. They match anywhere
// inside it, which lets the stem "córk" catch both "córka" and "córki".
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    const QString lower = text.toLower();
    for (const char *w : words)
        if (lower.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

bool endsWithAny(const QString &text, std::initializer_list<const char *> endings)
{
    for (const char *e : endings)
        if (text.endsWith(QString::fromUtf8(e)))
            return true;
    return false;
}

// Compares whole records, not ids, so two members equal in every field count as the same person.
bool is(const std::optional<FamilyMember> &role, const FamilyMember &m) { return role && *role == m; }

} // namespace

HouseholdRoles householdRoles(const QList<FamilyMember> &members)
{
    HouseholdRoles roles;
    QList<FamilyMember> candidates;
    for (const FamilyMember &m : members)
        if (m.memberRole.value_or(QString()) == QLatin1String("parent") || containsAny(m.function, {"ojciec", "matka", "mąż", "żona"}))
            candidates.append(m);

    for (const FamilyMember &m : candidates)
        if (containsAny(m.function, {"ojciec", "mąż"}) || endsWithAny(m.firstName, {"an", "ek", "erz"})) {
            roles.husband = m;
            break;
        }
    for (const FamilyMember &m : candidates)
        if (!is(roles.husband, m) && (containsAny(m.function, {"matka", "żona"}) || m.firstName.endsWith(QLatin1Char('a')))) {
            roles.wife = m;
            break;
        }
    // Position decides where function and name did not. With Piotr and Ewa and no telling
    // functions, Ewa becomes the wife by her final "a", and Piotr, first in the list, fills the
    // husband's place here.
    if (!roles.husband && !candidates.isEmpty() && !is(roles.wife, candidates[0]))
        roles.husband = candidates[0];
    if (!roles.wife && candidates.size() >= 2 && !is(roles.husband, candidates[1]))
        roles.wife = candidates[1];

    for (const FamilyMember &m : members) {
        if (is(roles.husband, m) || is(roles.wife, m))
            continue;
        // A parent candidate left over from the couple is sorted here too, so nobody in the list
        // is dropped.
        if (m.memberRole.value_or(QString()) == QLatin1String("child") || containsAny(m.function, {"syn", "córk", "dzieck"}))
            roles.children.append(m);
        else
            roles.others.append(m);
    }
    if (roles.husband && roles.husband->weddingDate)
        roles.weddingDate = roles.husband->weddingDate;
    else if (roles.wife)
        roles.weddingDate = roles.wife->weddingDate;
    return roles;
}

QString ageText(const std::optional<db::DateTime> &dateOfBirth, const QDate &today)
{
    if (!dateOfBirth)
        return {};
    const QDate born = dateOfBirth->toQDateTime().toLocalTime().date();
    int years = today.year() - born.year();
    // The year difference is one too high until the birthday: born 10.05.2000, on 09.05.2024 the
    // 24 drops to 23.
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
        --years;
    return QStringLiteral("(") + QString::number(years) + QStringLiteral(" l.)");
}

QString cardDate(const std::optional<db::DateTime> &date)
{
    return date ? date->toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—");
}

QString birthLine(const std::optional<db::DateTime> &dateOfBirth, const std::optional<QString> &placeOfBirth,
                  const QDate &today)
{
    // Trimming makes a blank place count as none, so no line ends in a bare comma.
    const QString place = placeOfBirth.value_or(QString()).trimmed();
    if (!dateOfBirth)
        return place.isEmpty() ? QStringLiteral("—") : place;
    QString line = cardDate(dateOfBirth) + QLatin1Char(' ') + ageText(dateOfBirth, today);
    if (!place.isEmpty())
        line += QStringLiteral(", ") + place;
    return line;
}

QString cardAddressLine(const Family &f)
{
    return polish_address::full(f.addressStreet, f.addressHouseNumber, f.addressApartmentNumber, f.addressPostalCode,
                                f.addressCity);
}

} // namespace families
