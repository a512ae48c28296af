/*
 * Turns the change signals of single tables into small objects that hold the time of the last
 * change and announce each new one. Most providers get their factory from tickOf(), which listens
 * to the database directly; the one for parish configurations listens to the configuration feed.
 */
#include "features/dashboard/presentation/providers/table_tick_providers.h"

#include "data/local/app_database.h"
#include "features/parish_setup/presentation/providers/parish_configuration_feed.h"

#include <QDateTime>

// Starts with the creation time, so there is a value before the first change.
TableTick::TableTick(QObject *parent) : QObject(parent), m_value(QDateTime::currentMSecsSinceEpoch()) {}

void TableTick::tick()
{
    m_value = QDateTime::currentMSecsSinceEpoch();
    // Two changes within one millisecond carry the same value but still signal twice.
    Q_EMIT ticked(m_value);
}

namespace {

// The factory keeps the bare pointer and reads it when it runs, so the name must live that long,
// as string literals do.
Provider<TableTick>::Factory tickOf(const char *table)
{
    return [table](ProviderContainer &c) {
        auto tick = std::make_shared<TableTick>();
        // Without a change object the tick keeps its first value. The lambda holds a raw pointer
        // because a shared one would keep the tick alive through its own connection.
        if (auto *changes = c.watch(appDatabaseProvider).changes(QString::fromLatin1(table)))
            QObject::connect(changes, &db::TableChanges::changed, tick.get(), [t = tick.get()] { t->tick(); });
        return tick;
    };
}

} // namespace

const Provider<TableTick> baptismsTableTickProvider{"baptismsTableTickProvider", tickOf("baptisms")};
const Provider<TableTick> confirmationsTableTickProvider{"confirmationsTableTickProvider", tickOf("confirmations")};
const Provider<TableTick> firstCommunionsTableTickProvider{"firstCommunionsTableTickProvider", tickOf("first_communions")};
const Provider<TableTick> marriagesTableTickProvider{"marriagesTableTickProvider", tickOf("marriages")};
const Provider<TableTick> funeralsTableTickProvider{"funeralsTableTickProvider", tickOf("funerals")};
const Provider<TableTick> familiesTableTickProvider{"familiesTableTickProvider", tickOf("families")};
const Provider<TableTick> familyMembersTableTickProvider{"familyMembersTableTickProvider", tickOf("family_members")};
const Provider<TableTick> intentionsTableTickProvider{"intentionsTableTickProvider", tickOf("intentions")};
const Provider<TableTick> massesTableTickProvider{"massesTableTickProvider", tickOf("masses")};
const Provider<TableTick> offeringsTableTickProvider{"offeringsTableTickProvider", tickOf("offerings")};

// The configuration feed already follows that table for the scope; its tick is this one.
const Provider<TableTick> parishConfigurationsTableTickProvider{
    "parishConfigurationsTableTickProvider", [](ProviderContainer &c) {
        // Called only for the dependency on the database; its result is not needed.
        c.watch(appDatabaseProvider);
        auto tick = std::make_shared<TableTick>();
        // The feed's own number is ignored, since tick() takes the time itself.
        QObject::connect(&parishConfigurationFeedProvider(c), &ParishConfigurationFeed::tableTicked, tick.get(),
                         [t = tick.get()](qint64) { t->tick(); });
        return tick;
    }};
