/*
 * Gives the families UI tests a ready parish, direct access to its database and a way to fill the
 * card file. The constructor selects the parish, ends hydration and lets events settle before it
 * writes the parish rows. exec, insertRow and count go straight to SQL, while addFamily and
 * addMember block on the repository's future, so a test can read the result on its next line.
 */
#pragma once

#include "core/providers/parish_hydration_provider.h"
#include "core/providers/test_switch.h"
#include "data/local/database_fixture.h"
#include "data/local/schema.h"
#include "features/families/data/mappers/family_mapper.h"
#include "features/families/presentation/providers/family_card_providers.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/shown_dialog.h"


// A parish "test_parish" that is current, with its row stored, and helpers to fill the card
// file through the real data source.
struct FamiliesUiFixture : SetupFixture {
    FamiliesUiFixture()
    {
        ParishConfiguration parish = configuration();
        parish.id = QStringLiteral("test_parish");
        parish.name = QStringLiteral("Parafia testowa");
        currentParishProvider(c).selectParish(parish);
        // The parish's data are here at once: no "still arriving" view.
        parishHydrationProvider(c).reset();
        settle();
        // The second parish gives a test somewhere to store families that are not of the current
        // one. OR IGNORE leaves a row that is already there as it is.
        for (const char *id : {"test_parish", "other_parish"})
            exec(QStringLiteral("INSERT OR IGNORE INTO parishes (id, name, city, postal_code, created_at, updated_at) "
                                "VALUES (?, 'Parafia', 'Kraków', '30-001', 0, 0)"),
                 {QString::fromLatin1(id)});
    }
    void exec(const QString &sql, const QVariantList &args = {})
    {
        database().run([&](db::Connection &conn) { conn.execute(sql, args); });
    }
    // A row with placeholder values for every column an insert requires, and `values` over them.
    void insertRow(const QString &table, const QVariantMap &values)
    {
        // The table must be one the schema knows: the lookup's result is dereferenced at once.
        const db::TableInfo info(*db::schemaTable(table), nullptr, {});
        QVariantMap all = requiredValues(info);
        // QVariantMap::insert replaces the value of a key already there, so the caller's values
        // have to go in after the placeholders.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            all.insert(it.key(), it.value());
        database().run([&](db::Connection &conn) { conn.insert(info, all); });
    }
    int count(const QString &sql, const QVariantList &args = {})
    {
        return database().run([&](db::Connection &conn) { return conn.queryValue(sql, args).toInt(); });
    }
    std::shared_ptr<families::FamilyRepository> repository() { return families::familyRepositoryProvider(c); }

    families::Family addFamily(const QString &id, const QString &name)
    {
        families::Family f = families::Family::initial(QStringLiteral("test_parish"));
        f.id = id;
        f.familyName = name;
        awaitFuture(repository()->addFamily(f));
        // This is the object built above, not a copy read back from storage.
        return f;
    }
    families::FamilyMember addMember(const QString &familyId, const QString &first, const QString &last, const QString &function,
                                     const std::optional<QString> &role = std::nullopt)
    {
        families::FamilyMember m = families::FamilyMember::initial(familyId);
        m.firstName = first;
        m.lastName = last;
        m.function = function;
        m.memberRole = role;
        awaitFuture(repository()->addMember(m));
        return m;
    }
};

// A family of parish "p" at street, house, apartment, postal code and city ("" for none).
inline families::Family familyAt(const QStringList &parts)
{
    families::Family f = families::Family::initial(QStringLiteral("p"));
    // QStringList::value answers an empty string past the end, so a short list will do: {"Lipowa",
    // "7"} leaves apartment, postal code and city unset. A part of blanks such as "  " is not
    // empty and stays as a value.
    const auto v = [&](int i) { return parts.value(i).isEmpty() ? std::nullopt : std::optional<QString>(parts.value(i)); };
    f.addressStreet = v(0);
    f.addressHouseNumber = v(1);
    f.addressApartmentNumber = v(2);
    f.addressPostalCode = v(3);
    f.addressCity = v(4);
    return f;
}
