#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace db {
class AppDatabase;
}

// Follows the local table parish_configurations of the current database scope: on every
// change it publishes the signed-in user's usable configuration (the selected one, else the
// oldest; never one named "" or "Veru Dirudid") to parishConfigStreamProvider and the table's
// rows to parishConfigurationRowsProvider, and ticks. A new scope is followed at once.
class ParishConfigurationFeed : public QObject {
    Q_OBJECT
public:
    explicit ParishConfigurationFeed(ProviderContainer &container, QObject *parent = nullptr);

    // Picks the usable configuration from the table's rows.
    static std::optional<ParishConfiguration> usableConfiguration(const QList<ParishConfiguration> &rows,
                                                                  const std::optional<QString> &userId,
                                                                  const std::optional<QString> &selectedId);

    // Runs the query again (the signals of the inputs call it).
    void refresh();

Q_SIGNALS:
    // After each local change of the table: the time in milliseconds since the epoch.
    void tableTicked(qint64 msecsSinceEpoch);
    // After each published result.
    void refreshed();

private:
    void attach();

    ProviderContainer &m_container;
    QPointer<db::AppDatabase> m_database;
    QMetaObject::Connection m_tableConnection;
    quint64 m_generation = 0;
};

extern const Provider<ParishConfigurationFeed> parishConfigurationFeedProvider;
