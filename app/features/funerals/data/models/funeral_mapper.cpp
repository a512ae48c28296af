/*
 * Copies a funeral field by field between the domain entity and its database forms. Reading
 * converts the dates to local time, while the two writing directions pass them on as the entity
 * holds them. The functions share no state, and each names its fields by hand, so a new field
 * needs a line in all three; a missing one compiles and the value is silently lost.
 */
#include "features/funerals/data/models/funeral_mapper.h"

namespace funerals {

namespace {

// Keeps a missing date missing; only a present one is converted.
std::optional<db::DateTime> local(const std::optional<db::DateTime> &dt)
{
    return dt ? std::optional<db::DateTime>(dt->toLocal()) : std::nullopt;
}

} // namespace

// Takes the row by value so that its texts can be moved out instead of copied. A caller handing
// over a temporary or a moved row avoids the copy; one that passes a named row keeps it intact.
Funeral FuneralMapper::toDomain(db::FuneralRow r)
{
    Funeral f;
    f.id = std::move(r.id);
    f.parishId = std::move(r.parishId);
    f.funeralActNumber = std::move(r.funeralActNumber);
    f.deceasedFirstName = std::move(r.deceasedFirstName);
    f.deceasedLastName = std::move(r.deceasedLastName);
    // The conversion can change the calendar day: 23:30 UTC on day 1 is 01:30 on day 2 in a zone
    // two hours ahead. Code that compares days should therefore use the entity's dates and not the
    // row's.
    f.birthDate = r.birthDate.toLocal();
    f.birthPlace = std::move(r.birthPlace);
    f.deathPlace = std::move(r.deathPlace);
    f.causeOfDeath = std::move(r.causeOfDeath);
    f.priestTitle = std::move(r.priestTitle);
    f.diocese = std::move(r.diocese);
    f.deathDate = r.deathDate.toLocal();
    f.funeralDate = r.funeralDate.toLocal();
    f.burialPlace = std::move(r.burialPlace);
    f.priestPerforming = std::move(r.priestPerforming);
    f.notes = std::move(r.notes);
    f.rosaryDateTime = local(r.rosaryDateTime);
    f.churchCeremonyDateTime = local(r.churchCeremonyDateTime);
    f.cemeteryName = std::move(r.cemeteryName);
    f.cemeteryPlot = std::move(r.cemeteryPlot);
    f.allowOnlineIntentions = r.allowOnlineIntentions;
    f.isPublishedOnWeb = r.isPublishedOnWeb;
    f.createdAt = r.createdAt.toLocal();
    f.updatedAt = r.updatedAt.toLocal();
    f.isSynced = r.isSynced;
    f.isDeleted = r.isDeleted;
    return f;
}

db::FuneralsCompanion FuneralMapper::toCompanion(const Funeral &f)
{
    db::FuneralsCompanion c;
    c.id = f.id;
    c.parishId = f.parishId;
    c.funeralActNumber = f.funeralActNumber;
    c.deceasedFirstName = f.deceasedFirstName;
    c.deceasedLastName = f.deceasedLastName;
    c.birthDate = f.birthDate;
    c.birthPlace = f.birthPlace;
    c.deathPlace = f.deathPlace;
    c.causeOfDeath = f.causeOfDeath;
    c.priestTitle = f.priestTitle;
    c.diocese = f.diocese;
    c.deathDate = f.deathDate;
    c.funeralDate = f.funeralDate;
    c.burialPlace = f.burialPlace;
    c.priestPerforming = f.priestPerforming;
    c.notes = f.notes;
    c.rosaryDateTime = f.rosaryDateTime;
    c.churchCeremonyDateTime = f.churchCeremonyDateTime;
    c.cemeteryName = f.cemeteryName;
    c.cemeteryPlot = f.cemeteryPlot;
    c.allowOnlineIntentions = f.allowOnlineIntentions;
    c.isPublishedOnWeb = f.isPublishedOnWeb;
    c.createdAt = f.createdAt;
    c.updatedAt = f.updatedAt;
    c.isSynced = f.isSynced;
    c.isDeleted = f.isDeleted;
    return c;
}

db::FuneralRow FuneralMapper::toRow(const Funeral &f)
{
    db::FuneralRow r;
    r.id = f.id;
    r.parishId = f.parishId;
    r.funeralActNumber = f.funeralActNumber;
    r.deceasedFirstName = f.deceasedFirstName;
    r.deceasedLastName = f.deceasedLastName;
    r.birthDate = f.birthDate;
    r.birthPlace = f.birthPlace;
    r.deathPlace = f.deathPlace;
    r.causeOfDeath = f.causeOfDeath;
    r.priestTitle = f.priestTitle;
    r.diocese = f.diocese;
    r.deathDate = f.deathDate;
    r.funeralDate = f.funeralDate;
    r.burialPlace = f.burialPlace;
    r.priestPerforming = f.priestPerforming;
    r.notes = f.notes;
    r.rosaryDateTime = f.rosaryDateTime;
    r.churchCeremonyDateTime = f.churchCeremonyDateTime;
    r.cemeteryName = f.cemeteryName;
    r.cemeteryPlot = f.cemeteryPlot;
    r.allowOnlineIntentions = f.allowOnlineIntentions;
    r.isPublishedOnWeb = f.isPublishedOnWeb;
    r.createdAt = f.createdAt;
    r.updatedAt = f.updatedAt;
    r.isSynced = f.isSynced;
    r.isDeleted = f.isDeleted;
    return r;
}

} // namespace funerals
