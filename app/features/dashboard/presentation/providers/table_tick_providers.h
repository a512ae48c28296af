#pragma once

#include "base/providers/provider_container.h"

#include <QObject>

// A table's change tick: the time (epoch milliseconds) of its last committed write, or of its
// creation. Watchers recompute on ticked() and read no meaning into the number.
class TableTick : public QObject {
    Q_OBJECT
public:
    explicit TableTick(QObject *parent = nullptr);

    qint64 value() const { return m_value; }
    void tick();

Q_SIGNALS:
    void ticked(qint64 value);

private:
    qint64 m_value;
};

// One per local table; each is made again with a new database.
extern const Provider<TableTick> baptismsTableTickProvider;
extern const Provider<TableTick> confirmationsTableTickProvider;
extern const Provider<TableTick> firstCommunionsTableTickProvider;
extern const Provider<TableTick> marriagesTableTickProvider;
extern const Provider<TableTick> funeralsTableTickProvider;
extern const Provider<TableTick> familiesTableTickProvider;
extern const Provider<TableTick> familyMembersTableTickProvider;
extern const Provider<TableTick> intentionsTableTickProvider;
extern const Provider<TableTick> massesTableTickProvider;
extern const Provider<TableTick> offeringsTableTickProvider;
extern const Provider<TableTick> parishConfigurationsTableTickProvider;
// The parish setup's name for the same tick.
inline const Provider<TableTick> &parishConfigTableTickProvider = parishConfigurationsTableTickProvider;
