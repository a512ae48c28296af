#include "features/sync/presentation/widgets/sync_overlay.h"

#include "features/sync/presentation/providers/initial_sync_complete_provider.h"

#include <QVBoxLayout>

SyncOverlay::SyncOverlay(ProviderContainer &container, QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child)
{
    initialSyncCompleteProvider(container);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}
