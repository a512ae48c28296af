#include "core/providers/sync_sources.h"

void SyncStatusSource::setPulling(bool pulling)
{
    if (pulling == m_pulling)
        return;
    m_pulling = pulling;
    Q_EMIT stateChanged();
}

const Provider<SyncStatusSource> syncStatusProvider{
    "syncStatusProvider", [](ProviderContainer &) { return std::make_shared<SyncStatusSource>(); }};

const Provider<FullSynchronizer> improvedSyncServiceProvider{
    "improvedSyncServiceProvider",
    [](ProviderContainer &) -> std::shared_ptr<FullSynchronizer> { return std::make_shared<CountingSynchronizer>(); }};
