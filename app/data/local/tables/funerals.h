#pragma once

#include "data/local/tables/syncable_table.h"

#define SORVIA_FUNERALS_COLUMNS(X)                                                                                 \
    SORVIA_SYNCABLE_TABLE(X)                                                                                       \
    X(funeralActNumber, "funeral_act_number", Text, NotNull, constant("''"), nullptr)                              \
    X(deceasedFirstName, "deceased_first_name", Text, NotNull, noDefault, nullptr)                                 \
    X(deceasedLastName, "deceased_last_name", Text, NotNull, noDefault, nullptr)                                   \
    X(birthDate, "birth_date", DateTime, NotNull, noDefault, nullptr)                                              \
    X(birthPlace, "birth_place", Text, NotNull, noDefault, nullptr)                                                \
    X(deathPlace, "death_place", Text, NotNull, noDefault, nullptr)                                                \
    X(causeOfDeath, "cause_of_death", Text, NotNull, noDefault, nullptr)                                           \
    X(priestTitle, "priest_title", Text, NotNull, noDefault, nullptr)                                              \
    X(diocese, "diocese", Text, NotNull, noDefault, nullptr)                                                       \
    X(deathDate, "death_date", DateTime, NotNull, noDefault, nullptr)                                              \
    X(funeralDate, "funeral_date", DateTime, NotNull, noDefault, nullptr)                                          \
    X(burialPlace, "burial_place", Text, Nullable, noDefault, nullptr)                                             \
    X(priestPerforming, "priest_performing", Text, Nullable, noDefault, nullptr)                                   \
    X(notes, "notes", Text, Nullable, noDefault, nullptr)                                                          \
    X(rosaryDateTime, "rosary_date_time", DateTime, Nullable, noDefault, nullptr)                                  \
    X(churchCeremonyDateTime, "church_ceremony_date_time", DateTime, Nullable, noDefault, nullptr)                 \
    X(cemeteryName, "cemetery_name", Text, Nullable, noDefault, nullptr)                                           \
    X(cemeteryPlot, "cemetery_plot", Text, Nullable, noDefault, nullptr)                                           \
    X(allowOnlineIntentions, "allow_online_intentions", Boolean, NotNull, constant("1"), nullptr)                  \
    X(isPublishedOnWeb, "is_published_on_web", Boolean, NotNull, constant("1"), nullptr)

namespace db {
SORVIA_DECLARE_TABLE(FuneralRow, FuneralsCompanion, FuneralsTable, "funerals", SORVIA_FUNERALS_COLUMNS, id)
} // namespace db
