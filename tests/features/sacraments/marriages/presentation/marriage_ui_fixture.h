/*
 * Gives marriage widget tests a selected parish, a real local store and a count of the patches
 * sent to the backend. put() and stored() go directly to the datasource, past the notifier and the
 * widgets, to seed acts and to check what was really written. All accessors resolve through the
 * same provider container, so a widget built on it works with the same store.
 */
#pragma once

#include "features/baptisms/presentation/baptism_ui_fixture.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/sacraments/marriages/data/datasources/marriage_local_datasource.h"
#include "support/await_future.h"

// Whole names are split at the first space: "Jan Maria Kowalski" gives "Jan" and "Maria Kowalski".
// A single word leaves the last name empty.
inline marriages::Marriage makeMarriage(const QString &id, const QString &number, const QString &husband,
                                        const QString &wife, const QDate &date)
{
    marriages::Marriage m;
    m.id = id;
    m.parishId = QStringLiteral("test_parish");
    m.certificateNumber = number;
    m.husbandFirstName = husband.section(QLatin1Char(' '), 0, 0);
    m.husbandLastName = husband.section(QLatin1Char(' '), 1);
    m.wifeFirstName = wife.section(QLatin1Char(' '), 0, 0);
    m.wifeLastName = wife.section(QLatin1Char(' '), 1);
    // startOfDay() gives the first valid moment of the day, which also holds in zones where a
    // clock change skips midnight.
    m.marriageDate = db::DateTime(date.startOfDay());
    m.marriagePlace = QStringLiteral("Kościół św. Anny");
    m.priestPerforming = QStringLiteral("Ks. Adam Nowak");
    m.husbandWitnessName = QStringLiteral("Piotr Lis");
    m.wifeWitnessName = QStringLiteral("Ewa Mazur");
    m.createdAt = db::DateTime::fromMSecs(1700000000000, true);
    m.updatedAt = m.createdAt;
    return m;
}

// A parish "test_parish" set up with a name and address; the register's real store in the
// container's database (test mode: nothing is sent).
struct MarriageUiFixture : SetupFixture {
    // Passing false leaves the parish unselected, for tests that need that state.
    explicit MarriageUiFixture(bool withParish = true)
    {
        if (!withParish)
            return;
        ParishConfiguration parish = configuration();
        parish.id = QStringLiteral("test_parish");
        parish.name = QStringLiteral("Parafia testowa");
        // Name, street, postal code and city together form the parish line that the edit dialog
        // offers as the default place, so changing one changes the texts expected there.
        parish.addressStreet = QStringLiteral("ul. Kościelna 1");
        parish.addressPostalCode = QStringLiteral("30-001");
        parish.addressCity = QStringLiteral("Kraków");
        currentParishProvider(c).selectParish(parish);
        // Lets the work that follows the selection finish before a derived fixture or a test
        // builds on it.
        settle();
    }
    marriages::MarriageNotifier &list() { return marriages::marriageNotifierProvider(c); }
    marriages::MarriageLocalDatasource &store() { return *marriages::marriageLocalDatasourceProvider(c); }
    // Waits until the batch is written, so a dialog opened next already finds the acts.
    void put(const QList<marriages::Marriage> &acts) { awaitFuture(store().importBatch(acts)); }
    std::optional<marriages::Marriage> stored(const QString &id) { return awaitFuture(store().getById(id)); }
    // Counts over the fixture's whole life and is not reset between saves, so a test compares with
    // the running total. Only the end of the path is matched, whatever the request contains.
    int patches() const
    {
        int n = 0;
        for (const RecordedRequest &r : backend.requests)
            if (r.path.endsWith("/applyPatch"))
                ++n;
        return n;
    }
};
