/*
 * Wires the logo and signature features together: data source and backend client into
 * repositories, repositories into one use case per operation. Each step watches the one below it,
 * so the chain hangs on the parish configuration store and the client. The error timer factory
 * stands apart and depends only on the test flags.
 */
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"

#include "data/remote/supabase_client.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/settings/data/repositories/logo_repository_impl.h"
#include "features/settings/data/repositories/signature_repository_impl.h"
#include "features/settings/presentation/providers/error_clear_timer.h"

#include "base/utils/test_env.h"
#include "base/config/test_mode.h"

const Provider<std::shared_ptr<LogoRepository>> logoRepositoryProvider{
    "logoRepositoryProvider", [](ProviderContainer &c) {
        // The provider's value is itself a shared pointer, hence the two nested make_shared calls.
        // Whoever copies the inner pointer keeps that repository alive even after the provider has
        // let go of it.
        return std::make_shared<std::shared_ptr<LogoRepository>>(std::make_shared<LogoRepositoryImpl>(
            c.watch(parishConfigurationLocalDataSourceProvider), &c.watch(supabaseProvider)));
    }};

const Provider<std::shared_ptr<SignatureRepository>> signatureRepositoryProvider{
    "signatureRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<SignatureRepository>>(std::make_shared<SignatureRepositoryImpl>(
            c.watch(parishConfigurationLocalDataSourceProvider), &c.watch(supabaseProvider)));
    }};

// The use case is built on the repository watched here, not on one of its own, so reading, saving
// and removing the logo all go through the same repository object and whatever it caches.
const Provider<GetLogoPath> getLogoPathProvider{
    "getLogoPathProvider", [](ProviderContainer &c) { return std::make_shared<GetLogoPath>(c.watch(logoRepositoryProvider)); }};
const Provider<SaveLogoPath> saveLogoPathProvider{
    "saveLogoPathProvider", [](ProviderContainer &c) { return std::make_shared<SaveLogoPath>(c.watch(logoRepositoryProvider)); }};
const Provider<RemoveLogo> removeLogoProvider{
    "removeLogoProvider", [](ProviderContainer &c) { return std::make_shared<RemoveLogo>(c.watch(logoRepositoryProvider)); }};
const Provider<GetSignaturePath> getSignaturePathProvider{"getSignaturePathProvider", [](ProviderContainer &c) {
                                                              return std::make_shared<GetSignaturePath>(
                                                                  c.watch(signatureRepositoryProvider));
                                                          }};
const Provider<SaveSignaturePath> saveSignaturePathProvider{"saveSignaturePathProvider", [](ProviderContainer &c) {
                                                                return std::make_shared<SaveSignaturePath>(
                                                                    c.watch(signatureRepositoryProvider));
                                                            }};
const Provider<RemoveSignature> removeSignatureProvider{"removeSignatureProvider", [](ProviderContainer &c) {
                                                            return std::make_shared<RemoveSignature>(
                                                                c.watch(signatureRepositoryProvider));
                                                        }};

const Provider<ErrorClearTimerFactory> errorClearTimerFactoryProvider{
    "errorClearTimerFactoryProvider", [](ProviderContainer &c) {
        // The conditional applies to the whole "or": either test flag gives a delay of 0, and only
        // with both off does delayMs count. The delay is fixed when the provider is built and
        // copied into the factory.
        const int delay = testModeProvider(c) || isTestEnvImpl() ? 0 : ErrorClearTimer::delayMs;
        // Each call makes a new timer owned by the caller, so cancelling the logo's timer leaves
        // the signature's running.
        return std::make_shared<ErrorClearTimerFactory>([delay] { return std::make_unique<QtErrorClearTimer>(delay); });
    }};
