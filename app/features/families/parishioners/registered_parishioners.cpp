/*
 * Turns family records and their members into flat rows for a list, then counts, filters and
 * reports those rows. buildRegisteredParishioners settles missing addresses, contacts and names
 * into display text, and the later steps work on its rows without going back to the records.
 * Nothing is kept between calls, and the order of the families carries through to the report.
 */
#include "features/families/parishioners/registered_parishioners.h"

#include "base/utils/polish_address.h"
#include "base/utils/report_csv.h"

#include <QHash>

#include <algorithm>

namespace families {

QString parishionerAddress(const Family &family)
{
    const QString address = polish_address::full(family.addressStreet, family.addressHouseNumber,
                                                 family.addressApartmentNumber, std::nullopt, family.addressCity);
    return address.isEmpty() ? QStringLiteral("Brak podanego adresu") : address;
}

QList<RegisteredParishionerModel> buildRegisteredParishioners(const QList<Family> &families,
                                                              const QList<FamilyMember> &members)
{
    // Grouping the members once lets a family find its household by key instead of scanning the
    // whole list. The hash holds pointers into `members`, which stay valid because that list isn't
    // changed during the call.
    QHash<QString, QList<const FamilyMember *>> byFamily;
    for (const FamilyMember &m : members)
        byFamily[m.familyId].append(&m);

    QList<RegisteredParishionerModel> rows;
    rows.reserve(families.size());
    for (const Family &f : families) {
        // value() gives an empty list for a family without members, so that family still gets a
        // row. Members whose familyId matches no family are left out.
        const QList<const FamilyMember *> household = byFamily.value(f.id);
        RegisteredParishionerModel row;
        row.id = f.id;
        row.cardId = f.id;
        row.address = parishionerAddress(f);
        row.registeredAt = f.createdAt.toLocal().toQDateTime();
        row.isVerified = f.isSynced;
        // Members without a name count too, so this can be larger than the number of names in
        // householdNames.
        row.householdCount = int(household.size());

        QString email;
        QString phone;
        QStringList names;
        for (const FamilyMember *m : household) {
            const QString contact = m->contactInfo.value_or(QString()).trimmed();
            if (!contact.isEmpty()) {
                // A member has one free-text contact. The first with an '@' gives the household's
                // e-mail, and a phone needs at least one digit 0-9: of "brak" and "tel. 123", the
                // first is passed over and the second becomes the phone.
                if (contact.contains(QLatin1Char('@')) && email.isEmpty())
                    email = contact;
                else if (phone.isEmpty() && std::any_of(contact.cbegin(), contact.cend(), [](QChar c) {
                             return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                         }))
                    phone = contact;
            }
            const QString name = (m->firstName + QLatin1Char(' ') + m->lastName).trimmed();
            if (!name.isEmpty())
                names << name;
            // The function "Członek" earns no badge; others are kept in member order, repeats
            // included.
            if (!m->function.isEmpty() && m->function != QStringLiteral("Członek"))
                row.roleBadges << m->function;
        }
        row.email = email.isEmpty() ? QStringLiteral("Brak adresu e-mail") : email;
        row.phone = phone.isEmpty() ? QStringLiteral("Brak telefonu") : phone;
        if (!names.isEmpty())
            row.householdNames = names.join(QStringLiteral(", "));

        // The family name comes first, then the first named member, then the start of the id:
        // "a1b2c3d4" gives "Parafianin / Rodzina #a1b2c3".
        if (f.familyName && !f.familyName->isEmpty())
            row.displayName = QStringLiteral("Rodzina ") + *f.familyName;
        else if (!names.isEmpty())
            row.displayName = names.first();
        else
            row.displayName = QStringLiteral("Parafianin / Rodzina #") + (f.id.size() > 6 ? f.id.left(6) : f.id);
        rows << row;
    }
    return rows;
}

ParishionerCounts countParishioners(const QList<RegisteredParishionerModel> &rows)
{
    ParishionerCounts c;
    for (const auto &r : rows)
        (r.isVerified ? c.verified : c.pending)++;
    return c;
}

// A row must pass both the state filter and the search. Any statusFilter other than "verified" and
// "pending" lets every row through, which is how "all" works. Spaces in the query are part of the
// search.
QList<RegisteredParishionerModel> filterParishioners(const QList<RegisteredParishionerModel> &rows,
                                                     const QString &query, const QString &statusFilter)
{
    const QString lower = query.toLower();
    QList<RegisteredParishionerModel> out;
    for (const auto &r : rows) {
        if (statusFilter == QLatin1String("verified") && !r.isVerified)
            continue;
        if (statusFilter == QLatin1String("pending") && r.isVerified)
            continue;
        // The phone is matched as typed: digits and signs have no case.
        if (!query.isEmpty() && !r.displayName.toLower().contains(lower) && !r.email.toLower().contains(lower) &&
            !r.address.toLower().contains(lower) && !r.householdNames.value_or(QString()).toLower().contains(lower) &&
            !r.phone.contains(query))
            continue;
        out << r;
    }
    return out;
}

QString registeredParishionersCsv(const QList<RegisteredParishionerModel> &rows, const QDateTime &now,
                                  const QString &webAddress)
{
    QString csv;
    csv += QStringLiteral("Kartoteka Zarejestrowanych Parafian Sorvia\n");
    csv += QStringLiteral("Data wygenerowania: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char('\n');
    csv += QStringLiteral("Portal: ") + webAddress + QLatin1Char('\n');
    csv += QLatin1Char('\n');
    csv += QStringLiteral("Imię i nazwisko / Rodzina;Adres;Data rejestracji;Status weryfikacji;ID Kartoteki;"
                          "Liczba domowników;Domownicy\n");
    for (const auto &r : rows) {
        // The cells must keep the order of the column heading above. Stored text goes through
        // report_csv::cell; the date, state and count are formatted here.
        csv += report_csv::line({report_csv::cell(r.displayName), report_csv::cell(r.address),
                                 r.registeredAt.toString(QStringLiteral("yyyy-MM-dd")),
                                 r.isVerified ? QStringLiteral("Zweryfikowany") : QStringLiteral("Oczekujący"),
                                 report_csv::cell(r.cardId), QString::number(r.householdCount),
                                 report_csv::cell(r.householdNames.value_or(QString()))});
    }
    return csv;
}

} // namespace families
