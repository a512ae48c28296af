/*
 * Sets two synchronisation hooks that rerun the logo and signature path lookups and discard their
 * results, failures included.
 */
#include "features/settings/settings_wiring.h"

#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "features/sync/data/services/sync_collaborators.h"

void installSettingsWiring(ProviderContainer &container)
{
    // The hooks keep this pointer, so the container must outlive them.
    ProviderContainer *c = &container;
    SyncCollaborators &collaborators = syncCollaboratorsProvider(container);
    collaborators.reloadLogoPath = [c] {
        return getLogoPathProvider(*c)().then([](const Result<std::optional<QString>> &) {});
    };
    collaborators.reloadSignaturePath = [c] {
        return getSignaturePathProvider(*c)().then([](const Result<std::optional<QString>> &) {});
    };
}
