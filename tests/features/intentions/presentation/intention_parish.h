/*
 * Gives the presentation tests a parish to work in, with helpers that put intentions, Mass
 * schedules and single Masses into its database. Intentions go through the repository, as the
 * application's own do, while schedules and Masses are written straight into their tables. The
 * constructor has to run first, because the rows refer to the parish id it reads.
 */
#pragma once

#include "kit/commands/command_history.h"
#include "core/providers/sync_sources.h"
#include "data/local/schema.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"

// A signed-in parish whose intentions stay local (the outbox pusher only counts).
struct IntentionParish : SetupFixture {
    QString id;
    IntentionParish()
    {
        name(QStringLiteral("Parafia św. Anny"));
        id = configuration().id;
    }

    // A row with the table's client defaults for what `values` leaves out.
    void insertRow(const QString &table, const QVariantMap &values)
    {
        database().run([&](db::Connection &conn) { conn.insert(db::TableInfo(*db::schemaTable(table), nullptr, {}), values); });
    }

    intentions::Intention intention(const QString &intentionId, const QDate &day, const QString &time,
                                    const QString &description = QStringLiteral("Za parafian"))
    {
        intentions::Intention i;
        i.id = intentionId;
        i.parishId = id;
        i.intentionDate = QDateTime(day, QTime(0, 0));
        // A blank time leaves the optional unset, so the intention has no hour at all rather than
        // an empty one.
        if (!time.isEmpty())
            i.time = time;
        i.description = description;
        i.orderedBy = QStringLiteral("Rodzina");
        i.amount = 50;
        i.createdAt = QDateTime::currentDateTime();
        i.updatedAt = i.createdAt;
        return i;
    }
    void add(const intentions::Intention &i)
    {
        const auto r = awaitFuture(intentions::intentionRepositoryProvider(c)->addIntention(i));
        // This helper returns nothing to check, so a failed setup ends the run instead of letting
        // a test go on without its row.
        if (!r)
            qFatal("add failed");
    }
    // `days` is a JSON list in which 0 is Monday: "[0,1,2,3,4]" means Monday to Friday.
    void schedule(const QString &scheduleId, const QString &time, const QString &days)
    {
        insertRow(QStringLiteral("mass_schedules"), {{"id", scheduleId}, {"parish_id", id}, {"time", time}, {"days_of_week", days},
                                                     {"valid_from", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}, {"is_synced", 1}});
    }
    void mass(const QString &massId, const QDate &day, const QString &time, const QVariant &parish)
    {
        insertRow(QStringLiteral("masses"),
                  {{"id", massId}, {"parish_id", parish}, {"mass_date", QDateTime(day, QTime(0, 0))}, {"mass_time", time}});
    }
};
