#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"

#include <QList>
#include <QObject>

#include <optional>

// What the parish setup publishes for the current-parish resolution: the signed-in user's
// usable configuration (the selected one, else the oldest). The parish setup feeds it.
class ParishConfigStream : public QObject {
    Q_OBJECT
public:
    explicit ParishConfigStream(QObject *parent = nullptr) : QObject(parent) {}
    const std::optional<ParishConfiguration> &state() const { return m_state; }
    void setState(const std::optional<ParishConfiguration> &state);

Q_SIGNALS:
    void stateChanged();

private:
    std::optional<ParishConfiguration> m_state;
};

// The configuration the parish setup is working on (a new account's default included).
class ParishSetupSource : public QObject {
    Q_OBJECT
public:
    explicit ParishSetupSource(QObject *parent = nullptr) : QObject(parent) {}
    const std::optional<ParishConfiguration> &parishConfiguration() const { return m_configuration; }
    void setParishConfiguration(const std::optional<ParishConfiguration> &configuration);

Q_SIGNALS:
    void stateChanged();

private:
    std::optional<ParishConfiguration> m_configuration;
};

// The rows of the local parish configuration table; announces every change of the table.
// The local database feeds it.
class ParishConfigurationRows : public QObject {
    Q_OBJECT
public:
    explicit ParishConfigurationRows(QObject *parent = nullptr) : QObject(parent) {}
    const QList<ParishConfiguration> &rows() const { return m_rows; }
    void setRows(const QList<ParishConfiguration> &rows);

Q_SIGNALS:
    void changed();

private:
    QList<ParishConfiguration> m_rows;
};

extern const Provider<ParishConfigStream> parishConfigStreamProvider;
// Fed by the parish setup's notifier (parishSetupNotifierProvider).
extern const Provider<ParishSetupSource> parishSetupSourceProvider;
extern const Provider<ParishConfigurationRows> parishConfigurationRowsProvider;
