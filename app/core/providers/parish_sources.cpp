/*
 * Stores what the parish setup and the local database feed in and passes it on by signal. The two
 * single-configuration sources stay silent on an equal value, so feeding them repeatedly causes no
 * new resolution.
 */
#include "core/providers/parish_sources.h"

void ParishConfigStream::setState(const std::optional<ParishConfiguration> &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ParishSetupSource::setParishConfiguration(const std::optional<ParishConfiguration> &configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = configuration;
    Q_EMIT stateChanged();
}

void ParishConfigurationRows::setRows(const QList<ParishConfiguration> &rows)
{
    // Not compared with the old rows: each call is announced, even with equal content.
    m_rows = rows;
    Q_EMIT changed();
}

const Provider<ParishConfigStream> parishConfigStreamProvider{
    "parishConfigStreamProvider", [](ProviderContainer &) { return std::make_shared<ParishConfigStream>(); }};

const Provider<ParishSetupSource> parishSetupNotifierProvider{
    "parishSetupNotifierProvider", [](ProviderContainer &) { return std::make_shared<ParishSetupSource>(); }};

const Provider<ParishConfigurationRows> parishConfigurationRowsProvider{
    "parishConfigurationRowsProvider", [](ProviderContainer &) { return std::make_shared<ParishConfigurationRows>(); }};
