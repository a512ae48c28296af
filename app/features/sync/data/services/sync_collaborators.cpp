/*
 * Builds each SyncCollaborators with its entries still empty, for others to fill.
 */
#include "features/sync/data/services/sync_collaborators.h"

const Provider<SyncCollaborators> syncCollaboratorsProvider{
    "syncCollaboratorsProvider", [](ProviderContainer &) { return std::make_shared<SyncCollaborators>(); }};
