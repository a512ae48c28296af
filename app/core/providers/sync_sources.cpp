#include "core/providers/sync_sources.h"

#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "main.h"

void SyncStatusSource::setPulling(bool pulling)
{
    if (pulling == m_pulling)
        return;
    m_pulling = pulling;
    Q_EMIT stateChanged();
}

namespace {
// The shell's full run is the engine's.
class EngineSynchronizer : public FullSynchronizer {
public:
    explicit EngineSynchronizer(ImprovedSyncService &engine) : m_engine(engine) {}
    void synchronizeAll() override { m_engine.synchronizeAll(); }

private:
    ImprovedSyncService &m_engine;
};
} // namespace

// Tests keep the stand-ins; the program follows the engine.
const Provider<SyncStatusSource> shellSyncStatusProvider{
    "shellSyncStatusProvider", [](ProviderContainer &c) {
        auto source = std::make_shared<SyncStatusSource>();
        if (!testModeProvider(c)) {
            auto &status = syncStatusProvider(c);
            QObject::connect(&status, &SyncStatusNotifier::stateChanged, source.get(),
                             [source = source.get(), &status] { source->setPulling(status.state().isPulling); });
            source->setPulling(status.state().isPulling);
        }
        return source;
    }};

const Provider<FullSynchronizer> fullSynchronizerProvider{
    "fullSynchronizerProvider", [](ProviderContainer &c) -> std::shared_ptr<FullSynchronizer> {
        if (testModeProvider(c))
            return std::make_shared<CountingSynchronizer>();
        return std::make_shared<EngineSynchronizer>(improvedSyncServiceProvider(c));
    }};
